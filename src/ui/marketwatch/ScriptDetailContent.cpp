/*
 * Turns one quote into the texts the market picture draws, with no widgets involved. The entry
 * point builds the title, the direction, two depth cards and two columns of price lines in a
 * single pass. What is absent reads as "0" in the depth cards and as "--" in the price box.
 */
#include "ui/marketwatch/ScriptDetailContent.h"

#include "model/NumText.h"

namespace scriptDetailContent {

namespace {

const QString zeroText = QStringLiteral("0");

// A price as every view shows one.
QString scriptDetailPrice(const std::optional<Num>& n, const QString& absent) {
    return n ? numText::price(*n) : absent;
}

// The total is the figure the quote carries for that side, not a sum of the lines, so it can
// differ from what the shown levels add up to.
DepthCard scriptDetailCard(const QString& head, const getScriptFromSocket::Depth::Levels& levels,
                           const std::optional<Num>& total) {
    DepthCard card{head, {}, plain(total, zeroText)};
    for (const getScriptFromSocket::Buy& level : levels)
        card.lines.push_back(
            {scriptDetailPrice(level.price, zeroText), plain(level.orders, zeroText), plain(level.quantity, zeroText)});
    return card;
}

}  // namespace

QString plain(const std::optional<Num>& n, const QString& absent) { return n ? numText::asReceived(*n) : absent; }

Content of(const Quote& quote) {
    Content c;
    c.title = QStringLiteral("Market Picture (") + quote.symbol + QStringLiteral(")");
    // Only a change below 0 is down: -0.05 gives true, while 0 gives false and is drawn as up.
    c.isDown = quote.ch.toDouble() < 0;
    static const getScriptFromSocket::Depth::Levels noLevels;
    c.bid = scriptDetailCard(QStringLiteral("Bid"), quote.depth ? quote.depth->buy : noLevels, quote.tbq);
    c.offer = scriptDetailCard(QStringLiteral("Offer"), quote.depth ? quote.depth->sell : noLevels, quote.tsq);
    c.left = {
        {QStringLiteral("Lot Size"), plain(quote.ls, absentValue)},
        {QStringLiteral("LTP"), numText::price(quote.ltp)},
        {QStringLiteral("Volume"), plain(quote.volume, absentValue)},
        // No average price reaches the terminal.
        {QStringLiteral("Avg. Price"), absentValue},
        {QStringLiteral("L. CRKT"), scriptDetailPrice(quote.lc, absentValue)},
    };
    // Five lines, as on the left, so the two columns pair up row by row.
    c.right = {
        {QStringLiteral("Open"), numText::price(quote.open)},
        {QStringLiteral("High"), numText::price(quote.high)},
        {QStringLiteral("Low"), numText::price(quote.low)},
        {QStringLiteral("Close"), numText::price(quote.close)},
        {QStringLiteral("U. CRKT"), scriptDetailPrice(quote.uc, absentValue)},
    };
    return c;
}

}  // namespace scriptDetailContent
