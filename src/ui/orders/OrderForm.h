#pragma once

#include <QString>
#include <optional>

#include "model/Num.h"

// The quantity and lot coupling and the input checks shared by every order form (the market watch's
// order window, the modify window, the position order window and the manual order window). Each
// window picks its switches in a `Rules` value; the helpers hold no state.
namespace orderForm {

inline const QString enterQuantity = QStringLiteral("Please Enter Quantity.");
inline const QString validQuantity = QStringLiteral("Please Enter valid Quantity.");
inline const QString enterPrice = QStringLiteral("Please Enter Price.");

// Where a form takes the lot size for each rule: the live quote's `ls` or the contract record's
// lotSize. Both are handed in; the rules say which one each step reads.
enum class LotSource { Quote, Record };

// How the quantity a lot change gives is written.
enum class QuantityText {
    Whole,  // lots x lot size rounded to whole units, no decimals
    Plain,  // the product in its plain form: digits when both numbers are integers, else a decimal
};

struct Rules {
    bool zeroLotBecomesOne = true;
    LotSource quantityEditLotSize = LotSource::Quote;
    LotSource lotChangeLotSize = LotSource::Quote;
    // A lot change rewrites the quantity only when lots / lot size is whole, or when the quantity is
    // valid and the lot text is whole; otherwise on every change.
    bool onlyWholeLots = true;
    QuantityText quantityText = QuantityText::Whole;
};

// The market watch's order window: the quote's `ls` throughout.
Rules watchRules();
// The pending-order modify window: the row's lotSize, and every lot change rewrites the quantity in
// its plain form.
Rules modifyRules();
// The position order window: its quantity edits divide by the row's lotSize, its lot changes multiply
// by the quote's `ls`, and a "0" lot stays.
Rules positionRules();
// The manual order window: the chosen symbol's lotSize throughout.
Rules manualRules();

struct LotSizes {
    std::optional<Num> quote;   // the live quote's `ls`
    std::optional<Num> record;  // the contract's lotSize

    std::optional<Num> pick(LotSource source) const { return source == LotSource::Quote ? quote : record; }
};

// A lot size that can divide: none for a zero, negative or absent one.
std::optional<double> usableLotSize(const std::optional<Num>& lotSize);

// What an edit of the Quantity box changes: the Lot text (none keeps it) and whether the quantity
// is a whole number of lots. Absent when nothing changes (an empty box or a text that is no number).
struct QuantityOutcome {
    std::optional<QString> lots;
    bool isValidQty = false;
};
std::optional<QuantityOutcome> quantityEdited(const QString& quantity, const Rules& rules, const LotSizes& sizes,
                                              bool oddLots);

// What a change of the Lot text changes. `lots` is the text to put back instead ("0" -> "1"), when the
// rules rewrite it; `quantity` the new Quantity text, none to leave it.
struct LotOutcome {
    std::optional<QString> lots;
    std::optional<QString> quantity;
};
LotOutcome lotsChanged(const QString& lots, const Rules& rules, const LotSizes& sizes, bool isValidQty,
                       bool quantityHasFocus);

// The lot count an order carries, from the Quantity and Lot texts at Submit: quantity / lot size, exact
// for a symbol with odd lots, else whole. None when the quantity is empty, no number or 0, when the lot
// size cannot divide, when the quantity is not a whole number of lots of a symbol without odd lots,
// or when the Lot text does not show that count (to two decimals with odd lots).
std::optional<double> lotCount(const QString& quantity, const QString& lots, const std::optional<Num>& lotSize,
                               bool oddLots);

// The three input checks in their order; none when all pass. `hasLotCount` is whether lotCount found
// one: without it the quantity is refused as invalid, like one the Quantity box marked.
std::optional<QString> inputError(const QString& quantity, bool isValidQty, bool hasLotCount, const QString& price);

// The number a box holds, none when it holds none.
std::optional<double> numberIn(const QString& text);

}  // namespace orderForm
