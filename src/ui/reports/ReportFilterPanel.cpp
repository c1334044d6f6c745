/*
 * Builds a collapsible side panel: a header with a title and close button over a column of rows
 * that the window appends. The add methods insert just before a stretch the constructor puts last,
 * so rows stay packed at the top in call order. Opening and closing work through maximumWidth,
 * which sizeHint reports as the wanted width, so the surrounding layout follows the slide. The
 * close button only runs the owner's callback; the panel moves when setOpen is called.
 */
#include "ui/reports/ReportFilterPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/AppColors.h"
#include "core/TextStyles.h"
#include "ui/widgets/Assets.h"
#include "ui/widgets/CustomButton.h"

ReportFilterPanel::ReportFilterPanel(std::function<void()> onClose, QWidget* parent)
    : QWidget(parent), onClose_(std::move(onClose)), animation_(new QPropertyAnimation(this, "maximumWidth", this)) {
    // Matches the initial open_ of true, so a panel that is never told otherwise stands open at
    // full width.
    setMaximumWidth(openWidth);
    setMinimumWidth(0);
    animation_->setDuration(animationMs);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* header = new QWidget(this);
    header->setFixedHeight(35);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(10, 0, 5, 0);
    title_ = new QLabel(QStringLiteral("Filter"), header);
    title_->setFont(poppinsSemiBold(14));
    headerRow->addWidget(title_);
    headerRow->addStretch();
    auto* close = new QToolButton(header);
    close->setIcon(QIcon(assets::pixmap(assets::close, 16)));
    close->setAutoRaise(true);
    close->setCursor(Qt::PointingHandCursor);
    connect(close, &QToolButton::clicked, this, [this] {
        if (onClose_) onClose_();
    });
    closeIcon_ = close;
    headerRow->addWidget(close);
    outer->addWidget(header);

    auto* body = new QWidget(this);
    body->setAttribute(Qt::WA_StyledBackground);
    // Without a selector the rule also reaches the child widgets, which is why addField gives its
    // labels a transparent background of their own.
    body->setStyleSheet(QStringLiteral("background: #E0E0E0;"));
    fields_ = new QVBoxLayout(body);
    fields_->setContentsMargins(10, 10, 10, 10);
    fields_->setSpacing(8);
    // Has to stay the last item: the add methods insert at count() - 1 and rely on it being there.
    fields_->addStretch();
    outer->addWidget(body, 1);
}

void ReportFilterPanel::addField(const QString& label, QWidget* field) {
    auto* text = new QLabel(label);
    text->setFont(poppinsRegular(12));
    // The theme is read once, when the field is added.
    const QColor colour = isDarkModeNow() ? QColor(0xFFF0F0F0) : QColor(0xFF303535);
    text->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour.name()));
    // Only addField records a label, so labelAt counts labelled fields and skips rows, headings
    // and buttons.
    labels_.push_back(text);
    auto* row = new QHBoxLayout;
    row->addWidget(text);
    row->addWidget(field);
    // With two rows and the stretch, count() is 3 and the new row goes in at index 2. Nesting it
    // under fields_ also gives the label and field their parent.
    fields_->insertLayout(fields_->count() - 1, row);
}

void ReportFilterPanel::addRow(QWidget* widget) {
    auto* row = new QHBoxLayout;
    row->addWidget(widget);
    fields_->insertLayout(fields_->count() - 1, row);
}

void ReportFilterPanel::setTitle(const QString& title) { title_->setText(title); }

QString ReportFilterPanel::title() const { return title_->text(); }

void ReportFilterPanel::addWidget(QWidget* widget) { fields_->insertWidget(fields_->count() - 1, widget); }

void ReportFilterPanel::addButtons(QWidget* first, QWidget* second) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(first);
    row->addSpacing(10);
    row->addWidget(second);
    fields_->insertLayout(fields_->count() - 1, row);
}

void ReportFilterPanel::addButton(QWidget* button) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(button);
    fields_->insertLayout(fields_->count() - 1, row);
}

void ReportFilterPanel::setOpen(bool open, bool animated) {
    // Already there and at rest: the width is set without a slide, so a window can call this at
    // each build.
    if (open == open_ && animation_->state() != QAbstractAnimation::Running) {
        setMaximumWidth(open ? openWidth_ : 0);
        return;
    }
    // Set before the slide ends, so isOpen tells where the panel is heading, not how wide it is
    // now.
    open_ = open;
    animation_->stop();
    if (!animated) {
        setMaximumWidth(open ? openWidth_ : 0);
        return;
    }
    // Starting from the present width avoids a jump when the direction changes midway: a panel
    // caught closing at 120 slides from 120 back to its open width.
    animation_->setStartValue(maximumWidth());
    animation_->setEndValue(open ? openWidth_ : 0);
    animation_->start();
}

void ReportFilterPanel::setOpenWidth(int width) {
    openWidth_ = width;
    // A closed panel only remembers the width. A running slide keeps the end value it started
    // with, and the next setOpen applies the new one.
    if (open_ && animation_->state() != QAbstractAnimation::Running) setMaximumWidth(openWidth_);
}

QSize ReportFilterPanel::sizeHint() const {
    // The grid beside it takes what is left; the fields' own widths would leave the panel short of
    // its open width.
    return {maximumWidth(), QWidget::sizeHint().height()};
}

// An index out of range, negative ones included, gives nullptr, so callers test the result.
QLabel* ReportFilterPanel::labelAt(int i) const {
    return i >= 0 && i < static_cast<int>(labels_.size()) ? labels_[static_cast<std::size_t>(i)] : nullptr;
}

ReportFilterPanel::ApplyClear ReportFilterPanel::addApplyClear(std::function<void()> onApply,
                                                               std::function<void()> onClear,
                                                               const QString& applyText) {
    auto* apply = new CustomButton(QColor(0xFF2173FD), false, std::move(onApply), QColor(0xFFA2C4FE), Qt::white, 14,
                                   applyText, {.buttonHeight = 25, .focusKey = true});
    auto* clear = new CustomButton(Qt::white, false, std::move(onClear), QColor(0xFFA2C4FE), QColor(0xFF2173FD), 14,
                                   QStringLiteral("Clear"), {.buttonHeight = 25, .focusKey = true});
    apply->setFixedSize(60, 25);
    clear->setFixedSize(60, 25);
    addButtons(apply, clear);
    // The panel owns both buttons through its layout; the caller only borrows the pointers.
    return {apply, clear};
}
