#pragma once

#include <QColor>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace utilities {

struct WarningToastOptions {
    bool isFromTop = false;
    std::function<void()> onTap;
};

struct ErrorToastOptions {
    bool isFromTop = false;
};

struct SuccessToastOptions {
    std::optional<QColor> bgColor;
    bool isFromTop = false;
};

// Toasts show one at a time in the order asked, for 3 s each; nothing shows while toasts are muted.
void showWarningToast(const QString& message, WarningToastOptions options = {});
void showErrorToast(const QString& message, ErrorToastOptions options = {});
void showSuccessToast(const QString& message, SuccessToastOptions options = {});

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
