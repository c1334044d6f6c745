#pragma once

#include <QString>

#include <functional>
#include <vector>

#include "core/Router.h"

class AppCore;
class AppWindow;
class QWidget;

// The routes: each with the binding that registers its controllers and the screen it shows.
struct Page {
    QString name;
    Router::Binding binding;
    std::function<QWidget*(AppCore&)> screen;
    std::function<void(AppWindow&)> sizeWindow;
};

namespace Pages {
std::vector<Page> pages();
}
