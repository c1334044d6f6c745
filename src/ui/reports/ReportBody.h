#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>

class QLabel;
class QStackedWidget;
class RecordCountStrip;
class ReportFilterPanel;
class ReportFooter;

// The body of a live report window, left to right: the 40-wide record strip, the filter panel and the
// main area. The main area shows the loading view while the window is busy, else the grid or the
// window's not-found text, then the totals row and a strip 2 % of the window high in the theme's
// background colour. A window without totals passes no footer.
class ReportBody : public QWidget {
    Q_OBJECT
public:
    struct Options {
        bool isRecordDisplay = true;
        // Whether the totals row stays under the loading view.
        bool footerWhileBusy = false;
    };

    ReportBody(ReportFilterPanel* filter, ReportFooter* footer, QWidget* grid, QString notFoundText, Options options,
               QWidget* parent = nullptr);

    void show(bool busy, bool hasRows, std::int64_t records);

    RecordCountStrip* recordStrip() const { return strip_; }
    ReportFilterPanel* filterPanel() const { return filter_; }
    ReportFooter* footer() const { return footer_; }
    QWidget* grid() const { return grid_; }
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
    QLabel* notFound_;
    QWidget* spinner_;
    QStackedWidget* stack_;
    QWidget* bottom_;
};
