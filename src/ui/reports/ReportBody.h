#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>

class BaseController;
class GridFrame;
class GridTableModel;
class QLabel;
class QStackedWidget;
class RecordCountStrip;
class ReportFilterPanel;
class ReportFooter;

// The body of a live report window, left to right: the 40-wide record strip, the filter panel and the
// main area. The main area shows the loading view while the window is busy, else the grid or the
// window's not-found text, then the totals row and a strip 2 % of the window high in the theme's
// background colour. A window without totals passes no footer, one without filters no filter panel.
class ReportBody : public QWidget {
    Q_OBJECT
public:
    struct Options {
        bool isRecordDisplay = true;
        // Whether the totals row stays under the loading view.
        bool footerWhileBusy = false;
        // Whether the totals row follows the grid's horizontal scroll (else it stays put).
        bool footerFollowsGrid = true;
    };

    ReportBody(ReportFilterPanel* filter, ReportFooter* footer, QWidget* grid, QString notFoundText, Options options,
               QWidget* parent = nullptr);

    // The usual body of a live report, laid out as `host`'s whole content: the sortable grid over
    // `model` with `controller`'s column layout, and `footer` under it.
    static ReportBody* install(QWidget* host, BaseController& controller, GridTableModel& model,
                               ReportFilterPanel* filter, ReportFooter* footer, QString notFoundText, Options options);

    void show(bool busy, bool hasRows, std::int64_t records);

    RecordCountStrip* recordStrip() const { return strip_; }
    ReportFilterPanel* filterPanel() const { return filter_; }
    ReportFooter* footer() const { return footer_; }
    // The strip under the totals row.
    QWidget* bottomStrip() const { return bottom_; }
    QWidget* grid() const { return grid_; }
    // The grid when install made it.
    GridFrame* gridFrame() const { return gridFrame_; }
    QLabel* notFound() const { return notFound_; }
    bool isBusyShown() const;
    bool isGridShown() const;
    bool isNotFoundShown() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    Options options_;
    RecordCountStrip* strip_;
    ReportFilterPanel* filter_;
    ReportFooter* footer_;
    QWidget* grid_;
    GridFrame* gridFrame_ = nullptr;
    QLabel* notFound_;
    QWidget* spinner_;
    QStackedWidget* stack_;
    QWidget* bottom_;
};
