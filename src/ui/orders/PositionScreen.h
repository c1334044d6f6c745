#pragma once

#include <QString>
#include <functional>

#include "core/OncePerTurn.h"
#include "model/Observable.h"
#include "model/userRoleListModelClass.h"
#include "ui/orders/PositionController.h"
#include "ui/widgets/BaseView.h"

class CustomButton;
class DropDownButton;
class GridFrame;
class PositionTotalsRow;
class QLabel;
class QStackedWidget;
class RecordCountStrip;
class ReportFilterPanel;

// The "Net Position" window's content: the record strip, the filter panel, and the main area with
// the loading view, the grid or "Positions not found", the totals row, the summary strip of the own
// balances (with "Square Off" and "Roll Over" while the check boxes show) and the grey bottom bar.
class PositionScreen : public BaseView<PositionController> {
public:
    explicit PositionScreen(QWidget* parent = nullptr);
    ~PositionScreen() override;

    // "Roll Type:": the controller's roles by name, 150 wide with a 150-high menu and no hint.
    static DropDownButton* userTypeDropDown(PositionController& c,
                                            Observable<userRoleListModelClass::userRoleListData>& selection,
                                            std::function<void()> onChange);

    GridFrame* grid() const { return grid_; }
    PositionTotalsRow* totalsRow() const { return totals_; }
    ReportFilterPanel* filterPanel() const { return filter_; }
    RecordCountStrip* recordStrip() const { return strip_; }
    CustomButton* applyButton() const { return apply_; }
    CustomButton* clearButton() const { return clear_; }
    CustomButton* squareOffButton() const { return squareOff_; }
    CustomButton* rollOverButton() const { return rollOver_; }
    QWidget* summaryStrip() const { return summary_; }
    // The summary strip's line as shown: each label followed by its value.
    QStringList summaryTexts() const;
    bool isBusyShown() const;
    bool isGridShown() const;
    bool isNotFoundShown() const;

protected:
    void vBuilder() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void make(PositionController& c);
    void filterContent(PositionController& c);
    QWidget* mainContent(PositionController& c);
    void totalContentRow();
    void userDetailContent();

    RecordCountStrip* strip_ = nullptr;
    ReportFilterPanel* filter_ = nullptr;
    CustomButton* apply_ = nullptr;
    CustomButton* clear_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    QWidget* spinner_ = nullptr;
    QWidget* notFound_ = nullptr;
    GridFrame* grid_ = nullptr;
    PositionTotalsRow* totals_ = nullptr;
    QWidget* summary_ = nullptr;
    CustomButton* squareOff_ = nullptr;
    CustomButton* rollOver_ = nullptr;
    std::vector<std::pair<QLabel*, QLabel*>> summaryItems_;
    QWidget* bottom_ = nullptr;
    // Only texts on the screen: refreshed no more often than it is painted.
    OncePerTurn totalsSoon_{OncePerTurn::frameMs, nullptr};
};
