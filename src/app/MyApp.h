#pragma once

#include <QObject>

#include <memory>
#include <vector>

#include "app/Pages.h"
#include "core/Settings.h"
#include "net/InternetProbe.h"

class AppCore;
class AppWindow;
class InternetCheck;

// The application: the core services, the one window with its routes, and the start-up steps.
class MyApp : public QObject {
    Q_OBJECT
public:
    explicit MyApp(Settings settings, std::unique_ptr<InternetProbe> probe = nullptr, QObject* parent = nullptr);
    ~MyApp() override;

    // Runs the start-up steps in order; the sign-in screen shows at the end.
    void start();

    AppCore& core() { return *core_; }
    AppWindow& window() { return *window_; }
    InternetCheck& internetCheck() { return *internetCheck_; }

private:
    void showRoute(const QString& name);
    const Page* page(const QString& name) const;

    std::unique_ptr<AppCore> core_;
    std::unique_ptr<InternetProbe> probe_;
    std::unique_ptr<AppWindow> window_;
    std::unique_ptr<InternetCheck> internetCheck_;
    std::vector<Page> pages_;
};
