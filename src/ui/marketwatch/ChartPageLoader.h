#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

class QWidget;

// What the chart window needs of a page view: a widget that shows the page and its load events.
// The program's is a web view from the chart module it loads at the first chart (app/ChartModule.h);
// tests use a fake.
class ChartPageLoader : public QObject {
    Q_OBJECT
public:
    using Factory = std::function<std::unique_ptr<ChartPageLoader>()>;

    // The widget showing the page; the chart window takes it over.
    virtual QWidget* view() = 0;
    virtual void load(const QUrl& address) = 0;

    // The loader new chart windows use; none gives the fallback, which only says the page needs the
    // web engine.
    static void setFactory(Factory factory);
    static std::unique_ptr<ChartPageLoader> create();
    // The fallback, saying `reason` in place of the page.
    static std::unique_ptr<ChartPageLoader> fallback(const QString& reason);

signals:
    void loadStarted();
    void loadProgress(int percent);
    void loadFinished(bool ok);
};
