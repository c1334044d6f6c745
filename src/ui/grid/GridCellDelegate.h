#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QStaticText>
#include <QStyledItemDelegate>
#include <functional>

class GridTableModel;
struct GridCell;

// Paints every body cell from one GridCell (so a cell is made once per paint, not once per role):
// the background or the row's stripe, the text 2 above its place with an ellipsis, the image, the
// underline, and a white vertical line at the right. Taps on images, underlined texts and user names
// run their callbacks after the click has been handled.
class GridCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int rowHeight = 25;
    static constexpr int imageSize = 20;

    // `toSource` maps a view index to the model's (through the sort proxy when there is one).
    GridCellDelegate(GridTableModel& model, std::function<QModelIndex(const QModelIndex&)> toSource,
                     QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    // A contract's name cut to its column shows itself whole on hover.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // The stripe of a row at `viewRow` of the grid's current order.
    static QColor stripe(int viewRow);
    static QFont cellFont();
    // The area the text of a cell in `rect` is laid out in.
    static QRect textArea(const QRect& rect);

private:
    // A cell text laid out once: most cells show the same text from one paint to the next, and laying
    // text out is most of what a paint costs.
    struct Prepared {
        QStaticText text;
        int width = 0;
    };
    const Prepared& prepared(const QString& text) const;
    // A text too long for its column, cut once to `room` as its column cuts (a contract's name keeps
    // its expiry): every repaint of the grid (a scroll, a resize) draws the same cut names again, and
    // a contract's cut costs several measures of the name.
    const Prepared& cut(const QString& text, int room, int column) const;
    bool isContractColumn(int column) const;

    GridTableModel& model_;
    std::function<QModelIndex(const QModelIndex&)> toSource_;
    QFont font_;
    QFontMetrics metrics_;
    mutable QHash<QString, Prepared> prepared_;
    struct CutKey {
        QString text;
        int room = 0;
        int column = 0;
        bool operator==(const CutKey&) const = default;
        friend size_t qHash(const CutKey& key, size_t seed = 0) {
            return qHashMulti(seed, key.text, key.room, key.column);
        }
    };
    // Kept until the columns change (a reset of the model).
    mutable QHash<CutKey, Prepared> cut_;
};
