#pragma once

#include <QPoint>

class PendingOrderListController;
class QWidget;

// The row menu of a pending-order list ("Modify Order", "Cancel Order", "Cancel All Order", as the
// own profile allows), laid over `window` at `position`; nullptr when the profile allows no entry. An
// entry the registry of writes would refuse (its order busy) looks busy and tells why on hover and press.
namespace pendingOrderRowMenu {

QWidget* make(PendingOrderListController* c, QWidget* window, QPoint position);

}  // namespace pendingOrderRowMenu
