#pragma once

#include <QColor>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <vector>

#include "model/tableColumnsModelClass.h"

class GridFrame;
class QLabel;

// The totals row under the Net Position grid: a cell for every column of the layout, 30 high, each
// standing exactly under its grid column wherever the user moves, widens, hides or scrolls it (a
// hidden column's cell is hidden). The two totals change their texts in place.
class PositionTotalsRow : public QWidget {
    Q_OBJECT
public:
    using ColumnItem = tableColumnsModelClass::ColumnItem;
    static constexpr int rowHeight = 30;
    static constexpr double fallbackWidth = 120;

    explicit PositionTotalsRow(QWidget* parent = nullptr);

    // The current width of the layout column `title`: its updated width, else its width, else 120
    // (also when no column has that title).
    static double getColumnWidth(const std::vector<ColumnItem>& columns, const QString& title);

    // Makes the cells anew when the layout or the role changed; then shows the totals, greyed unless
    // every price they are made of is `live`.
    void rebuild(const std::vector<ColumnItem>& columns, int role, double totalM2M, double totalOur, bool live = true);
    void setTotals(double totalM2M, double totalOur, bool live = true);
    // The grid whose columns the cells stand under.
    void follow(GridFrame* grid);

    int cellCount() const { return static_cast<int>(cells_.size()); }
    QLabel* cell(int i) const { return cells_.at(static_cast<std::size_t>(i)); }
    QLabel* cellOf(const QString& title) const;

protected:
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place(int i, const QString& text, const QColor& color);
    void fill(double totalM2M, double totalOur, bool live, bool totalsOnly);
    // Puts every cell under its grid column as the header shows it now.
    void align();

    QPointer<GridFrame> grid_;
    std::vector<QLabel*> cells_;
    std::vector<QColor> colours_;
    QStringList titles_;
    QString shape_;  // the layout the cells were made for
    int role_ = 0;
};
