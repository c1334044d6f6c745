#pragma once

#include <QObject>

class AppCore;

// Base of every screen controller: owns a screen's state and server calls, never widgets.
// Lives exactly as long as its registration in the ControllerRegistry.
class BaseController : public QObject {
    Q_OBJECT
public:
    explicit BaseController(QObject* parent = nullptr);
    ~BaseController() override;

    // Runs once, right after the registry first holds this controller.
    virtual void onInit() {}
    // Runs once, when the registry removes this controller.
    virtual void onClose() {}

protected:
    AppCore& core() const;
};
