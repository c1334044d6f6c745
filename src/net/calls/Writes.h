#pragma once

#include <vector>

#include "net/calls/CallKinds.h"

// Every write the program sends, declared once: its path, what it touches, its name and its success
// text. The calls of this folder send these and no write of their own.
namespace writes {

using callKinds::Call;

const Call& tradeCreate();
const Call& tradeUpdate();
const Call& manualTradeCreate();
const Call& manualTradeSuperAdminCreate();
const Call& tradeCancel();
const Call& tradeCancelAll();
const Call& tradeDelete();
const Call& rollOver();
const Call& squareOff();
const Call& userCreate();
const Call& userEdit();
const Call& userChangeStatus();
const Call& userLimit();
const Call& userLeverage();
const Call& userShift();
const Call& exchangeBrokerage();
const Call& symbolBrokerage();
const Call& quantitySettings();
const Call& tradeMargin();
const Call& addCredit();
const Call& watchAdd();
const Call& watchDelete();
const Call& priceAlert();
const Call& notificationSettings();
const Call& chatMessage();
const Call& changeOwnPassword();
const Call& changeUserPassword();

// All of the above, in that order.
const std::vector<Call>& all();

}  // namespace writes
