#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHash>
#include <QPoint>
#include <QRect>
#include <QTextLayout>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "ui/marketwatch/QuoteFields.h"
#include "ui/marketwatch/WatchCells.h"

class MarketWatchController;

// The rows of the market watch, drawn here rather than by the shared grid: it is the busiest screen,
// so a quote repaints only the cells it changed, and only the rows in view are ever drawn. What each
// cell shows comes from watchCells; the rows, the selection and the scroll positions are the
// controller's.
class MarketWatchGrid : public QWidget {
    Q_OBJECT
public:
    explicit MarketWatchGrid(MarketWatchController& controller, QWidget* parent = nullptr);

    // The row under a point of this widget; -1 when none.
    int rowAt(QPoint point) const;
    // Where a row, and one of its cells, stand in this widget (empty for a column not shown).
    QRect rowRect(int row) const;
    QRect cellRect(int row, const QString& columnTitle) const;
    // The gap a row dragged to `point` lands in, counted with the dragged row still in place.
    int dropSlotAt(QPoint point) const;

signals:
    // A secondary click on a row.
    void contextMenuRequested(int row, QPoint globalPos);
    // Any primary press, so the screen can close its menu.
    void tapped();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Column {
        QString title;
        watchCells::Kind kind = watchCells::Kind::Other;
        quoteFields::Set fields = 0;
        double x = 0;
        double width = 0;  // the column's width; its cell is 5.2 wider
    };

    void rebuild();
    void rowsChanged();
    void ensureLayout() const;
    void onQuote(int row, bool previousReplaced);
    void keepRanges();
    QRect cellRectAt(int row, const Column& column) const;
    int rowTop(int row) const { return rowTops_[static_cast<std::size_t>(row)]; }
    int rowHeightAt(int row) const { return rowTop(row + 1) - rowTop(row); }
    int contentHeight() const { return rowTops_.empty() ? 0 : rowTops_.back(); }
    double columnsWidth() const;
    int rowAtContentY(int y) const;
    int xOffset() const;
    int yOffset() const;
    // `cutRow` is where the cut row stands (-1: none shown); `penGreyed` whether the painter's pen is the
    // not-live grey (nothing: not set yet in this paint).
    void paintRow(QPainter& painter, const QRegion& region, int row, int cutRow, const watchCells::Flags& flags,
                  std::optional<bool>& penGreyed);
    // `text` in `room` as QPainter::drawText draws it, cut short where it does not fit (most fit, and
    // eliding costs a text layout); a contract's name keeps its expiry when cut. Each text is laid out
    // once and its line drawn again from then on: a quote redraws texts the grid has drawn before, and
    // laying one out costs as much as drawing it.
    void drawText(QPainter& painter, const QRect& room, Qt::Alignment alignment, const QString& text, bool contract);

    MarketWatchController& controller_;
    std::vector<Column> columns_;
    QFont font_;
    // The font's metrics, and the texts lately drawn in it with their widths and, for those too wide,
    // how they were cut to a room, each with its line once drawn: all made again when the font changes.
    struct Measured {
        qreal width = 0;
        int elidedRoom = -1;
        bool elidedContract = false;
        QString elided;
        std::shared_ptr<const QTextLayout> line;
        std::shared_ptr<const QTextLayout> elidedLine;
    };
    QFontMetrics metrics_{QFont()};
    QFontMetricsF metricsF_{QFont()};
    mutable QHash<QString, Measured> measured_;
    int symbolRowHeight_ = 25;
    // What the rows looked like at the last layout, recomputed lazily after rows came, went or moved.
    mutable bool layoutDirty_ = true;
    mutable std::vector<int> rowTops_;
    // Per row, what its last quote coloured: the fields whose cells the colour rule painted, and the
    // row's own colour (a new low or high). The next quote repaints those even when it leaves them.
    static constexpr std::uint32_t rowColoured = 1u << 31;
    // The row was last drawn greyed, its price not live: its next quote draws it whole.
    static constexpr std::uint32_t rowGreyed = 1u << 30;
    mutable std::vector<std::uint32_t> coloured_;
    // Per row, the cells (a bit per column) already waiting for the next paint, or the whole row:
    // the many quotes a row in view takes between two frames each ask for them once.
    static constexpr std::uint64_t pendingRow = 1ull << 63;
    mutable std::vector<std::uint64_t> pending_;

    // A press on a row, and the drag it may become.
    int pressRow_ = -1;
    QPoint pressPos_;
    bool dragging_ = false;
    int dropSlot_ = -1;
};
