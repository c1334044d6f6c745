#pragma once

#include <QPointer>
#include <QString>
#include <utility>
#include <vector>

#include "model/myTradeListModelClass.h"
#include "model/myUserListModelClass.h"
#include "ui/orders/TradeListController.h"
#include "ui/widgets/BaseView.h"

class CustomButton;
class QLabel;
class QVBoxLayout;

// The "Update Trade" window: the selected pending order read-only, with "Modify Order" and "Pending
// To Success". It follows the controller's selection live; with no order selected its values are
// empty and its buttons disabled.
namespace tradeInfo {

inline const QString title = QStringLiteral("Update Trade");
inline const QString pendingToSuccessQuestion = QStringLiteral("Are you sure you want to pending to success order?");

// The fourteen label and value rows of an order; empty values for none.
std::vector<std::pair<QString, QString>> rows(const myTradeListModelClass::TradeData* order);

struct Buttons {
    bool modify = false;
    bool pendingToSuccess = false;
};
Buttons buttons(const myUserListModelClass::UserData* profile);

}  // namespace tradeInfo

class TradeInfoPopUpScreen : public BaseView<TradeListController> {
public:
    static constexpr int windowWidth = 500;
    static constexpr double heightPercent = 71;
    static constexpr int buttonWidth = 180;
    static constexpr int buttonHeight = 40;

    explicit TradeInfoPopUpScreen(QWidget* parent = nullptr);

    CustomButton* modifyButton() const { return modify_; }
    CustomButton* pendingToSuccessButton() const { return pendingToSuccess_; }
    QLabel* valueAt(int row) const { return values_.at(static_cast<std::size_t>(row)); }
    QLabel* labelAt(int row) const { return labels_.at(static_cast<std::size_t>(row)); }
    QWidget* closeIcon() const { return closeIcon_; }

protected:
    void vBuilder() override;

private:
    void make(TradeListController& c);
    QWidget* headerViewContent();
    void showValues();

    std::vector<QLabel*> labels_;
    std::vector<QLabel*> values_;
    CustomButton* modify_ = nullptr;
    CustomButton* pendingToSuccess_ = nullptr;
    QWidget* closeIcon_ = nullptr;
};

namespace popUpFunctions {

// Shows the trade info window over the registered TradeListController, registering one when none
// is; a controller registered here goes when the last window showing it closes.
QWidget* showPendingTradeInfoPopup();
// Closes the open trade info windows.
void closePendingTradeInfoPopup();

}  // namespace popUpFunctions
