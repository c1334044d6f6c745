#pragma once

#include <QtPlugin>
#include <functional>

class QUrl;
class QWidget;

// What the chart module gives the program: the chart window's page view. The module holds the web
// engine, which only the chart window uses; the program loads it at the first chart (ChartModule.h),
// so start-up does not pay for loading a browser engine. Header only: the module links none of the
// program's libraries.
class ChartViewModule {
public:
    // Called while the view lives, from its page's load events.
    struct Events {
        std::function<void()> started;
        std::function<void(int percent)> progress;
        std::function<void(bool ok)> finished;
    };

    virtual ~ChartViewModule() = default;

    // A new page view without a parent; whoever takes it owns it.
    virtual QWidget* createView(Events events) = 0;
    // Loads `address` into a view this module made.
    virtual void load(QWidget* view, const QUrl& address) = 0;
};

#define ZOLIQ_CHART_VIEW_MODULE_IID "zoliq.ChartViewModule/1"
Q_DECLARE_INTERFACE(ChartViewModule, ZOLIQ_CHART_VIEW_MODULE_IID)
