#pragma once

#include <QColor>
#include <QFrame>
#include <QString>
#include <functional>
#include <optional>

#include "model/Num.h"

// What the two trade alert windows share: their openers (the event channel's) and the pieces of their
// views.
namespace tradeAlertWindows {

inline constexpr int lineHeight = 38;
inline constexpr int userLineHeight = 40;
inline constexpr int ipAlertHeight = 500;
inline constexpr int tradeDetailsHeight = 235;
inline constexpr int ipAlertBodyHeight = 300;
inline constexpr int tradeDetailsBodyHeight = 190;

// A detail line's background by its index: even light, odd darker.
QColor lineColour(int index);
// The body's background (the theme's light row colour) with its top corners rounded.
QString bodyStyle();
// A quantity as it came, in plain decimal form; empty when absent.
QString quantityText(const std::optional<Num>& quantity);
QString quantityText(const std::optional<std::int64_t>& quantity);

// The white title bar: logo, the title in blue and the red close icon, which runs `close`.
QWidget* headerViewContent(const QString& title, std::function<void()> close, QWidget* parent);

// One detail line, 38 high: the label at the left, the value at the right; with `onTap` the value is
// underlined and the whole line takes the tap.
class SheetLine : public QFrame {
    Q_OBJECT
public:
    SheetLine(const QString& label, const QString& value, int index, std::function<void()> onTap = {},
              QWidget* parent = nullptr);
    int index() const { return index_; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int index_;
    std::function<void()> onTap_;
};

}  // namespace tradeAlertWindows

namespace popUpFunctions {
// Registers the window's controller unless one is, and shows a new window over a clear barrier that an
// outside tap does not close. The window takes the alert the controller receives next.
void showIPTradeAlertPopUp();
void showSuperAdminTradePopUp();
}  // namespace popUpFunctions
