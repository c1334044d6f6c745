/*
 * Keeps the newest IP-trade alert and counts those received.
 */
#include "ui/userdetails/IPTradeAlertPopUpController.h"

void IPTradeAlertPopUpController::takeAlert(Alert taken) {
    alert = std::move(taken);
    ++alertCount;
}
