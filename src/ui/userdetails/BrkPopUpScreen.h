/*
 * Declares the view of the brokerage tab, which holds its widgets as plain pointers and opens them
 * read-only through accessors. The widgets come into being on the first vBuilder with this tab
 * selected, not in the constructor, so until then the accessors return null. After that make is
 * not run again, and later rebuilds change the same widgets.
 */
#pragma once

#include <vector>

#include "ui/userdetails/BrkPopUpController.h"
#include "ui/widgets/BaseView.h"

// Forward declarations are enough for the pointers below; code that calls into these widgets has
// to include their own headers.
class CustomButton;
class CustomTextField;
class DropDownButton;
class GridFrame;
class QLabel;
class QPushButton;
class QStackedWidget;

// The Brk tab: the mode strip, the edit panel for a signed-in user who manages the viewed user, and
// the grid, the loading view (a load started by Clear) or "Brk data not found".
class BrkPopUpScreen : public BaseView<BrkPopUpController> {
public:
    explicit BrkPopUpScreen(QWidget* parent = nullptr);

    QWidget* content() const { return content_; }
    // Any index other than 0 gives the mode-1 button; there is no range check.
    QPushButton* modeButton(int index) const { return index == 0 ? mode0_ : mode1_; }
    QWidget* editPanel() const { return panel_; }
    DropDownButton* exchangeDropDown() const { return exchange_; }
    CustomButton* clearButton() const { return clear_; }
    CustomButton* updateButton() const { return update_; }
    CustomTextField* firstPriceField() const { return firstPrice_; }
    CustomTextField* secondPriceField() const { return secondPrice_; }
    QLabel* firstPriceLabel() const { return firstLabel_; }
    QLabel* secondPriceLabel() const { return secondLabel_; }
    GridFrame* grid() const { return grid_; }
    bool isBusyShown() const;
    bool isNotFoundShown() const;
    bool isGridShown() const;

protected:
    void vBuilder() override;

private:
    void make(BrkPopUpController& c);
    QPushButton* menuContent(int index);
    QWidget* UpdateBrkContent(BrkPopUpController& c);
    QWidget* mainContent(BrkPopUpController& c);

    // Also serves as the mark that make has run: vBuilder builds when it is null.
    QWidget* content_ = nullptr;
    QPushButton* mode0_ = nullptr;
    QPushButton* mode1_ = nullptr;
    QWidget* panel_ = nullptr;
    DropDownButton* exchange_ = nullptr;
    CustomButton* clear_ = nullptr;
    CustomButton* update_ = nullptr;
    CustomTextField* firstPrice_ = nullptr;
    CustomTextField* secondPrice_ = nullptr;
    QLabel* firstLabel_ = nullptr;
    QLabel* secondLabel_ = nullptr;
    // Holds spinner_, grid_ and notFound_ as its pages, of which one is shown at a time.
    QStackedWidget* stack_ = nullptr;
    QWidget* spinner_ = nullptr;
    QLabel* notFound_ = nullptr;
    GridFrame* grid_ = nullptr;
};
