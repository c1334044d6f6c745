#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "core/BaseController.h"

// Process-wide controllers keyed by their type. Registering a type that is already held keeps the
// existing controller; a lazy registration creates the controller at its first find.
class ControllerRegistry {
public:
    using Factory = std::function<std::unique_ptr<BaseController>()>;

    ControllerRegistry() = default;
    ControllerRegistry(const ControllerRegistry&) = delete;
    ControllerRegistry& operator=(const ControllerRegistry&) = delete;
    ~ControllerRegistry();

    // Returns the controller now registered for T: the given one (its onInit has run) or, when T was
    // already registered, the existing one (the given one is dropped and never initialised).
    template <class T>
    T* put(std::unique_ptr<T> controller) {
        return static_cast<T*>(putEntry(typeid(T), std::move(controller)));
    }

    // True when newly registered; false when T was already registered (the factory is dropped).
    template <class T>
    bool lazyPut(std::function<std::unique_ptr<T>()> factory) {
        return lazyPutEntry(typeid(T), [f = std::move(factory)]() -> std::unique_ptr<BaseController> { return f(); });
    }

    // The registered controller, created now if it was registered lazily; nullptr when none.
    template <class T>
    T* find() {
        return static_cast<T*>(findEntry(typeid(T)));
    }

    template <class T>
    bool isRegistered() const {
        return entries_.count(typeid(T)) != 0;
    }

    // Runs the controller's onClose (when it was created) and deletes it; false when none was registered.
    template <class T>
    bool remove() {
        return removeType(typeid(T));
    }

    // put for a type known at run time: `controller` must be of that type.
    BaseController* putType(std::type_index type, std::unique_ptr<BaseController> controller) {
        return putEntry(type, std::move(controller));
    }
    bool removeType(std::type_index type);
    BaseController* findType(std::type_index type) { return findEntry(type); }
    bool isRegisteredType(std::type_index type) const { return entries_.count(type) != 0; }
    void clear();

    // Changes whenever what isRegistered or find would answer may change: a registration, a lazy
    // controller created, a removal, a clear. Answers kept from the same generation still hold.
    std::uint64_t generation() const { return generation_; }

private:
    struct Entry {
        std::unique_ptr<BaseController> instance;
        Factory factory;
    };

    BaseController* putEntry(std::type_index type, std::unique_ptr<BaseController> controller);
    bool lazyPutEntry(std::type_index type, Factory factory);
    BaseController* findEntry(std::type_index type);

    std::unordered_map<std::type_index, Entry> entries_;
    std::uint64_t generation_ = 0;
};
