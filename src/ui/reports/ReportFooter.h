#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

#include "model/tableColumnsModelClass.h"

class QLabel;
class QScrollBar;

// The totals row under a live report's grid: one cell per column of the layout, in its order, each as
// wide as its column; 30 high, white, framed in grey. The user cannot scroll it: it either follows the
// grid's horizontal offset or stays put.
class ReportFooter : public QWidget {
    Q_OBJECT
public:
    using ColumnItem = tableColumnsModelClass::ColumnItem;

    struct Cell {
        QString text;
        QColor color = QColor(0xFF000000);
        Qt::Alignment alignment = Qt::AlignRight | Qt::AlignVCenter;
    };
    using CellOf = std::function<Cell(const QString& title)>;

    static constexpr int rowHeight = 30;
    static constexpr double fallbackWidth = 120;

    // `widerTitle`: the one column whose cell is 15 wider.
    ReportFooter(CellOf cellOf, QString widerTitle, QWidget* parent = nullptr);

    // The layout's width of `title`: its updated width, else its width, else 120 (also when no column
    // has that title).
    static double columnWidth(const std::vector<ColumnItem>& columns, const QString& title);

    // Makes the cells anew for the layout and the current totals.
    void rebuild(const std::vector<ColumnItem>& columns);
    // Follows `grid` (the grid's horizontal scroll), clamped to its range.
    void follow(QScrollBar* grid);
    void setOffset(int x);
    int offset() const { return offset_; }

    int cellCount() const { return static_cast<int>(cells_.size()); }
    QLabel* cell(int i) const { return cells_.at(static_cast<std::size_t>(i)); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    CellOf cellOf_;
    QString widerTitle_;
    QWidget* strip_;
    std::vector<QLabel*> cells_;
    int offset_ = 0;
};
