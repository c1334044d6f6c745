#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>
#include <utility>
#include <vector>

#include "model/myTradeListModelClass.h"
#include "model/myUserListModelClass.h"
#include "ui/orders/PendingOrderListController.h"

class CustomButton;
class QLabel;
class QVBoxLayout;

// The "Update Trade" window: the selected pending order of the list that opened it, read-only, with
// "Modify Order" and "Pending To Success" acting through that list. It follows the list's selection
// live; with no order selected its values are empty and its buttons disabled, and when the selected
// order left the list it says the order is no longer pending over that order as it last was.
namespace tradeInfo {

inline const QString title = QStringLiteral("Update Trade");
inline const QString pendingToSuccessQuestion = QStringLiteral("Are you sure you want to pending to success order?");
// Under the order's line: Pending To Success executes it at the market price of the moment.
inline const QString atMarketNote = QStringLiteral("It executes at the market price.");
inline const QString noLongerPending = QStringLiteral("This order is no longer pending.");

// The fourteen label and value rows of an order; empty values for none.
std::vector<std::pair<QString, QString>> rows(const myTradeListModelClass::TradeData* order);

struct Buttons {
    bool modify = false;
    bool pendingToSuccess = false;
};
Buttons buttons(const myUserListModelClass::UserData* profile);

}  // namespace tradeInfo

class TradeInfoPopUpScreen : public QWidget {
public:
    static constexpr int windowWidth = 500;
    static constexpr double heightPercent = 71;
    static constexpr int buttonWidth = 180;
    static constexpr int buttonHeight = 40;

    explicit TradeInfoPopUpScreen(PendingOrderListController& controller, QWidget* parent = nullptr);

    // The list whose order this window shows; nullptr once it is gone.
    PendingOrderListController* controller() const { return controller_; }
    void build();

    CustomButton* modifyButton() const { return modify_; }
    CustomButton* pendingToSuccessButton() const { return pendingToSuccess_; }
    QLabel* valueAt(int row) const { return values_.at(static_cast<std::size_t>(row)); }
    QLabel* labelAt(int row) const { return labels_.at(static_cast<std::size_t>(row)); }
    QWidget* closeIcon() const { return closeIcon_; }
    // The line that says the order shown left the list.
    QLabel* goneNote() const { return gone_; }

private:
    void make(PendingOrderListController& c);
    QWidget* headerViewContent();
    void showValues();

    std::vector<QLabel*> labels_;
    std::vector<QLabel*> values_;
    CustomButton* modify_ = nullptr;
    CustomButton* pendingToSuccess_ = nullptr;
    QWidget* closeIcon_ = nullptr;
    QLabel* gone_ = nullptr;
    // The order whose values are shown; none while they are empty.
    std::optional<qint64> shownOrder_;
    QPointer<PendingOrderListController> controller_;
};

namespace popUpFunctions {

// Shows the trade info window over the registered TradeListController, registering one when none
// is; a controller registered here goes when the last window showing it closes.
QWidget* showPendingTradeInfoPopup();
// Shows the trade info window over `list`: its selected order, its last-price log and its actions.
QWidget* showPendingTradeInfoPopup(PendingOrderListController& list);
// Closes the open trade info windows.
void closePendingTradeInfoPopup();

}  // namespace popUpFunctions
