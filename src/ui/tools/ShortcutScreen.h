#pragma once

#include <QString>
#include <vector>

#include "core/BaseController.h"
#include "ui/marketwatch/ScrollPosition.h"
#include "ui/widgets/BaseView.h"

// The shortcut window's state: only the list's scroll position.
class ShortcutController : public BaseController {
    Q_OBJECT
public:
    ScrollPosition scrollController;

    void onInit() override;
};

// Tools > "Shortcuts": the program's keys as a fixed table of texts.
class ShortcutScreen : public BaseView<ShortcutController> {
    Q_OBJECT
public:
    static inline const QString title = QStringLiteral("Shortcuts");
    static constexpr int windowWidth = 400;
    static constexpr int windowHeight = 500;
    static constexpr int rowHeight = 38;

    struct Shortcut {
        QString name;
        QString key;
    };
    // The rows, in order; text only, not read from the key handling.
    static const std::vector<Shortcut>& shortcuts();

    explicit ShortcutScreen(QWidget* parent = nullptr);

    // One row: the name at the left, the key at the right, shaded by its 0-based index.
    QWidget* sheetList(const QString& name, const QString& key, int index);

protected:
    void vBuilder() override;
};

namespace popUpFunctions {
// A new ShortcutController and the shortcut window, 400 x 500, closed by a tap outside it.
void showAppShortcutPopup();
}  // namespace popUpFunctions
