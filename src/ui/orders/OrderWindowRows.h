#pragma once

#include <QColor>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

#include "model/Observable.h"
#include "model/constantModelClass.h"
#include "ui/widgets/DropDownButton.h"

class CustomButton;
class CustomTextField;
class NumberInputWithIncrementDecrementOwn;
class QFrame;
class QLabel;
class QLayout;
class QVBoxLayout;

// The parts the two buy and sell windows (the market watch's and the net positions') build alike.
// Each window gives its own sizes and names; the names are the ones tests find the parts by.
namespace orderWindowRows {

using Type = constantModelClass::Type;

// The parts of the frame are named `prefix` followed by "Header", "Logo", "Title", "Close", "Line"
// and "Body".
struct FrameLook {
    QString prefix;
    int headerHeight;
    int logoSize;
    int titleFontSize;
    bool underline;  // a grey line under the header
};
struct Frame {
    QFrame* body;
    QVBoxLayout* rows;
};
// Lays out `window` as its header (logo, "Buy Order" or "Sell Order" in the side colour `side`, and
// the close icon, which runs `onClose`) over the body in the side colour with rounded bottom corners,
// whose column of rows is returned with it.
Frame frame(QWidget* window, const FrameLook& look, bool isBuy, const QColor& side, std::function<void()> onClose);

// A white caption, and a caption over its field.
QLabel* caption(const QString& text, const QString& name, int fontSize, QWidget* parent);
QWidget* labelled(QLabel* label, QWidget* field, QWidget* parent);

// Digits only; its border takes `focusBorder` while it has the focus.
CustomTextField* quantityField(Observable<QString>& text, int fontSize, const QColor& focusBorder,
                               std::function<void()> onChange, QSize size, QWidget* parent);
// Whole steps from 1 up; each step runs `onStepped`.
NumberInputWithIncrementDecrementOwn* lotStepper(Observable<QString>& text, std::function<void()> onStepped, QSize size,
                                                 QWidget* parent);
// Steps of 0.05 from the price the field holds.
NumberInputWithIncrementDecrementOwn* priceStepper(Observable<QString>& text, bool enabled, QSize size,
                                                   QWidget* parent);
// "Quantity" in white, or `invalidText` in the other side's colour.
void showQuantityCaption(QLabel* caption, bool valid, const QString& invalidText, const QColor& other);

// The look of a window's type drop-downs; focused, they take the other side's colour `other`.
DropDownStyle typeStyle(int width, int buttonHeight, int fontSize, const QString& hint, const QColor& other);

// A drop-down over the controller's `options` as they are when it opens; a pick rebuilds the window.
template <class Controller>
DropDownButton* typeDropDown(Controller& c, Observable<Type>& selection, std::vector<Type> Controller::*options,
                             DropDownStyle style) {
    QPointer<Controller> self(&c);
    return bindDropDown<Type>(
        selection, [self, options] { return self ? (*self).*options : std::vector<Type>(); },
        [](const Type& t) { return t.name.value_or(QString()); }, [](const Type& t) { return t.id.has_value(); },
        [self] {
            if (self) self->update();
        },
        style);
}

// Submit and Cancel side by side at the foot of `column`, both ringed in the other side's colour while
// focused; Submit is outlined in white on a `body` of its own blue.
struct Buttons {
    CustomButton* submit;
    CustomButton* cancel;
    QLayout* column;
};
Buttons submitCancel(const QColor& body, const QColor& other, QSize size, std::function<void()> onSubmit,
                     std::function<void()> onCancel, QWidget* parent);

// True for the order types whose Price box the user fills in: limit and stop loss.
bool needsPrice(const Type& type);
// The keyboard focus of a window just shown goes to its first field: the Price box when the order
// type needs a price, else the Quantity box. Their text is selected, so typing replaces it.
void focusFirstField(QWidget* quantity, QWidget* price, const Type& type);

// Raising the controller's submitFocus or cancelFocus asks for that button's focus.
template <class Controller>
void followButtonFocus(Controller& c, QWidget* window, QWidget* submit, QWidget* cancel) {
    // Only a window on show: one closed but not yet deleted would pull the focus back and forth.
    c.submitFocus.listen(window, [window, submit](bool on) {
        if (on && window->isVisible() && !submit->hasFocus()) submit->setFocus(Qt::OtherFocusReason);
    });
    c.cancelFocus.listen(window, [window, cancel](bool on) {
        if (on && window->isVisible() && !cancel->hasFocus()) cancel->setFocus(Qt::OtherFocusReason);
    });
}

}  // namespace orderWindowRows
