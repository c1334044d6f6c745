/*
 * Keeps a strip of labels lined up with the columns of a grid and shows two totals among them.
 * rebuild makes one label per layout column, but only when the role or the titles differ from last
 * time; fill then asks positionCells::totalCell for the texts and colours, and place writes just
 * what changed. Once follow has tied the row to a grid, the signals of its header and scroll bar
 * and the events seen by eventFilter lead to align, which sets each label's geometry. cells_,
 * colours_ and titles_ share one index, so they must grow and empty together.
 */
#include "ui/orders/PositionTotalsRow.h"

#include <QEvent>
#include <QLabel>
#include <QScrollBar>
#include <QTableView>
#include <QWheelEvent>
#include <cmath>

#include "core/TextStyles.h"
#include "ui/grid/GridFrame.h"
#include "ui/grid/GridHeaderView.h"
#include "ui/grid/GridTableModel.h"
#include "ui/orders/PositionCells.h"
#include "ui/widgets/ToastHost.h"

PositionTotalsRow::PositionTotalsRow(QWidget* parent) : QWidget(parent) {
    setFixedHeight(rowHeight);
    // A QWidget subclass draws the background and border of its style sheet only with this
    // attribute set.
    setAttribute(Qt::WA_StyledBackground);
    // The style sheet below selects by this name, which keeps its border off the child labels.
    setObjectName(QStringLiteral("PositionTotalsRow"));
    setProperty(ToastHost::keepClearProperty, true);
    setStyleSheet(
        QStringLiteral("#PositionTotalsRow { background: white; border: 1px solid #9B9BAD; border-bottom: none; }"));
}

// The first column with the title decides, and a width of 0 or less counts as unset: updated 0
// with width 90 gives 90, both at 0 give 120.
double PositionTotalsRow::getColumnWidth(const std::vector<ColumnItem>& columns, const QString& title) {
    for (const ColumnItem& column : columns) {
        if (column.title != title) continue;
        if (column.updatedWidth && *column.updatedWidth > 0) return *column.updatedWidth;
        if (column.width && *column.width > 0) return *column.width;
        return fallbackWidth;
    }
    return fallbackWidth;
}

void PositionTotalsRow::rebuild(const std::vector<ColumnItem>& columns, int role, double totalM2M, double totalOur,
                                bool live) {
    // Role 1 with columns A and B gives "1|A|B". Widths are left out, so a column that is only
    // resized keeps its label.
    QString shape = QString::number(role);
    for (const ColumnItem& column : columns) shape += u'|' + column.title.value_or(QString());
    if (shape != shape_) {
        shape_ = shape;
        role_ = role;
        for (QLabel* label : cells_) delete label;
        cells_.clear();
        colours_.clear();
        titles_.clear();
        for (const ColumnItem& column : columns) {
            const QString title = column.title.value_or(QString());
            // Only the alignment is taken from this call, so zeros do for the totals; fill sets
            // text and colour afterwards.
            const positionCells::TotalCell made = positionCells::totalCell(title, role, 0, 0);
            auto* label = new QLabel(this);
            label->setTextFormat(Qt::PlainText);
            label->setAlignment(made.alignment);
            label->setFont(poppinsMedium(12));
            label->setContentsMargins(5, 0, 5, 0);
            // Placed by hand: a new total then asks no layout pass of the window, which would follow
            // every quote.
            label->resize(static_cast<int>(std::lround(getColumnWidth(columns, title))), rowHeight);
            cells_.push_back(label);
            // An invalid colour differs from every valid one, so the first call of place sets the
            // label's style.
            colours_.push_back(QColor());
            titles_.push_back(title);
        }
    }
    fill(totalM2M, totalOur, live, false);
    // A label added to a parent already on screen stays hidden until it is shown, which align does
    // once a grid is followed.
    align();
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

void PositionTotalsRow::fill(double totalM2M, double totalOur, bool live, bool totalsOnly) {
    for (int i = 0; i < cellCount(); ++i) {
        const QString& title = titles_[i];
        // Cells of other titles keep what the last rebuild gave them.
        if (totalsOnly && title != QLatin1String("M2M AMT") && title != QLatin1String("OUR %")) continue;
        const positionCells::TotalCell made = positionCells::totalCell(title, role_, totalM2M, totalOur, live);
        place(i, made.text, made.color);
    }
}

// Works on the cells and the role of the last rebuild; before the first one there are no cells and
// nothing happens.
void PositionTotalsRow::setTotals(double totalM2M, double totalOur, bool live) { fill(totalM2M, totalOur, live, true); }

// Null for an unknown title. The label lasts only until a rebuild with another role or other
// titles deletes it.
QLabel* PositionTotalsRow::cellOf(const QString& title) const {
    const int at = static_cast<int>(titles_.indexOf(title));
    return at < 0 ? nullptr : cells_[static_cast<std::size_t>(at)];
}

void PositionTotalsRow::follow(GridFrame* grid) {
    grid_ = grid;
    if (!grid) return;
    GridHeaderView* header = grid->header();
    connect(header, &QHeaderView::sectionResized, this, &PositionTotalsRow::align);
    connect(header, &QHeaderView::sectionMoved, this, &PositionTotalsRow::align);
    connect(header, &QHeaderView::sectionCountChanged, this, &PositionTotalsRow::align);
    connect(header, &QHeaderView::geometriesChanged, this, &PositionTotalsRow::align);
    connect(grid->view()->horizontalScrollBar(), &QScrollBar::valueChanged, this, &PositionTotalsRow::align);
    // The header's place in the window moves with the grid, not with a signal of its own.
    header->installEventFilter(this);
    // The connections tell only of later changes, so the present layout is applied here.
    align();
}

// The event is only watched: the base class returns false, so the header still handles it. grid_
// turns null when the grid is destroyed and is therefore tested before header() is called.
bool PositionTotalsRow::eventFilter(QObject* watched, QEvent* event) {
    if (grid_ && watched == grid_->header() &&
        (event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::Show))
        align();
    return QWidget::eventFilter(watched, event);
}

// The row and the header must lie in the same window, as their positions are compared through it.
// Columns are matched by title, so a moved column takes its cell along.
void PositionTotalsRow::align() {
    if (!grid_) return;
    GridHeaderView* header = grid_->header();
    const QStringList columns = grid_->model().columnTitles();
    // Where the header's first pixel stands in this row.
    const int origin = header->mapTo(window(), QPoint(0, 0)).x() - mapTo(window(), QPoint(0, 0)).x();
    for (int i = 0; i < cellCount(); ++i) {
        QLabel* label = cells_[static_cast<std::size_t>(i)];
        const int logical = static_cast<int>(columns.indexOf(titles_[i]));
        // A section being hidden reports its size of 0 before it counts as hidden.
        if (logical < 0 || header->isSectionHidden(logical) || header->sectionSize(logical) == 0) {
            label->hide();
            continue;
        }
        // sectionViewportPosition already counts the scrolling: with origin 4, a section at 120
        // that is 80 wide puts the cell at x 124, and one scrolled off to the left gets a negative
        // position.
        const QRect wanted(origin + header->sectionViewportPosition(logical), 0, header->sectionSize(logical),
                           rowHeight);
        if (label->geometry() != wanted) label->setGeometry(wanted);
        label->show();
    }
}

// An accepted wheel event goes no further, so turning the wheel over the row scrolls no parent
// widget.
void PositionTotalsRow::wheelEvent(QWheelEvent* event) { event->accept(); }
