#include "ui/marketwatch/ScriptDetailContent.h"

#include "model/NumText.h"

namespace scriptDetailContent {

namespace {

const QString zeroText = QStringLiteral("0");

DepthCard scriptDetailCard(const QString& head, const getScriptFromSocket::Depth::Levels& levels,
                           const std::optional<Num>& total) {
    DepthCard card{head, {}, plain(total, zeroText)};
    for (const getScriptFromSocket::Buy& level : levels)
        card.lines.push_back(
            {plain(level.price, zeroText), plain(level.orders, zeroText), plain(level.quantity, zeroText)});
    return card;
}

}  // namespace

QString plain(const std::optional<Num>& n, const QString& absent) { return n ? numText::asReceived(*n) : absent; }

Content of(const Quote& quote) {
    Content c;
    c.title = QStringLiteral("Market Picture (") + quote.symbol + QStringLiteral(")");
    c.isDown = quote.ch.toDouble() < 0;
    static const getScriptFromSocket::Depth::Levels noLevels;
    c.bid = scriptDetailCard(QStringLiteral("Bid"), quote.depth ? quote.depth->buy : noLevels, quote.tbq);
    c.offer = scriptDetailCard(QStringLiteral("Offer"), quote.depth ? quote.depth->sell : noLevels, quote.tsq);
    c.left = {
        {QStringLiteral("Lot Size"), plain(quote.ls, absentValue)},
        {QStringLiteral("LTP"), numText::asReceived(quote.ltp)},
        {QStringLiteral("Volume"), plain(quote.volume, absentValue)},
        // No average price reaches the terminal.
        {QStringLiteral("Avg. Price"), absentValue},
        {QStringLiteral("L. CRKT"), plain(quote.lc, absentValue)},
    };
    c.right = {
        {QStringLiteral("Open"), numText::asReceived(quote.open)},
        {QStringLiteral("High"), numText::asReceived(quote.high)},
        {QStringLiteral("Low"), numText::asReceived(quote.low)},
        {QStringLiteral("Close"), numText::asReceived(quote.close)},
        {QStringLiteral("U. CRKT"), plain(quote.uc, absentValue)},
    };
    return c;
}

}  // namespace scriptDetailContent
