/*
 * Switches routes in a fixed order: announce the leaving one, delete its controllers, run the new
 * binding, announce the new route.
 */
#include "core/Router.h"

#include <algorithm>

Router::Router(ControllerRegistry& registry, QObject* parent) : QObject(parent), registry_(registry) {}

void Router::addRoute(const QString& name, Binding binding) {
    routes_.push_back({name, std::move(binding)});
}

bool Router::hasRoute(const QString& name) const {
    return std::any_of(routes_.begin(), routes_.end(), [&](const Route& r) { return r.name == name; });
}

bool Router::offAllNamed(const QString& name) {
    auto it = std::find_if(routes_.begin(), routes_.end(), [&](const Route& r) { return r.name == name; });
    if (it == routes_.end()) return false;
    // Copied, since a slot or binding that calls addRoute may reallocate routes_ and leave the
    // iterator dangling.
    const Binding binding = it->binding;

    if (!current_.isEmpty()) emit routeLeaving(current_);
    const auto leaving = std::move(currentOwned_);
    currentOwned_.clear();
    // Last registered goes first, so a controller is removed before the ones registered ahead of
    // it.
    for (auto type = leaving.rbegin(); type != leaving.rend(); ++type) registry_.removeType(*type);

    current_ = name;
    RouteScope scope(registry_);
    if (binding) binding(scope);
    currentOwned_ = scope.owned();
    emit routeChanged(name);
    return true;
}
