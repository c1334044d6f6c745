#pragma once

#include <QHeaderView>
#include <functional>
#include <vector>

#include "ui/grid/GridHeaderCell.h"

// The header row of the grids: cells painted as commonWidgets::gridHeaderTitleContainer gives them,
// 35 high, white vertical lines between them, the sort mark on sortable columns. It tells when the
// user starts and ends dragging a column edge, which QHeaderView does not.
class GridHeaderView : public QHeaderView {
    Q_OBJECT
public:
    static constexpr int sortIconSize = 15;

    struct Section {
        HeaderCell cell;
        bool sortable = false;
        double minimumWidth = 0;
    };

    explicit GridHeaderView(QWidget* parent = nullptr);

    // Per logical section.
    void setSections(std::vector<Section> sections);
    const Section* sectionAt(int logical) const;
    void setSortMarksShown(bool shown);
    bool sortMarksShown() const { return sortMarks_; }

    // The section whose edge the user drags now; -1 when none.
    int userResizingSection() const { return resizing_; }
    // The section whose right edge is under `x` (viewport coordinates), as QHeaderView finds it; -1
    // when the point is on no edge.
    int handleAt(int x) const;

    QSize sizeHint() const override;

signals:
    void userResizeStarted(int logical);
    void userResizeFinished();

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    std::vector<Section> sections_;
    bool sortMarks_ = false;
    int resizing_ = -1;
};
