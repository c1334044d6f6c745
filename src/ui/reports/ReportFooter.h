#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

#include "core/OncePerTurn.h"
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

    // Shows the current totals in a cell per column of the layout; the cells are made anew only when
    // the layout's titles or widths changed.
    void rebuild(const std::vector<ColumnItem>& columns);
    // Runs `refresh` (the screen's footer update) once, at the end of this event-loop turn, however
    // often it is asked for meanwhile: the totals can move several times a turn.
    void refreshSoon(std::function<void()> refresh);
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
    struct Slot {
        QString title;
        int width = 0;
        bool operator==(const Slot&) const = default;
    };
    void showCell(std::size_t i, const Cell& made, bool fresh = false);

    CellOf cellOf_;
    QString widerTitle_;
    QWidget* strip_;
    std::vector<Slot> layout_;
    std::vector<QLabel*> cells_;
    std::vector<Cell> shown_;
    // Only texts on the screen: refreshed no more often than it is painted.
    OncePerTurn refresh_{OncePerTurn::frameMs, nullptr};
    int offset_ = 0;
};
