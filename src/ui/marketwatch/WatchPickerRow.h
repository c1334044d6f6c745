#pragma once

#include <QPointer>
#include <QWidget>

class DropDownButton;
class MarketWatchController;
class QHBoxLayout;

// The market watch's picker row: exchange, symbol and, while the chosen exchange trades options,
// expiry, CE/PE and strike drop-downs, left to right. At each rebuild of the controller it shows or
// hides the option drop-downs, swaps the symbol drop-down when the mode changed and redraws the rest in
// place, so an open menu stays open while its items change.
class WatchPickerRow : public QWidget {
    Q_OBJECT
public:
    explicit WatchPickerRow(MarketWatchController& controller, QWidget* parent = nullptr);

    DropDownButton* exchangeDropDown() const { return exchange_; }
    // A checklist on an ordinary exchange, a plain drop-down on an option one.
    QWidget* symbolDropDown() const { return symbol_; }
    DropDownButton* expiryDropDown() const { return expiry_; }
    DropDownButton* callPutDropDown() const { return callPut_; }
    DropDownButton* strikeDropDown() const { return strike_; }

    void rebuild();

private:
    MarketWatchController& controller_;
    QHBoxLayout* layout_ = nullptr;
    QPointer<DropDownButton> exchange_;
    QPointer<QWidget> symbol_;
    QPointer<DropDownButton> expiry_;
    QPointer<DropDownButton> callPut_;
    QPointer<DropDownButton> strike_;
    bool symbolForOptions_ = false;
    std::size_t exchangeCount_ = 0;
};
