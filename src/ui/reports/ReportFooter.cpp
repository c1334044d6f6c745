#include "ui/reports/ReportFooter.h"

#include <QLabel>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <utility>

#include "core/TextStyles.h"

ReportFooter::ReportFooter(CellOf cellOf, QString widerTitle, QWidget* parent)
    : QWidget(parent), cellOf_(std::move(cellOf)), widerTitle_(std::move(widerTitle)), strip_(new QWidget(this)) {
    setFixedHeight(rowHeight);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(
        QStringLiteral("ReportFooter { background: white; border: 1px solid #9B9BAD; border-bottom: none; }"));
}

namespace {

// A column's updated width, else its width, else the fallback.
double footerStoredWidth(const tableColumnsModelClass::ColumnItem& column) {
    if (column.updatedWidth && *column.updatedWidth > 0) return *column.updatedWidth;
    if (column.width && *column.width > 0) return *column.width;
    return ReportFooter::fallbackWidth;
}

}  // namespace

double ReportFooter::columnWidth(const std::vector<ColumnItem>& columns, const QString& title) {
    for (const ColumnItem& column : columns)
        if (column.title == title) return footerStoredWidth(column);
    return fallbackWidth;
}

namespace {

QString footerCellStyle(const QColor& color) {
    return QStringLiteral("QLabel { background: white; color: %1; border: 1px solid #9B9BAD; border-left: none; }")
        .arg(color.name());
}

}  // namespace

void ReportFooter::rebuild(const std::vector<ColumnItem>& columns) {
    std::vector<Slot> layout;
    layout.reserve(columns.size());
    for (const ColumnItem& column : columns) {
        QString title = column.toString();
        // A title met twice takes its first column's width, as the layout look-up gives it.
        int width = -1;
        for (const Slot& earlier : layout)
            if (earlier.title == title) width = earlier.width - (title == widerTitle_ ? 15 : 0);
        if (width < 0) width = static_cast<int>(std::lround(footerStoredWidth(column)));
        if (title == widerTitle_) width += 15;
        layout.push_back({std::move(title), width});
    }
    // Live totals change with every quote while the columns stay: the cells are refreshed in place,
    // touching only what changed (a style sheet is parsed again on every set).
    if (layout == layout_) {
        for (std::size_t i = 0; i < cells_.size(); ++i) showCell(i, cellOf_(layout_[i].title));
        return;
    }
    for (QLabel* label : cells_) delete label;
    cells_.clear();
    shown_.clear();
    layout_ = std::move(layout);
    int x = 0;
    for (const Slot& slot : layout_) {
        auto* label = new QLabel(strip_);
        label->setTextFormat(Qt::PlainText);
        label->setFont(poppinsMedium(12));
        label->setContentsMargins(5, 0, 5, 0);
        // A fixed size: a new text then asks no layout pass of the strip, which would follow every quote.
        label->setFixedSize(slot.width, rowHeight);
        label->move(x, 0);
        cells_.push_back(label);
        shown_.emplace_back();
        showCell(cells_.size() - 1, cellOf_(slot.title), true);
        label->show();
        x += slot.width;
    }
    strip_->resize(x, rowHeight);
    setOffset(offset_);
}

void ReportFooter::showCell(std::size_t i, const Cell& made, bool fresh) {
    QLabel* label = cells_[i];
    Cell& shown = shown_[i];
    if (fresh || shown.text != made.text) label->setText(made.text);
    if (fresh || shown.alignment != made.alignment) label->setAlignment(made.alignment);
    if (fresh || shown.color != made.color) label->setStyleSheet(footerCellStyle(made.color));
    shown = made;
}

void ReportFooter::refreshSoon(std::function<void()> refresh) { refresh_.schedule(std::move(refresh)); }

void ReportFooter::follow(QScrollBar* grid) {
    connect(grid, &QScrollBar::valueChanged, this,
            [this, grid](int value) { setOffset(std::clamp(value, 0, std::max(0, grid->maximum()))); });
}

void ReportFooter::setOffset(int x) {
    offset_ = std::max(0, x);
    strip_->move(-offset_, 0);
}

void ReportFooter::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    strip_->move(-offset_, 0);
}

void ReportFooter::wheelEvent(QWheelEvent* event) { event->accept(); }
