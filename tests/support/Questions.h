#pragma once

#include <QLabel>
#include <QStringList>

#include "ui/widgets/ConfirmationDialog.h"
#include "ui/widgets/FloatingDialog.h"
#include "ui/widgets/WindowStack.h"

// The Yes/No question a test answers: the one on top of the stack, and what it says.
namespace questions {

inline ConfirmationContent* onTop(WindowStack& stack) {
    auto* frame = qobject_cast<FloatingDialog*>(stack.topMost());
    return frame ? qobject_cast<ConfirmationContent*>(frame->content()) : nullptr;
}

// Every text the question shows, the question first.
inline QStringList texts(ConfirmationContent* dialog) {
    QStringList out;
    for (QLabel* label : dialog->findChildren<QLabel*>()) out << label->text();
    return out;
}

}  // namespace questions
