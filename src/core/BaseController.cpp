#include "core/BaseController.h"

#include "core/AppCore.h"

BaseController::BaseController(QObject* parent) : QObject(parent) {}

BaseController::~BaseController() = default;

AppCore& BaseController::core() const { return AppCore::current(); }
