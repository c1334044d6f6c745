#include "ui/reports/ReportFooter.h"

#include <QLabel>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "core/TextStyles.h"

ReportFooter::ReportFooter(CellOf cellOf, QString widerTitle, QWidget* parent)
    : QWidget(parent), cellOf_(std::move(cellOf)), widerTitle_(std::move(widerTitle)), strip_(new QWidget(this)) {
    setFixedHeight(rowHeight);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(
        QStringLiteral("ReportFooter { background: white; border: 1px solid #9B9BAD; border-bottom: none; }"));
}

double ReportFooter::columnWidth(const std::vector<ColumnItem>& columns, const QString& title) {
    for (const ColumnItem& column : columns) {
        if (column.title != title) continue;
        if (column.updatedWidth && *column.updatedWidth > 0) return *column.updatedWidth;
        if (column.width && *column.width > 0) return *column.width;
        return fallbackWidth;
    }
    return fallbackWidth;
}

void ReportFooter::rebuild(const std::vector<ColumnItem>& columns) {
    for (QLabel* label : cells_) delete label;
    cells_.clear();
    int x = 0;
    for (const ColumnItem& column : columns) {
        const QString title = column.toString();
        const Cell made = cellOf_(title);
        int width = static_cast<int>(std::lround(columnWidth(columns, title)));
        if (title == widerTitle_) width += 15;
        auto* label = new QLabel(made.text, strip_);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(made.alignment);
        label->setFont(poppinsMedium(12));
        label->setContentsMargins(5, 0, 5, 0);
        label->setStyleSheet(QStringLiteral("QLabel { background: white; color: %1; border: 1px solid #9B9BAD;"
                                            " border-left: none; }")
                                 .arg(made.color.name()));
        label->setGeometry(x, 0, width, rowHeight);
        label->show();
        cells_.push_back(label);
        x += width;
    }
    strip_->resize(x, rowHeight);
    setOffset(offset_);
}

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
