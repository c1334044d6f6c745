#pragma once

#include <QColor>
#include <QString>
#include <Qt>
#include <optional>

#include "model/getScriptFromSocket.h"
#include "ui/marketwatch/QuoteFields.h"
#include "ui/widgets/Assets.h"

// What each cell of the watch grid shows, as plain rules of the row's quote and the quote before it:
// the grid only draws what these return, and they are tested without widgets.
namespace watchCells {

using Quote = getScriptFromSocket::ScriptData;

// The columns the watch knows; a title it does not know is an empty cell.
enum class Kind {
    Arrow,
    Exchange,
    Symbol,
    Expiry,
    BuyQty,
    Tbq,
    BuyPrice,
    SellPrice,
    SellQty,
    Tsq,
    Ltp,
    NetChange,
    NetChangePercent,
    Open,
    High,
    Low,
    Close,
    StrikePrice,
    Lut,
    LowerCircuit,
    UpperCircuit,
    Other,
};
Kind kindOf(const QString& title);

struct Flags {
    // The settings' quote-stream switch: off, the two change columns show "0.00".
    bool isSocketConnect = false;
};

struct Cell {
    QString text;
    Qt::Alignment alignment = Qt::AlignRight | Qt::AlignVCenter;
    QString image;  // an image in place of the text, centred; empty when none
    std::optional<QColor> background;

    friend bool operator==(const Cell&, const Cell&) = default;
};

// A row whose removal from its tab is on its way is veiled grey, and says so on hover.
inline constexpr QRgb leavingRowVeil = 0xA0707070;
inline const QString leavingRowTip =
    QStringLiteral("Being removed from the tab: a request on this contract is on its way.");

inline const QString marketUpImage = assets::marketUp;
inline const QString marketDownImage = assets::marketDown;
inline constexpr QRgb fallColour = 0xFFFF0000;
inline constexpr QRgb riseColour = 0xFF2173FD;

// A row whose price is not live (the quote stream was lost, and no quote or snapshot of it came since
// it was back): its quote's cells are drawn in grey without their colours, and its tip gives the
// time of the price shown (notLiveGrey::onDark).
// Whether the column shows the quote (a price, a quantity or their time), rather than the contract.
bool showsQuote(Kind kind);
QString notLiveTip(const std::optional<DateTime>& priceTime);

// The name a SYMBOL cell shows for the quote: the contract's, from the first frame.
QString symbolText(const Quote& q);

// The cell of column `title` for the row's quote `q` against its previous quote `p`.
Cell cell(Kind kind, const Quote& q, const Quote& p, const Flags& flags);
inline Cell cell(const QString& title, const Quote& q, const Quote& p, const Flags& flags) {
    return cell(kindOf(title), q, p, flags);
}

// Below the previous value red, above it blue, equal none.
std::optional<QColor> colourRule(const Num& q, const Num& p);

// The quote fields a column's text, image or background is made of: a quote that changed none of
// them leaves the cell as it was.
quoteFields::Set fieldsOf(Kind kind);
// The fields whose cell colour follows the colour rule: such a cell may lose its colour on a quote
// that leaves the field as it was.
inline constexpr quoteFields::Set colouredFields = quoteFields::Bid | quoteFields::Ask | quoteFields::Ch |
                                                   quoteFields::Chp | quoteFields::Ltp | quoteFields::Tbq |
                                                   quoteFields::Tsq;

// Rows.
inline constexpr int blankRowHeight = 30;
inline constexpr double blankRowWidthShare = 0.965;
inline constexpr double cellExtraWidth = 5.2;
// A cell's text keeps this far from either side of its column.
inline constexpr int textInset = 10;
inline constexpr double defaultColumnWidth = 100;
inline constexpr QRgb selectedColour = 0x802173FD;  // 0xFF2173FD at 50 %
inline constexpr QRgb newLowColour = 0xFFFB7CD7;
inline constexpr QRgb newHighColour = 0xFF87CEEB;
inline constexpr QRgb cutRowColour = 0xFF9B9BAD;
inline constexpr QRgb gridLineColour = 0xFF9B9BAD;

// A symbol row's height for a font size: 7 to 18 px give 17 to 28, any other size 25.
int rowHeight(double fontSize);
// A symbol row's background, the first that holds: selected, new low, new high, the cut row; else none.
std::optional<QColor> rowBackground(const Quote& q, const Quote& p, bool isSelected, bool isCutRow);
// Whether the quote alone colours its row (a new low or a new high).
bool quoteColoursRow(const Quote& q, const Quote& p);
// A separator's band: blue while selected, else none.
std::optional<QColor> blankRowBackground(bool isSelected);

}  // namespace watchCells
