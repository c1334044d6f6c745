#pragma once

#include "ui/marketwatch/FontChangeController.h"
#include "ui/widgets/BaseView.h"

class QListWidget;

// The font window: families, styles and sizes side by side, "Apply" and "Cancel" below.
class FontChangeScreen : public BaseView<FontChangeController> {
public:
    static constexpr int rowHeight = 30;

    explicit FontChangeScreen(QWidget* parent = nullptr);

    QListWidget* familyList() const { return families_; }
    QListWidget* styleList() const { return styles_; }
    QListWidget* sizeList() const { return sizes_; }

protected:
    void vBuilder() override;

private:
    QWidget* mainContent();
    void closeWindow();

    QListWidget* families_ = nullptr;
    QListWidget* styles_ = nullptr;
    QListWidget* sizes_ = nullptr;
};
