#include <QObject>
#include <QUrl>
#include <QWebEngineView>

#include "app/ChartViewModule.h"

// The chart module's entry: web views for the chart window.
class WebChartViewModule : public QObject, public ChartViewModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZOLIQ_CHART_VIEW_MODULE_IID)
    Q_INTERFACES(ChartViewModule)

public:
    QWidget* createView(Events events) override {
        auto* view = new QWebEngineView;
        // The view is the connections' context, so the callbacks go with it.
        if (events.started) connect(view, &QWebEngineView::loadStarted, view, events.started);
        if (events.progress) connect(view, &QWebEngineView::loadProgress, view, events.progress);
        if (events.finished) connect(view, &QWebEngineView::loadFinished, view, events.finished);
        return view;
    }

    void load(QWidget* view, const QUrl& address) override {
        if (auto* page = qobject_cast<QWebEngineView*>(view)) page->load(address);
    }
};

#include "WebChartViewModule.moc"
