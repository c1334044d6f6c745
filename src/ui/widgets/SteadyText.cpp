#include "ui/widgets/SteadyText.h"

#include <QLabel>
#include <algorithm>

void setSteadyText(QLabel* label, const QString& text) {
    if (label->text() == text) return;
    // A label of fixed size asks nothing of its layout when its text changes.
    const bool fixed =
        label->minimumWidth() == label->maximumWidth() && label->minimumHeight() == label->maximumHeight();
    label->setText(text);
    const QSize needed = label->sizeHint();
    if (!fixed) {
        label->setFixedSize(needed);
        return;
    }
    if (needed.width() > label->maximumWidth() || needed.height() > label->maximumHeight())
        label->setFixedSize(std::max(needed.width(), label->maximumWidth()),
                            std::max(needed.height(), label->maximumHeight()));
}
