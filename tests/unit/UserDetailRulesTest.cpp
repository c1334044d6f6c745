/*
 * Checks the rules behind the user detail windows: which menu a viewer gets, how the footer totals
 * are worked out and coloured, and how sharing values and position cells are written on screen and
 * in exports. The functions under test are called directly with records built here, so no window
 * is opened and no state passes between tests.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "core/AppColors.h"
#include "model/NumText.h"
#include "ui/orders/PositionCells.h"
#include "ui/userdetails/PositionPopUpCells.h"
#include "ui/userdetails/ShareDetailPopUpController.h"
#include "ui/userdetails/UserDetailsPopUpController.h"

namespace user_detail_rules_test {

using positionModelClass::positionListData;
using Footer = UserDetailsPopUpController::Footer;
using Piece = UserDetailsPopUpController::FooterPiece;

const QColor blue(0xFF2173FD);
const QColor red(0xFFFF0000);
const QColor black(Qt::black);

// The viewed role picks the menu, and for a client (4) the signed-in role picks between two forms:
// roles 1 and 2 also get Shift Master, Edit User and Change Password, roles 3 and 4 do not. A
// viewed 3 gets the master menu, and the other viewed roles listed, -1 included, fall back to the
// manager one.
TEST(UserDetailRulesTest, MenusByViewedRoleAndSignedInRole) {
    const QStringList manager{"Position", "Trades",        "Group Settings", "Quantity Settings", "Brk",
                              "Credit",   "User List",     "Rejection Log",  "Share Details",     "Pending Orders"};
    QStringList master = manager;
    // Index 9 is where Pending Orders stood, so the new entry goes before it and Pending Orders
    // stays last.
    master.insert(9, "Trade Margin");
    const QStringList clientForAdmins{"Position",     "Trades",       "Group Settings", "Quantity Settings",
                                      "Brk",          "Credit",       "Rejection Log",  "Shift Master",
                                      "Edit User",    "Change Password", "Trade Margin", "Pending Orders"};
    const QStringList clientForOthers{"Position", "Trades",        "Group Settings", "Quantity Settings", "Brk",
                                      "Credit",   "Rejection Log", "Trade Margin",   "Pending Orders"};
    struct Case {
        int viewed;
        int own;
        QStringList menu;
    };
    const Case cases[] = {
        {1, 1, manager},         {2, 1, manager},         {2, 2, manager},         {3, 1, master},
        {3, 2, master},          {3, 3, master},          {4, 1, clientForAdmins}, {4, 2, clientForAdmins},
        {4, 3, clientForOthers}, {4, 4, clientForOthers}, {5, 2, manager},         {-1, 3, manager},
    };
    for (const Case& c : cases) {
        const QStringList menu = UserDetailsPopUpController::menuFor(c.viewed, c.own);
        EXPECT_EQ(menu, c.menu) << "viewed " << c.viewed << " by " << c.own;
        // Callers select tabs by these places in every menu.
        EXPECT_EQ(menu.indexOf("Position"), 0);
        EXPECT_EQ(menu.indexOf("Trades"), 1);
        EXPECT_EQ(menu.indexOf("Quantity Settings"), 3);
        EXPECT_EQ(menu.indexOf("Brk"), 4);
        EXPECT_EQ(menu.indexOf("Credit"), 5);
    }
}

TEST(UserDetailRulesTest, TitleNamesTheUserAndTheRole) {
    // Only 2, 3 and 4 have labels of their own; 5 and -1 share the label of 1.
    const std::pair<int, const char*> cases[] = {{1, "Super Admin"}, {2, "Admin"}, {3, "Master"},
                                                 {4, "Client"},      {5, "Super Admin"}, {-1, "Super Admin"}};
    for (const auto& [role, label] : cases) EXPECT_EQ(UserDetailsPopUpController::roleLabel(role), label) << role;
}

// All four amounts differ, so a footer that mixes up two of them shows it.
myUserListModelClass::UserData footerProfile() {
    myUserListModelClass::UserData p;
    p.profitLoss = Num::integer(150);
    p.brokerageTotal = Num::integer(12);
    p.balance = Num::integer(500);
    p.credit = Num::integer(900);
    return p;
}

// For a client the brokerage is a cost: 150 - 12 - 25 = 113. For role 3 it is income: 150 + 12 -
// 25 = 137. Only the total changes with the role; the first line is the same for both.
TEST(UserDetailRulesTest, FooterOfAClientAndOfAMaster) {
    const Footer client = UserDetailsPopUpController::footerOf(footerProfile(), 4, -25);
    const std::vector<Piece> first{{"Release PL : ", black},
                                   {"150.00", blue},
                                   {"  | BK : 12.00 | BAL :  500.00 | CRD : 900.00 | M2M : ", black},
                                   {"-25.00", red}};
    EXPECT_EQ(client.first, first);
    EXPECT_EQ(client.second, (std::vector<Piece>{{"| Total P/L : ", black}, {"113.00", blue}}));
    // Every other role earns its brokerage.
    const Footer master = UserDetailsPopUpController::footerOf(footerProfile(), 3, -25);
    EXPECT_EQ(master.first, first);
    EXPECT_EQ(master.second, (std::vector<Piece>{{"| Total P/L : ", black}, {"137.00", blue}}));
}

TEST(UserDetailRulesTest, FooterCountsMissingAmountsAsZeroAndColoursBySign) {
    myUserListModelClass::UserData p;
    // The only amount set. Brokerage, balance and credit are missing and must print as 0.00, so
    // the total is this loss alone.
    p.profitLoss = Num::real(-10.005);
    const Footer f = UserDetailsPopUpController::footerOf(p, 4, 0.0);
    EXPECT_EQ(f.first.at(1).colour, red);
    EXPECT_EQ(f.first.at(2).text, "  | BK : 0.00 | BAL :  0.00 | CRD : 0.00 | M2M : ");
    // Zero is neither gain nor loss and stays black.
    EXPECT_EQ(f.first.at(3), (Piece{"0.00", black}));
    // Compared through the same formatter, because -10.005 has no exact binary form and its last
    // digit depends on how it is rounded.
    EXPECT_EQ(f.second.at(1).text, numText::fixed2(-10.005));
    EXPECT_EQ(f.second.at(1).colour, red);
}

TEST(UserDetailRulesTest, FooterGreysTheM2MAndItsTotalWhileAPriceIsNotLive) {
    // The last argument says whether the prices are live. The total turns grey along with the M2M
    // because it contains it, while the figures themselves, 113.00 included, are still worked out
    // as usual.
    const Footer f = UserDetailsPopUpController::footerOf(footerProfile(), 4, -25, false);
    EXPECT_EQ(f.first.at(1), (Piece{"150.00", blue})) << "the released P/L is no live price";
    EXPECT_EQ(f.first.at(3), (Piece{"-25.00", QColor::fromRgba(notLiveGrey::onLight)}));
    EXPECT_EQ(f.second.at(1), (Piece{"113.00", QColor::fromRgba(notLiveGrey::onLight)}));
}

TEST(UserDetailRulesTest, SharingValuesAsTheyArrived) {
    EXPECT_EQ(ShareDetailPopUpController::shareText(Num::integer(25)), "25%");
    EXPECT_EQ(ShareDetailPopUpController::shareText(Num::real(12.5)), "12.5%");
    // A whole number that arrived as a real keeps its ".0", unlike the integer 25 above.
    EXPECT_EQ(ShareDetailPopUpController::shareText(Num::real(30.0)), "30.0%");
    // A missing share gives an empty text, without a lone percent sign.
    EXPECT_EQ(ShareDetailPopUpController::shareText(std::nullopt), "");
}

// Lots (3, 1, 2) and units (300, 100.5, totalQuantity) differ, so a cell shows which of the two it
// read. The sign of totalQuantity makes the row long or short, and ask and bid are apart so that
// CMP tells which side was taken.
positionListData positionRow(const QString& exchange, double totalQuantity) {
    positionListData r;
    r.exchangeName = exchange;
    r.symbolTitle = QStringLiteral("GOLD 05FEB");
    r.buyQuantity = Num::integer(3);
    r.sellQuantity = Num::integer(1);
    r.quantity = Num::integer(2);
    r.buyTotalQuantity = Num::integer(300);
    r.sellTotalQuantity = Num::real(100.5);
    r.totalQuantity = Num::real(totalQuantity);
    r.price = Num::real(100.125);
    r.ask = Num::real(95.5);
    r.bid = Num::real(104);
    r.positionDays = Num::integer(3);
    r.m2m = Num::real(-12.345);
    return r;
}

// MCX and Ce/Pe rows show lots, whatever the case of the exchange name; the NSE row shows units.
TEST(UserDetailRulesTest, QuantityCellsShowLotsForMcxAndOptionsInAnyCase) {
    for (const QString& exchange : {QStringLiteral("MCX"), QStringLiteral("mcx"), QStringLiteral("Ce/Pe")}) {
        const positionListData r = positionRow(exchange, 200);
        EXPECT_EQ(positionPopUpCells::getDecimalText("BUY QTY", r), "3.00") << exchange.toStdString();
        EXPECT_EQ(positionPopUpCells::getDecimalText("SELL QTY", r), "1.00");
        EXPECT_EQ(positionPopUpCells::getDecimalText("NET QTY", r), "2.00");
    }
    const positionListData nse = positionRow("NSE", 200);
    EXPECT_EQ(positionPopUpCells::getDecimalText("BUY QTY", nse), "300.00");
    EXPECT_EQ(positionPopUpCells::getDecimalText("SELL QTY", nse), "100.50");
    EXPECT_EQ(positionPopUpCells::getDecimalText("NET QTY", nse), "200.00");
}

TEST(UserDetailRulesTest, CellsColoursAndAlignments) {
    // Not const, because a quote is attached further down.
    positionListData shortRow = positionRow("NSE", -5);
    EXPECT_EQ(positionPopUpCells::getDecimalText("NET A. P.", shortRow), "100.125") << "every decimal it came with";
    EXPECT_EQ(positionPopUpCells::getDecimalText("CMP", shortRow), "95.50") << "a short row shows its ask";
    EXPECT_EQ(positionPopUpCells::getDecimalText("CMP", positionRow("NSE", 0)), "104.00") << "quantity 0 is long";
    // Rounded to two decimals from -12.345, whereas the average price above keeps its three.
    EXPECT_EQ(positionPopUpCells::getDecimalText("M2M AMT", shortRow), "-12.35");
    EXPECT_EQ(positionPopUpCells::getDecimalText("Days", shortRow), "3");
    EXPECT_EQ(positionPopUpCells::getTextColor("BUY QTY", shortRow), blue);
    EXPECT_EQ(positionPopUpCells::getTextColor("SELL QTY", shortRow), red);
    EXPECT_EQ(positionPopUpCells::getTextColor("M2M AMT", shortRow), red);
    EXPECT_EQ(positionPopUpCells::getTextColor("NET QTY", shortRow), black);
    // CMP: blue only while the row's quote closed below its last price.
    EXPECT_EQ(positionPopUpCells::getTextColor("CMP", shortRow), red);
    // Until now the row had no quote, and CMP was red. With a close of 90 below a last price of 95
    // the same row turns blue.
    auto quote = std::make_shared<getScriptFromSocket::ScriptData>();
    quote->close = Num::real(90);
    quote->ltp = Num::real(95);
    shortRow.scriptData.set(quote);
    EXPECT_EQ(positionPopUpCells::getTextColor("CMP", shortRow), blue);
    // Prices have colours of their own: this blue is not the cells' blue, and zero gets a dark
    // grey instead of black.
    EXPECT_EQ(positionPopUpCells::getPriceColor(0.01), QColor(0xFF0000FF));
    EXPECT_EQ(positionPopUpCells::getPriceColor(-0.01), red);
    EXPECT_EQ(positionPopUpCells::getPriceColor(0.0), QColor(0xFF303535));
    EXPECT_EQ(positionPopUpCells::alignment("SYMBOL"), Qt::AlignLeft | Qt::AlignVCenter);
    EXPECT_EQ(positionPopUpCells::alignment("NET QTY"), Qt::AlignRight | Qt::AlignVCenter);
}

// The export differs from the screen: an MCX row gives units (300, not 3.00 lots), and bought and
// sold quantities are not padded to two decimals, though the net one is. Days keeps its column for
// a client, but its value stays empty even though the row holds 3.
TEST(UserDetailRulesTest, ExportsInUnitsWithDaysEmptyAndOnlyForAClient) {
    std::vector<tableColumnsModelClass::ColumnItem> layout;
    for (const char* title :
         {"EXCH", "SYMBOL", "BUY QTY", "SELL QTY", "NET QTY", "NET A. P.", "CMP", "M2M AMT", "Days"}) {
        tableColumnsModelClass::ColumnItem item;
        item.title = QString::fromLatin1(title);
        layout.push_back(item);
    }
    const QStringList forClient = positionPopUpCells::exportHeaders(layout, true);
    EXPECT_EQ(forClient.size(), 9);
    EXPECT_EQ(forClient.last(), "Days");
    const QStringList forOthers = positionPopUpCells::exportHeaders(layout, false);
    EXPECT_FALSE(forOthers.contains("Days"));
    // The headers chosen above decide the columns, so a line has as many entries as there are
    // headers, in the same order.
    const auto lines = positionPopUpCells::exportLines(forClient, {positionRow("MCX", -5)});
    // Stops the test here if there is no line, as front() on an empty list is undefined.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines.front(),
              (QStringList{"MCX", "GOLD 05FEB", "300", "100.5", "-5.00", "100.125", "95.50", "-12.35", ""}));
    EXPECT_TRUE(positionPopUpCells::exportLines(forClient, {}).isEmpty());
}

}  // namespace user_detail_rules_test
