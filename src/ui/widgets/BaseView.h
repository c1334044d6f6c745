#pragma once

#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include <type_traits>

#include "core/AppCore.h"
#include "core/BaseController.h"

// Base of every screen view: widgets only, its state lives in the registered controller of type T.
// Each build looks the controller up again, so the view shows only while one is registered.
template <class T>
class BaseView : public QWidget {
    static_assert(std::is_base_of_v<BaseController, T>, "a view is built from a BaseController");

public:
    explicit BaseView(QWidget* parent = nullptr) : QWidget(parent) {}

    // The controller of type T in the registry; nullptr when none is registered.
    T* controller() const { return AppCore::exists() ? AppCore::current().registry().template find<T>() : nullptr; }

    // Builds the content from the registered controller and builds it again whenever that controller
    // asks; call once the view is made. Without a registered controller nothing is built.
    void build() {
        T* current = controller();
        if (!current) return;
        if (bound_.data() != current) {
            QObject::disconnect(rebuild_);
            rebuild_ = QObject::connect(current, &BaseController::rebuildRequested, this, [this] { build(); });
            bound_ = current;
        }
        vBuilder();
    }

protected:
    // Each screen builds its content here.
    virtual void vBuilder() = 0;

private:
    QPointer<BaseController> bound_;
    QMetaObject::Connection rebuild_;
};
