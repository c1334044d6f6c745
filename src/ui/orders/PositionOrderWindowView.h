#pragma once

class PositionController;
class QWidget;

// The position order window's content: what PositionController::buySellPopupDialog shows in its
// floating frame. Built once; the controller's rebuilds refresh its captions and states.
namespace positionOrderWindowView {

inline constexpr int width = 890;

QWidget* build(PositionController& controller, bool isBuy);

}  // namespace positionOrderWindowView
