#pragma once

class MarketWatchController;
class QWidget;

// The market watch's buy and sell window: the content the controller's adminBuySellPopupDialog shows
// in its floating frame. Built once; the controller's rebuilds refresh its captions and states.
namespace orderWindowView {

QWidget* build(MarketWatchController& controller, bool isBuy);

}  // namespace orderWindowView
