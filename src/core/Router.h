#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

#include "core/ControllerRegistry.h"

// What a route's binding may do: register controllers that belong to the route.
class RouteScope {
public:
    explicit RouteScope(ControllerRegistry& registry) : registry_(registry) {}

    template <class T>
    void put(std::unique_ptr<T> controller) {
        const bool fresh = !registry_.isRegistered<T>();
        registry_.put<T>(std::move(controller));
        if (fresh) owned_.push_back(typeid(T));
    }

    template <class T>
    void lazyPut(std::function<std::unique_ptr<T>()> factory) {
        if (registry_.lazyPut<T>(std::move(factory))) owned_.push_back(typeid(T));
    }

    const std::vector<std::type_index>& owned() const { return owned_; }

private:
    ControllerRegistry& registry_;
    std::vector<std::type_index> owned_;
};

// Named routes over one window: showing a route removes the controllers the previous route's binding
// registered, runs the new binding, then asks the window to show the route's screen.
class Router : public QObject {
    Q_OBJECT
public:
    using Binding = std::function<void(RouteScope&)>;

    explicit Router(ControllerRegistry& registry, QObject* parent = nullptr);

    void addRoute(const QString& name, Binding binding);
    bool hasRoute(const QString& name) const;

    // Shows the route alone (nothing to go back to). False for an unknown route.
    bool offAllNamed(const QString& name);

    QString currentRoute() const { return current_; }

signals:
    // Before the previous route's controllers go: the window drops the old screen here.
    void routeLeaving(const QString& name);
    // After the new route's binding ran: the window builds the new screen here.
    void routeChanged(const QString& name);

private:
    struct Route {
        QString name;
        Binding binding;
    };

    ControllerRegistry& registry_;
    std::vector<Route> routes_;
    QString current_;
    std::vector<std::type_index> currentOwned_;
};
