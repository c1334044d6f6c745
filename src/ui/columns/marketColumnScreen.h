#pragma once

#include "ui/columns/MarketColumnController.h"
#include "ui/widgets/BaseView.h"

class QVBoxLayout;

// The column chooser's view: title bar "Market", one row per column (drag handle, title, check box),
// "Save" and "Cancel" below.
class marketColumnScreen : public BaseView<MarketColumnController> {
public:
    static constexpr int rowHeight = 36;

    explicit marketColumnScreen(QWidget* parent = nullptr);

    // The list's rows, in order.
    QWidget* rowsBox() const { return rows_; }
    // The drop index of a point of the list (in its coordinates): how many rows stand above it,
    // counted with the dragged row still in place.
    int dropIndexAt(int y) const;

protected:
    void vBuilder() override;

private:
    QWidget* columnContent(int index);
    // Puts the title and tick of the column of row `index` on `row`.
    void showColumn(QWidget* row, int index);
    void closeWindow();

    QWidget* rows_ = nullptr;
    QVBoxLayout* rowsLayout_ = nullptr;
};
