#include "ui/orders/PositionTotalsRow.h"

#include <QLabel>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "core/TextStyles.h"
#include "ui/orders/PositionCells.h"

PositionTotalsRow::PositionTotalsRow(QWidget* parent) : QWidget(parent), strip_(new QWidget(this)) {
    setFixedHeight(rowHeight);
    setAttribute(Qt::WA_StyledBackground);
    setObjectName(QStringLiteral("PositionTotalsRow"));
    setStyleSheet(
        QStringLiteral("#PositionTotalsRow { background: white; border: 1px solid #9B9BAD; border-bottom: none; }"));
}

double PositionTotalsRow::getColumnWidth(const std::vector<ColumnItem>& columns, const QString& title) {
    for (const ColumnItem& column : columns) {
        if (column.title != title) continue;
        if (column.updatedWidth && *column.updatedWidth > 0) return *column.updatedWidth;
        if (column.width && *column.width > 0) return *column.width;
        return fallbackWidth;
    }
    return fallbackWidth;
}

void PositionTotalsRow::rebuild(const std::vector<ColumnItem>& columns, int role, double totalM2M, double totalOur) {
    QString shape = QString::number(role);
    for (const ColumnItem& column : columns)
        shape += u'|' + column.title.value_or(QString()) + u':' +
                 QString::number(getColumnWidth(columns, column.title.value_or(QString())));
    if (shape != shape_) {
        shape_ = shape;
        role_ = role;
        for (QLabel* label : cells_) delete label;
        cells_.clear();
        colours_.clear();
        titles_.clear();
        int x = 0;
        for (const ColumnItem& column : columns) {
            const QString title = column.title.value_or(QString());
            const positionCells::TotalCell made = positionCells::totalCell(title, role, 0, 0);
            const int width = static_cast<int>(std::lround(getColumnWidth(columns, title))) + made.extraWidth;
            auto* label = new QLabel(strip_);
            label->setTextFormat(Qt::PlainText);
            label->setAlignment(made.alignment);
            label->setFont(poppinsMedium(12));
            label->setContentsMargins(5, 0, 5, 0);
            // A fixed size: a new total then asks no layout pass of the window, which would follow every quote.
            label->setFixedSize(width, rowHeight);
            label->move(x, 0);
            label->show();
            cells_.push_back(label);
            colours_.push_back(QColor());
            titles_.push_back(title);
            x += width;
        }
        strip_->resize(x, rowHeight);
        strip_->move(-offset_, 0);
    }
    fill(totalM2M, totalOur, false);
}

void PositionTotalsRow::place(int i, const QString& text, const QColor& color) {
    QLabel* label = cells_[static_cast<std::size_t>(i)];
    if (label->text() != text) label->setText(text);
    // A quote moves the totals many times a second: the style is set only when the colour turns.
    if (colours_[static_cast<std::size_t>(i)] == color) return;
    colours_[static_cast<std::size_t>(i)] = color;
    label->setStyleSheet(QStringLiteral("QLabel { background: white; color: %1; border: 1px solid #9B9BAD;"
                                        " border-left: none; }")
                             .arg(color.name()));
}

void PositionTotalsRow::fill(double totalM2M, double totalOur, bool totalsOnly) {
    for (int i = 0; i < cellCount(); ++i) {
        const QString& title = titles_[i];
        if (totalsOnly && title != QLatin1String("M2M AMT") && title != QLatin1String("OUR %")) continue;
        const positionCells::TotalCell made = positionCells::totalCell(title, role_, totalM2M, totalOur);
        place(i, made.text, made.color);
    }
}

void PositionTotalsRow::setTotals(double totalM2M, double totalOur) { fill(totalM2M, totalOur, true); }

QLabel* PositionTotalsRow::cellOf(const QString& title) const {
    const int at = static_cast<int>(titles_.indexOf(title));
    return at < 0 ? nullptr : cells_[static_cast<std::size_t>(at)];
}

void PositionTotalsRow::follow(QScrollBar* grid) {
    connect(grid, &QScrollBar::valueChanged, this, [this, grid](int value) {
        offset_ = std::clamp(value, 0, std::max(0, grid->maximum()));
        strip_->move(-offset_, 0);
    });
}

void PositionTotalsRow::wheelEvent(QWheelEvent* event) { event->accept(); }
