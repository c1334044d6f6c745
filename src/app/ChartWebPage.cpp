/*
 * Serves the chart page from a web view made directly in this code, with no plugin to find. The
 * installed factory makes a new loader, with its own view, for each request.
 */
#include "app/ChartWebPage.h"

#include <QWebEngineView>
#include <memory>

#include "ui/marketwatch/ChartPageLoader.h"

namespace {

class WebChartPageLoader : public ChartPageLoader {
public:
    WebChartPageLoader() : view_(new QWebEngineView) {
        // Signals are chained to signals with the loader as receiver, so Qt drops the connections
        // when the loader goes, even if the view lives on.
        connect(view_, &QWebEngineView::loadStarted, this, &ChartPageLoader::loadStarted);
        connect(view_, &QWebEngineView::loadProgress, this, &ChartPageLoader::loadProgress);
        connect(view_, &QWebEngineView::loadFinished, this, &ChartPageLoader::loadFinished);
    }
    // The view belongs to the chart window's layout once taken; until then to this loader.
    ~WebChartPageLoader() override {
        if (view_ && !view_->parent()) delete view_;
    }

    QWidget* view() override { return view_; }
    void load(const QUrl& address) override { view_->load(address); }

private:
    QPointer<QWebEngineView> view_;
};

}  // namespace

namespace chartWebPage {

void install() {
    ChartPageLoader::setFactory([] { return std::make_unique<WebChartPageLoader>(); });
}

}  // namespace chartWebPage
