#pragma once

#include <QString>

#include <functional>

#include "core/Toasts.h"

class QWidget;

namespace utilities {

// The Yes/No confirmation. It does not close itself: the actions close it (closeTopDialog) first.
// A click outside closes it and runs neither action. Returns the dialog's frame.
QWidget* showPermissionDialog(const QString& question, std::function<void()> onNo, std::function<void()> onYes);

// Closes the top-most pop-up, as the confirmation's actions do.
void closeTopDialog();

// The shared loading view: a spinning indicator, centred.
QWidget* displayIndicator(QWidget* parent = nullptr);

// The shared empty view: `message` centred in grey.
QWidget* dataNotFoundView(const QString& message, QWidget* parent = nullptr);

}  // namespace utilities
