#pragma once

#include <QString>

#include <functional>

#include "core/Toasts.h"

class QWidget;

namespace utilities {

// The Yes/No confirmation. Either answer closes it (and nothing beneath it), then runs that answer's
// action once; the actions never close it themselves. A click outside closes it and runs neither
// action. Returns the dialog's frame.
QWidget* showPermissionDialog(const QString& question, std::function<void()> onNo, std::function<void()> onYes);
// The same with `detail` on a line under the question: the record "Yes" acts on, or what it leaves out.
QWidget* showPermissionDialog(const QString& question, const QString& detail, std::function<void()> onNo,
                              std::function<void()> onYes);

// The shared loading view: a spinning indicator, centred.
QWidget* displayIndicator(QWidget* parent = nullptr);

// The shared empty view: `message` centred in grey.
QWidget* dataNotFoundView(const QString& message, QWidget* parent = nullptr);

}  // namespace utilities
