#include "core/ControllerRegistry.h"

ControllerRegistry::~ControllerRegistry() { clear(); }

BaseController* ControllerRegistry::putEntry(std::type_index type, std::unique_ptr<BaseController> controller) {
    if (auto it = entries_.find(type); it != entries_.end()) {
        // A lazy entry not yet created counts as registered too: create that one, drop the new one.
        return findEntry(type);
    }
    BaseController* raw = controller.get();
    entries_[type].instance = std::move(controller);
    ++generation_;
    raw->onInit();
    return raw;
}

bool ControllerRegistry::lazyPutEntry(std::type_index type, Factory factory) {
    if (entries_.count(type)) return false;
    entries_[type].factory = std::move(factory);
    ++generation_;
    return true;
}

BaseController* ControllerRegistry::findEntry(std::type_index type) {
    auto it = entries_.find(type);
    if (it == entries_.end()) return nullptr;
    if (!it->second.instance && it->second.factory) {
        auto factory = std::move(it->second.factory);
        it->second.factory = nullptr;
        // The factory may register other controllers, so look the entry up again afterwards.
        std::unique_ptr<BaseController> created = factory();
        BaseController* raw = created.get();
        it = entries_.find(type);
        if (it == entries_.end() || !raw) return nullptr;
        it->second.instance = std::move(created);
        ++generation_;
        raw->onInit();
        return raw;
    }
    return it->second.instance.get();
}

bool ControllerRegistry::removeType(std::type_index type) {
    auto it = entries_.find(type);
    if (it == entries_.end()) return false;
    std::unique_ptr<BaseController> instance = std::move(it->second.instance);
    entries_.erase(it);
    ++generation_;
    if (instance) {
        instance->onClose();
        // The controller may be the one asking for its own removal: delete it once control returns.
        instance.release()->deleteLater();
    }
    return true;
}

void ControllerRegistry::clear() {
    std::vector<std::type_index> types;
    types.reserve(entries_.size());
    for (const auto& [type, entry] : entries_) types.push_back(type);
    for (const auto& type : types) {
        auto it = entries_.find(type);
        if (it == entries_.end()) continue;
        std::unique_ptr<BaseController> instance = std::move(it->second.instance);
        entries_.erase(it);
        ++generation_;
        if (instance) instance->onClose();
    }
}
