/*
 * Asks a Yes/No question in a pop-up on the current window stack. showPermissionDialog finds the
 * stack, wraps a ConfirmationContent in a FloatingDialog and opens that frame; the content lays
 * out the question, the optional detail and the two buttons. A click on either button reaches
 * answer(), which locks out further answers, has the stack close the content and then runs the
 * callback kept in that button's connection.
 */
#include "ui/widgets/ConfirmationDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/AppColors.h"
#include "core/TextStyles.h"
#include "ui/widgets/FloatingDialog.h"
#include "ui/widgets/Dialogs.h"
#include "ui/widgets/WindowStack.h"

namespace {

// Both answers share this fixed 120 by 35 shape, so they differ in label and fill alone.
// QColor::name() gives #rrggbb, which drops any alpha in `fill`.
QPushButton* filledButton(const QString& label, const QColor& fill, QWidget* parent) {
    auto* button = new QPushButton(label, parent);
    button->setFixedSize(120, 35);
    button->setFont(poppinsMedium(14));
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: 1px solid transparent;"
                                         " border-radius: 10px; }")
                              .arg(fill.name()));
    return button;
}

}  // namespace

// Delegates with an empty detail, so no detail label is made and detail_ stays null.
ConfirmationContent::ConfirmationContent(const QString& question, std::function<void()> onNo,
                                         std::function<void()> onYes, QWidget* parent)
    : ConfirmationContent(question, QString(), std::move(onNo), std::move(onYes), parent) {}

ConfirmationContent::ConfirmationContent(const QString& question, const QString& detail, std::function<void()> onNo,
                                         std::function<void()> onYes, QWidget* parent)
    : QWidget(parent) {
    const AppColors colors;
    auto* column = new QVBoxLayout(this);
    // The bottom margin is 0 because the column ends with its own spacing of 25, which matches the
    // top margin.
    column->setContentsMargins(20, 25, 20, 0);
    column->setSpacing(0);

    auto* message = new QLabel(question, this);
    // Plain text keeps QLabel from guessing the format, so a question that contains markup is
    // shown as written.
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    message->setAlignment(Qt::AlignCenter);
    message->setFont(poppinsMedium(18));
    message->setStyleSheet(QStringLiteral("color: %1;").arg(colors.mainText.name()));
    column->addWidget(message);
    if (!detail.isEmpty()) {
        // What "Yes" acts on, so the trader sees it before answering.
        detail_ = new QLabel(detail, this);
        detail_->setObjectName(QStringLiteral("confirmationDetail"));
        detail_->setTextFormat(Qt::PlainText);
        detail_->setWordWrap(true);
        detail_->setAlignment(Qt::AlignCenter);
        detail_->setFont(poppinsMedium(14));
        detail_->setStyleSheet(QStringLiteral("color: %1;").arg(colors.mainText.name()));
        column->addSpacing(8);
        column->addWidget(detail_);
    }
    column->addSpacing(15);

    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    no_ = filledButton(QStringLiteral("No"), colors.red, this);
    yes_ = filledButton(QStringLiteral("Yes"), colors.primaryBlue, this);
    row->addStretch();
    row->addWidget(no_);
    row->addSpacing(10);
    row->addWidget(yes_);
    row->addStretch();
    column->addLayout(row);
    column->addSpacing(25);

    // The callbacks are moved into the connections and live as long as these do; nothing else in
    // the content holds them.
    connect(no_, &QPushButton::clicked, this, [this, onNo = std::move(onNo)] { answer(onNo); });
    connect(yes_, &QPushButton::clicked, this, [this, onYes = std::move(onYes)] { answer(onYes); });
}

void ConfirmationContent::answer(const std::function<void()>& action) {
    if (answered_) return;
    // Set before the close and the action, so a click handled during either of them already
    // returns above.
    answered_ = true;
    // Closed by its own frame, not as the top-most pop-up: the window it was asked over stays. Closed
    // before the action, which may open a window of its own.
    if (WindowStack* stack = WindowStack::current()) stack->close(this);
    if (action) action();
}

namespace utilities {

QWidget* showPermissionDialog(const QString& question, std::function<void()> onNo, std::function<void()> onYes) {
    return showPermissionDialog(question, QString(), std::move(onNo), std::move(onYes));
}

QWidget* showPermissionDialog(const QString& question, const QString& detail, std::function<void()> onNo,
                              std::function<void()> onYes) {
    WindowStack* stack = WindowStack::current();
    // Without a stack there is nowhere to ask: the caller gets nullptr and neither callback runs.
    if (!stack) return nullptr;
    auto* content = new ConfirmationContent(question, detail, std::move(onNo), std::move(onYes));
    auto* frame = new FloatingDialog(content, {.isDialog = true, .isDimOnDrag = true});
    PopupOptions options;
    options.name = QStringLiteral("confirmation");
    return stack->open(frame, std::move(options));
}

}  // namespace utilities
