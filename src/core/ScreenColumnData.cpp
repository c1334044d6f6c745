/*
 * Builds the default columns of the grid screens for one role and merges a screen's defaults with
 * the columns kept in the database. Compact rows pass through a builder that drops what the role
 * may not see and derives column ids and widths. The merge takes one screen from that table,
 * deletes stored rows that match no default, adds defaults that are not stored and leaves the
 * caller's list sorted by position. A stored row that still matches keeps its own width, position
 * and selection, so changing those defaults affects only columns not stored yet.
 */
#include "core/ScreenColumnData.h"

#include <algorithm>
#include <initializer_list>

#include "core/AppCore.h"
#include "core/ColumnKinds.h"
#include "core/ScreenIds.h"
#include "model/myUserListModelClass.h"

namespace screenColumnData {

namespace {

// Which roles of the signed-in user a default column is shown to.
enum class Roles { all, notClient, superAdminOnly, notSuperAdmin, superAdminAndMasterOnly };

// How a screen numbers its columns in their column ids, unless a column says otherwise.
enum class Numbering { position, positionMinusOne };

// Can serve as a mark because no row below sets a negative number.
constexpr int kRule = -1;          // the column's number follows its screen's numbering
// Compared with == further down, which is exact because an unset field holds this very constant.
constexpr double kSameWidth = -1;  // the updated width equals the width

// One default column in short form. A plain row gives only title, width and position. The
// initialisers are positional, so a row that sets a later field has to fill those before it, which
// is why kRule, all and kSameWidth are spelled out in some rows.
struct Def {
    const char* title;
    double width;
    int position;
    int number = kRule;
    Roles roles = Roles::all;
    double updatedWidth = kSameWidth;
    int isSelected = 1;
};

constexpr int unselected = 0;  // a market-watch column the user has to choose first
constexpr Roles all = Roles::all;
constexpr Roles notClient = Roles::notClient;
constexpr Roles superAdminOnly = Roles::superAdminOnly;
constexpr Roles notSuperAdmin = Roles::notSuperAdmin;
constexpr Roles superAdminAndMasterOnly = Roles::superAdminAndMasterOnly;
constexpr Numbering byPosition = Numbering::position;
constexpr Numbering byPositionMinusOne = Numbering::positionMinusOne;

// A role that is absent matches no role id.
bool isRole(const std::optional<Num>& role, double id) { return role && role->toDouble() == id; }

// An absent role passes the two "not" tests, so it is shown the columns of all, notClient and
// notSuperAdmin, but not those of superAdminOnly or superAdminAndMasterOnly.
bool isShownTo(Roles roles, const std::optional<Num>& role) {
    switch (roles) {
        case Roles::all:
            return true;
        case Roles::notClient:
            return !isRole(role, 4);
        case Roles::superAdminOnly:
            return isRole(role, 1);
        case Roles::notSuperAdmin:
            return !isRole(role, 1);
        case Roles::superAdminAndMasterOnly:
            return isRole(role, 1) || isRole(role, 3);
    }
    // Reached only with a value outside the enum. As the switch has no default label, a compiler
    // can warn when a new Roles value lacks a case.
    return false;
}

// Collects the screens in the order of the screen() calls, all filtered by the one role given at
// construction. take() moves the table out, so it comes last and once.
class TableBuilder {
public:
    explicit TableBuilder(const std::optional<Num>& role) : role_(role) {}

    void screen(int screenId, const QString& title, Numbering numbering, std::initializer_list<Def> defs) {
        ScreenEntry entry{screenId, title, {}};
        entry.columns.reserve(defs.size());
        for (const Def& d : defs) {
            // Position and number come from the row itself, not from a running count, so leaving a
            // column out does not shift the ids of the others.
            if (!isShownTo(d.roles, role_)) continue;
            // A number set in the row wins over the screen's rule. Position 1 gives number 1 under
            // byPosition and 0 under byPositionMinusOne.
            const int number = d.number != kRule                  ? d.number
                               : numbering == Numbering::position ? d.position
                                                                  : d.position - 1;
            ColumnItem c;
            c.title = QString::fromUtf8(d.title);
            // A list column of numbers, date-times or contracts starts wide enough for the widest text
            // of its kind; the watch sizes its columns for the font the user picks there.
            const double needed =
                screenId == ScreenIds::marketWatch ? 0 : columnKinds::width(columnKinds::of(*c.title));
            // The row's width is a lower bound that the kind's width can only raise. On the market
            // watch needed is 0, so ARROW keeps its 30.
            c.width = std::max(d.width, needed);
            c.position = d.position;
            c.screenId = screenId;
            // Screen 1 with number 14 gives "1-14". Stored rows are deleted by this id and
            // compared by it in the merge, so changing a column's number makes it a new column for
            // databases already filled.
            c.columnId = QStringLiteral("%1-%2").arg(screenId).arg(number);
            // Without an updated width of its own the column takes the width already raised above,
            // so both start equal. With one, the two are raised separately: 130 and 75 with a
            // needed width of 100 become 130 and 100.
            c.updatedWidth = d.updatedWidth == kSameWidth ? *c.width : std::max(d.updatedWidth, needed);
            c.isSelected = d.isSelected == 1;
            entry.columns.push_back(std::move(c));
        }
        // Added even when the role leaves no column in it, so a search by screen id still finds
        // the screen.
        entries_.push_back(std::move(entry));
    }

    // Leaves entries_ moved from, so the builder is not meant to be used afterwards.
    std::vector<ScreenEntry> take() { return std::move(entries_); }

private:
    std::optional<Num> role_;
    std::vector<ScreenEntry> entries_;
};

void sortByPosition(std::vector<ColumnItem>& columns) {
    // Equal positions keep their order; a column without one goes last.
    std::stable_sort(columns.begin(), columns.end(), [](const ColumnItem& a, const ColumnItem& b) {
        // If just one side has a position, that side comes first; if neither has, neither is less,
        // which keeps the strict ordering the sort requires. Positions 3, none, 1 become 1, 3,
        // none.
        if (!a.position || !b.position) return a.position.has_value() && !b.position.has_value();
        return *a.position < *b.position;
    });
}

// No profile and a profile without a role give the same answer, an absent role.
std::optional<Num> signedInRole() {
    const auto& profile = AppCore::current().state().ownProfile;
    return profile ? profile->role : std::nullopt;
}

}  // namespace

// The table is built anew at each call. The title takes part in matching stored rows to defaults,
// so rewording one makes the merge add it as a new column. Two columns of a screen may share a
// position but must not share a number, or their ids would be equal.
std::vector<ScreenEntry> getColumnNames(const std::optional<Num>& role) {
    TableBuilder t(role);
    // Column numbers of "DEVICE" in screens 1 (14) and 42 (15) and of "checkBox" in screen 22 (1)
    // are our own: each is one no other column of its screen uses.
    t.screen(ScreenIds::pendingOrders, ScreenTitles::pendingOrders, byPosition,
             {{"U. NAME", 100, 0}, {"P. USER", 100, 1}, {"EXCH", 75, 2}, {"SYMBOL", 140, 3}, {"B/S", 75, 4},
              {"QTY", 65, 5}, {"LOT QTY", 65, 6}, {"PRICE", 130, 7}, {"ORDER D/T", 180, 8},
              {"L. M. ORDER D/T", 180, 9}, {"TYPE", 75, 10}, {"CMP", 100, 11}, {"M. PRICE", 100, 12},
              {"IP ADDRESS", 130, 13, kRule, notClient}, {"DEVICE", 130, 13, 14, notClient}});
    // No column has position 16. Positions only have to give the order, so a gap is harmless to
    // sorting, but it carries into the ids: IP ADDRESS has number 17.
    t.screen(ScreenIds::trades, ScreenTitles::trades, byPosition,
             {{"checkBox", 65, 0, kRule, superAdminOnly}, {"ORDER ID", 75, 1}, {"U.NAME", 100, 2, kRule, notClient},
              {"P. USER", 100, 3, kRule, notClient}, {"EXCH", 75, 4}, {"SYMBOL", 140, 5}, {"ORDER D/T", 180, 6},
              {"B/S", 65, 7}, {"QTY", 65, 8}, {"LOT", 65, 9}, {"TYPE", 75, 10}, {"P/L", 100, 11},
              {"T. PRICE", 100, 12}, {"BRK", 100, 13}, {"EXECUTION D/T", 180, 14}, {"R. PRICE", 100, 15},
              {"IP ADDRESS", 130, 17, kRule, notClient}, {"DEVICE", 130, 18, kRule, notClient}});
    // OUR % and USERS share position 15, so USERS sets number 16 to get an id of its own. In a
    // list made from the defaults alone, the stable sort keeps them in the order written here.
    t.screen(ScreenIds::netPosition, ScreenTitles::netPosition, byPosition,
             {{"checkBox", 65, 0, kRule, notSuperAdmin}, {"EXCH", 75, 3}, {"SYMBOL", 140, 4}, {"BUY QTY", 75, 5},
              {"SELL QTY", 75, 7}, {"NET QTY", 130, 9}, {"NET AVG PRICE", 130, 11}, {"CMP", 130, 12},
              {"M2M AMT", 130, 13}, {"OUR %", 130, 15, kRule, notClient}, {"USERS", 130, 15, 16, notClient}});
    t.screen(ScreenIds::rejectionLog, ScreenTitles::rejectionLog, byPosition,
             {{"Order D/T", 180, 1}, {"STATUS", 75, 2}, {"U. NAME", 75, 3}, {"SYMBOL", 140, 4}, {"TYPE", 75, 5},
              {"QTY", 100, 6}, {"PRICE", 100, 7}, {"COMMENT", 500, 8}, {"IP ADDRESS", 130, 9, kRule, notClient},
              {"DEVICE ID", 180, 10, kRule, notClient}, {"Date", 180, 11}});
    // Number and position are crossed in the first two rows: LOGIN TIME has number 0 and position
    // 1, LOGOUT TIME number 1 and position 0. Sorting by position therefore puts LOGOUT TIME
    // first.
    t.screen(ScreenIds::loginHistory, ScreenTitles::loginHistory, byPosition,
             {{"LOGIN TIME", 180, 1, 0}, {"LOGOUT TIME", 180, 0, 1}, {"USERNAME", 100, 2}, {"USER TYPE", 100, 3},
              {"IP ADDRESS", 130, 4, kRule, notClient}, {"DEVICE ID", 250, 5, kRule, notClient}});
    // The positions jump from 15 to 21 and from 23 to 25. Less one, the last four columns have the
    // numbers 20, 21, 22 and 24.
    t.screen(ScreenIds::userList, ScreenTitles::userList, byPositionMinusOne,
             {{"EDIT", 65, 1}, {"ACTION", 65, 2}, {"USERNAME", 100, 3}, {"PAR. USER", 100, 4}, {"TYPE", 75, 5},
              {"NAME", 100, 6}, {"%", 65, 7}, {"BRK %", 75, 8}, {"LVRJ", 65, 9}, {"CREDIT", 100, 10},
              {"P/L", 100, 11}, {"EQUITY", 130, 12}, {"TOT. MARGIN", 130, 13}, {"USED MARGIN", 130, 14},
              {"FREE MARGIN", 130, 15}, {"CREATED DATE", 180, 21}, {"LAST LOGIN D/T", 180, 22},
              {"TY. OFF DEVICE", 250, 23}, {"IP ADDRESS", 130, 25, kRule, notClient}});
    t.screen(ScreenIds::tradeLogs, ScreenTitles::tradeLogs, byPosition,
             {{"U. NAME", 100, 1}, {"EXCH", 75, 2}, {"SYMBOL", 140, 3}, {"O. U. TYPE", 100, 4}, {"U. TYPE", 100, 5},
              {"OLD QTY", 100, 6}, {"QTY", 100, 7}, {"OLD PRICE", 100, 8}, {"PRICE", 100, 9},
              {"UPDATE TIME", 180, 10}, {"ORDER D/T", 180, 11}, {"MODIFY BY", 100, 12}});
    // For a client the first column left is EXCH, and it still has number 2 (position 3 less one),
    // as for the other roles.
    t.screen(ScreenIds::accountReport, ScreenTitles::accountReport, byPositionMinusOne,
             {{"U. NAME", 100, 1, kRule, notClient}, {"P. USER", 100, 2, kRule, notClient}, {"EXCH", 75, 3},
              {"SYMBOL", 140, 4}, {"T.B. QTY", 130, 5}, {"T.B. A PRICE", 130, 6}, {"T.S. QTY", 130, 7},
              {"T.S. A PRICE", 130, 8}, {"N. QTY", 130, 9}, {"N. A PRICE", 130, 10}, {"CMP", 130, 11},
              {"BRK", 130, 12}, {"P/L", 130, 13}, {"REL. P/L", 130, 14}, {"MTM", 130, 15}, {"MTM WITH BRK", 130, 16},
              {"TOTAL", 130, 17}, {"OUR %", 130, 18, kRule, notClient}});
    t.screen(ScreenIds::tradeMargin, ScreenTitles::tradeMargin, byPositionMinusOne,
             {{"EXC.", 75, 1}, {"SCRIPT", 180, 2}, {"EXPIRY DATE", 180, 3}, {"MARGIN (%)", 130, 4},
              {"MARGIN (AMOUNT)", 130, 5}});
    t.screen(ScreenIds::settlement, ScreenTitles::settlement, byPositionMinusOne,
             {{"U. NAME", 130, 1}, {"P/L", 100, 2}, {"BRK", 100, 3}, {"TOTAL", 100, 4}});
    t.screen(ScreenIds::creditHistory, ScreenTitles::creditHistory, byPosition,
             {{"U. NAME", 100, 0}, {"DATE TIME", 180, 1}, {"TYPE", 75, 2}, {"AMOUNT", 130, 3}, {"BALANCE", 130, 4},
              {"COMMENTS", 250, 5}});
    t.screen(ScreenIds::userWiseProfitLoss, ScreenTitles::userWiseProfitLoss, byPosition,
             {{"USERNAME", 100, 0}, {"P.USER", 100, 1}, {"MTM", 130, 2}, {"REL.PL", 130, 3}, {"BRK", 130, 4},
              {"NET P/L", 130, 5}, {"CRD", 130, 6}, {"EQTY", 130, 7}, {"MARGIN", 130, 8}, {"USED MARGIN", 130, 9},
              {"FREE MARGIN", 130, 10}, {"STANDING VOL", 130, 11}, {"MARGIN LEVEL%", 130, 12},
              {"CREATE DATE", 180, 13}});
    t.screen(ScreenIds::userScriptPositionTracking, ScreenTitles::userScriptPositionTracking, byPositionMinusOne,
             {{"POSITION DATE", 180, 1}, {"USERNAME", 100, 2}, {"SYMBOL", 140, 3}, {"POSITION", 75, 4},
              {"OPEN A PRICE", 130, 5}, {"DAYS", 130, 6}});
    t.screen(ScreenIds::symbolWisePositionReport, ScreenTitles::symbolWisePositionReport, byPosition,
             {{"EXCH", 75, 1}, {"SYMBOL", 140, 2}, {"N. QTY", 130, 3}, {"N. QTY %", 130, 4}, {"A PRICE", 130, 5},
              {"BRK", 130, 7}, {"W.B.A. PRICE", 130, 8}, {"CMP", 130, 9}, {"P/L", 130, 10}, {"P/L (%)", 130, 11},
              {"BRK %", 130, 12}});
    // Position 4 is not used, so the numbers are 0, 1, 2, 4 and 5.
    t.screen(ScreenIds::scriptMaster, ScreenTitles::scriptMaster, byPositionMinusOne,
             {{"EXCH", 75, 1}, {"SCRIPT", 180, 2}, {"EXPIRY DATE", 180, 3}, {"TRADE ATTR.", 140, 5},
              {"ALLOW TRADE", 140, 6}});
    t.screen(ScreenIds::scriptQuantity, ScreenTitles::scriptQuantity, byPositionMinusOne,
             {{"SYMBOL", 180, 1}, {"BREAKUP QTY", 130, 2}, {"MAX QTY", 130, 3}, {"BREAKUP LOT", 130, 4},
              {"MAX LOT", 130, 5}});
    // Only roles 1 and 3 get U. NAME. For the others INDEX (0) and MESSAGE (2) simply follow each
    // other after the sort.
    t.screen(ScreenIds::message, ScreenTitles::message, byPosition,
             {{"INDEX", 75, 0}, {"U. NAME", 100, 1, kRule, superAdminAndMasterOnly}, {"MESSAGE", 500, 2},
              {"RECEIVED ON", 180, 3}});
    // Positions 4, 6 and 8 are not used; the numbers run 0, 1, 2, 4, 6 and then 8 to 11.
    t.screen(ScreenIds::userPosition, ScreenTitles::userPosition, byPositionMinusOne,
             {{"EXCH", 75, 1}, {"SYMBOL", 140, 2}, {"BUY QTY", 130, 3}, {"SELL QTY", 130, 5}, {"NET QTY", 130, 7},
              {"NET A. P.", 130, 9}, {"CMP", 130, 10}, {"M2M AMT", 130, 11}, {"Days", 130, 12}});
    // TRADE TYPE is the one row in the table with an updated width of its own, 75 against a width
    // of 130. DEVICE ID has no role limit, so a client sees it although DEVICE is hidden.
    t.screen(ScreenIds::userTrade, ScreenTitles::userTrade, byPosition,
             {{"SEQUENCE", 100, 0}, {"U. NAME", 100, 1}, {"P. USER", 100, 2, kRule, notClient}, {"EXCH", 75, 3},
              {"SYMBOL", 140, 4}, {"B/S", 65, 5, kRule, notClient}, {"TRADE TYPE", 130, 6, kRule, notClient, 75},
              {"QTY", 100, 8}, {"LOT", 100, 9}, {"P/L", 100, 10}, {"VALIDITY", 100, 11}, {"TRADE P.", 100, 12},
              {"BRK", 100, 13}, {"NET P.", 100, 14}, {"ORDER D/T", 180, 15}, {"EXE. D/T", 180, 16},
              {"REF. P.", 100, 17}, {"IP ADDRESS", 130, 18, kRule, notClient}, {"DEVICE", 140, 19, kRule, notClient},
              {"DEVICE ID", 140, 20}});
    t.screen(ScreenIds::userGroupSetting, ScreenTitles::userGroupSetting, byPositionMinusOne,
             {{"GROUP", 130, 1}, {"LAST UPDATED", 180, 2}, {"VIEW", 65, 3}});
    t.screen(ScreenIds::userQuantitySetting, ScreenTitles::userQuantitySetting, byPosition,
             {{"checkBox", 65, 1, 1}, {"SCRIPT", 140, 2}, {"LOT MAX", 130, 3}, {"BREAKUP LOT", 130, 4},
              {"QTY MAX", 130, 5}, {"BREAKUP QTY", 130, 6}, {"LAST UPDATED", 180, 7}});
    t.screen(ScreenIds::userCredit, ScreenTitles::userCredit, byPositionMinusOne,
             {{"DATE TIME", 180, 1}, {"TYPE", 75, 2}, {"AMOUNT", 130, 3}, {"BALANCE", 130, 4}, {"COMMENTS", 500, 5}});
    // DEVICE ID and DATE share position 11, and the rule would give both number 10. DATE sets 12
    // instead, so the two ids differ. A client, who does not get DEVICE ID, still gets DATE.
    t.screen(ScreenIds::userRejectionLog, ScreenTitles::userRejectionLog, byPositionMinusOne,
             {{"ORDER D/T", 180, 2}, {"MESSAGE", 130, 3}, {"U. NAME", 100, 4}, {"SYMBOL", 140, 5}, {"TYPE", 75, 6},
              {"QTY", 130, 7}, {"PRICE", 130, 8}, {"COMMENT", 500, 9}, {"IP ADDRESS", 130, 10, kRule, notClient},
              {"DEVICE ID", 130, 11, kRule, notClient}, {"DATE", 180, 11, 12}});
    t.screen(ScreenIds::bulkTrade, ScreenTitles::bulkTrade, byPositionMinusOne,
             {{"EXCHANGE", 75, 1}, {"SYMBOL", 140, 2}, {"BUY TOTAL QTY", 130, 3}, {"SELL TOTAL QTY", 130, 4},
              {"TOTAL QTY", 130, 5}, {"DATE & TIME", 180, 6}});
    // The space at the end of "SYMBOL NAME " is part of the title and so of the comparison with
    // stored rows; trimming it would make a new column.
    t.screen(ScreenIds::priceAlert, ScreenTitles::priceAlert, byPosition,
             {{"SYMBOL NAME ", 140, 0}, {"TARGET PRICE", 130, 1}, {"NOTIFY TYPE", 75, 2}, {"TRIGGERED TIMES", 130, 3},
              {"TRIGGERED DATE", 180, 4}});
    t.screen(ScreenIds::intradayHistory, ScreenTitles::intradayHistory, byPosition,
             {{"TIME STAMP ", 180, 0}, {"OPEN", 130, 1}, {"HIGH", 130, 2}, {"LOW", 130, 3}, {"CLOSE", 130, 4},
              {"VOLUME", 130, 5}});
    t.screen(ScreenIds::userTradeMargin, ScreenTitles::userTradeMargin, byPosition,
             {{"checkBox", 65, 0}, {"EXCH", 75, 1}, {"SCRIPT", 180, 2}, {"EXPIRY DATE", 180, 3},
              {"MARGIN (%)", 130, 4}, {"MARGIN (A.)", 130, 5}});
    t.screen(ScreenIds::deletedTrades, ScreenTitles::deletedTrades, byPosition,
             {{"Order D/T", 180, 1}, {"STATUS", 75, 2}, {"USERNAME", 75, 3}, {"SYMBOL", 140, 4}, {"TYPE", 75, 5},
              {"QUANTITY", 130, 6}, {"PRICE", 130, 7}, {"IP ADDRESS", 130, 9, kRule, notClient},
              {"DEVICE ID", 250, 10, kRule, notClient}, {"Date", 180, 11}});
    // The five columns from STRIKE PRICE to TSQ are listed and stored like the others, but with
    // isSelected false.
    t.screen(ScreenIds::marketWatch, ScreenTitles::marketWatch, byPosition,
             {{"ARROW", 30, 0}, {"EXCHANGE", 102, 1}, {"SYMBOL", 120, 2}, {"BUY QTY", 102, 3}, {"BUY PRICE", 102, 4},
              {"SELL PRICE", 102, 5}, {"SELL QTY", 102, 6}, {"NET CHANGE", 120, 7}, {"HIGH", 102, 8},
              {"LOW", 102, 9}, {"OPEN", 102, 10}, {"CLOSE", 102, 11}, {"LTP", 102, 12}, {"NET CHANGE %", 120, 13},
              {"EXPIRY", 102, 14}, {"LUT", 210, 15}, {"STRIKE PRICE", 155, 16, kRule, all, kSameWidth, unselected},
              {"LOWER CKT", 120, 17, kRule, all, kSameWidth, unselected},
              {"UPPER CKT", 120, 18, kRule, all, kSameWidth, unselected},
              {"TBQ", 102, 19, kRule, all, kSameWidth, unselected},
              {"TSQ", 102, 20, kRule, all, kSameWidth, unselected}});
    t.screen(ScreenIds::manualTrades, ScreenTitles::manualTrades, byPosition,
             {{"Order D/T", 180, 1}, {"STATUS", 75, 2}, {"USERNAME", 75, 3}, {"SYMBOL", 140, 4}, {"TYPE", 75, 5},
              {"QUANTITY", 75, 6}, {"PRICE", 75, 7}, {"COMMENT", 75, 8}, {"IP ADDRESS", 75, 9, kRule, notClient},
              {"DEVICE ID", 75, 10, kRule, notClient}, {"Date", 180, 11}});
    // The rule would give OUR BRK number 7; it sets 8, and OUR at position 10 follows with 9.
    // Number 7 is thus free on this screen.
    t.screen(ScreenIds::profitLoss, ScreenTitles::profitLoss, byPositionMinusOne,
             {{"VIEW", 65, 1}, {"USERNAME", 100, 2}, {"%", 65, 3}, {"RELEASE P/L", 130, 4}, {"BRK", 130, 5},
              {"M2M", 130, 6}, {"NET P/L", 130, 7}, {"OUR BRK", 130, 8, 8}, {"OUR", 130, 10}});
    // Three columns share position 15 and are told apart by the numbers 15, 16 and 17. A client
    // gets none of the three.
    t.screen(ScreenIds::openPosition, ScreenTitles::openPosition, byPosition,
             {{"U. NAME", 100, 2}, {"EXCH", 75, 3}, {"SYMBOL", 140, 4}, {"BUY QTY", 75, 5}, {"SELL QTY", 75, 7},
              {"NET QTY", 130, 9}, {"NET AVG PRICE", 130, 11}, {"CMP", 130, 12}, {"M2M AMT", 130, 13},
              {"OUR %", 130, 15, kRule, notClient}, {"USERS", 130, 15, 16, notClient},
              {"DAYS", 130, 15, 17, notClient}});
    t.screen(ScreenIds::profitLossSummary, ScreenTitles::profitLossSummary, byPosition,
             {{"VIEW", 65, 1}, {"USERNAME", 100, 2}, {"%", 65, 3}, {"RELEASE P/L", 130, 4}, {"BRK", 130, 5},
              {"M2M", 130, 6}, {"NET P/L", 130, 7}, {"OUR BRK", 130, 8}, {"OUR", 130, 9}});
    // userList, this screen and userPendingOrders carry the same title, so an entry has to be
    // looked up by its screen id, not by its title.
    t.screen(ScreenIds::userUserList, ScreenTitles::userList, byPosition,
             {{"U. NAME", 100, 1}, {"NAME", 100, 2}, {"TYPE", 75, 3}, {"P. USER", 100, 4}, {"CREDIT", 130, 5},
              {"BALANCE", 130, 6}, {"BRK. %", 130, 7}, {"P/L. %", 130, 8}, {"DEVICE ID", 130, 9},
              {"CREATED DATE", 180, 10}, {"IP ADDRESS", 130, 11, kRule, notClient}});
    t.screen(ScreenIds::announcement, ScreenTitles::announcement, byPosition,
             {{"INDEX", 75, 1}, {"MESSAGE", 500, 2}, {"RECEIVED ON", 180, 3}});
    t.screen(ScreenIds::billSummary, ScreenTitles::billSummary, byPosition,
             {{"P.U. NAME", 100, 1}, {"USER NAME", 100, 2}, {"P/L", 130, 3}});
    t.screen(ScreenIds::sameIpList, ScreenTitles::sameIpList, byPosition,
             {{"IP ADDRESS", 180, 1}, {"COUNT", 100, 2}, {"USER NAME", 500, 3}});
    t.screen(ScreenIds::sameDeviceIdList, ScreenTitles::sameDeviceIdList, byPosition,
             {{"DEVICE ID", 500, 1}, {"COUNT", 100, 2}, {"USER NAME", 500, 3}});
    // The columns of userList without EDIT, at the same positions. The numbers therefore begin at
    // 1, and each column has the number it has there; only the screen part of the id differs.
    t.screen(ScreenIds::inActiveUserList, ScreenTitles::inActiveUserList, byPositionMinusOne,
             {{"ACTION", 65, 2}, {"USERNAME", 100, 3}, {"PAR. USER", 100, 4}, {"TYPE", 75, 5}, {"NAME", 100, 6},
              {"%", 65, 7}, {"BRK %", 75, 8}, {"LVRJ", 65, 9}, {"CREDIT", 100, 10}, {"P/L", 100, 11},
              {"EQUITY", 130, 12}, {"TOT. MARGIN", 130, 13}, {"USED MARGIN", 130, 14}, {"FREE MARGIN", 130, 15},
              {"CREATED DATE", 180, 21}, {"LAST LOGIN D/T", 180, 22}, {"TY. OFF DEVICE", 250, 23},
              {"IP ADDRESS", 130, 25, kRule, notClient}});
    t.screen(ScreenIds::symbolWisePL, ScreenTitles::symbolWisePL, byPosition,
             {{"SYMBOL", 100, 1}, {"RELEASE PL", 130, 2}, {"M2M", 130, 3}, {"BRK", 130, 4}, {"NET PL", 130, 5}});
    // DEVICE shares position 13 with IP ADDRESS, and 14 goes to DEVICE ID by the rule, so DEVICE
    // sets 15.
    t.screen(ScreenIds::userPendingOrders, ScreenTitles::userList, byPosition,
             {{"U. NAME", 100, 0}, {"P. USER", 100, 1}, {"EXCH", 75, 2}, {"SYMBOL", 140, 3}, {"B/S", 75, 4},
              {"QTY", 65, 5}, {"LOT QTY", 65, 6}, {"PRICE", 130, 7}, {"ORDER D/T", 180, 8},
              {"L. M. ORDER D/T", 180, 9}, {"TYPE", 75, 10}, {"CMP", 100, 11}, {"M. PRICE", 100, 12},
              {"IP ADDRESS", 130, 13, kRule, notClient}, {"DEVICE", 130, 13, 15, notClient},
              {"DEVICE ID", 140, 14}});
    return t.take();
}

// Uses the role held at the moment of the call; a table kept across a change of user still has the
// columns of the earlier role.
std::vector<ScreenEntry> getColumnNames() { return getColumnNames(signedInRole()); }

// The initialiser is positional and follows the member order of StoredColumn, so a reordering
// there has to be repeated here. The selection is written as 1 or 0, never left absent.
StoredColumn toStoredColumn(const ColumnItem& column) {
    return {column.columnId, column.title,        column.screenId,
            column.position, column.width,        column.updatedWidth,
            std::optional<std::int64_t>(column.isSelected ? 1 : 0)};
}

ColumnItem fromStoredColumn(const StoredColumn& row) {
    ColumnItem c;
    c.title = row.title;
    c.width = row.width;
    c.position = row.position;
    c.screenId = row.screenId;
    c.columnId = row.columnId;
    c.updatedWidth = row.updatedWidth;
    // A row without a selection value counts as selected: absent and 1 give true, 0 gives false.
    c.isSelected = !row.isSelected || *row.isSelected == 1;
    return c;
}

std::vector<StoredColumn> toStoredColumns(const std::vector<ColumnItem>& columns) {
    std::vector<StoredColumn> rows;
    rows.reserve(columns.size());
    for (const ColumnItem& c : columns) rows.push_back(toStoredColumn(c));
    return rows;
}

// Appends to `target` without clearing it, so the list should come in empty: whatever it already
// holds is taken for a default of the screen and may be stored. An unknown screen id yields no
// defaults; with an empty list, the stored rows of that id are then treated as stale. The call may
// both delete and add rows in the database.
void getColumnListFromDB(int screenId, std::vector<ColumnItem>& target, DbService& db,
                         const std::optional<Num>& role) {
    // The defaults go in first, so a screen that shows the list before the merge ends shows them.
    const std::vector<ScreenEntry> table = getColumnNames(role);
    const auto entry =
        std::find_if(table.begin(), table.end(), [&](const ScreenEntry& e) { return e.screenId == screenId; });
    // Copied, because the table is a local that ends with this call.
    if (entry != table.end()) target.insert(target.end(), entry->columns.begin(), entry->columns.end());

    std::vector<ColumnItem> stored;
    for (const StoredColumn& row : db.readColumns(screenId)) stored.push_back(fromStoredColumn(row));

    // Nothing stored for this screen yet: the defaults are written in one go, and the list needs
    // no merge, only the sort.
    if (stored.empty()) {
        db.addColumns(toStoredColumns(target));
        sortByPosition(target);
        return;
    }

    // Stale rows: no default of the screen has their title any more.
    std::vector<ColumnItem> working;
    working.reserve(stored.size() + target.size());
    for (ColumnItem& row : stored) {
        // The stored row is kept rather than the default, which is how a changed width or position
        // survives. The defaults are those of the given role, so a column hidden from it counts as
        // stale too: its row is deleted, and it starts from its default values when a role that
        // sees it loads the screen again.
        if (std::find(target.begin(), target.end(), row) != target.end()) {
            working.push_back(std::move(row));
        } else if (row.columnId) {
            // Deletion goes by column id, so a stale row without one is left out of the list but
            // stays in the database.
            db.deleteColumn(*row.columnId);
        }
    }

    // Missing defaults: matched by title and column id, so a default whose id changed is stored anew.
    for (const ColumnItem& column : target) {
        const bool isStored = std::any_of(working.begin(), working.end(), [&](const ColumnItem& row) {
            return row.title == column.title && row.columnId == column.columnId;
        });
        if (isStored) continue;
        // Converted to the stored form and back, so that the column added now has the values a
        // later conversion of that row would give.
        const StoredColumn row = toStoredColumn(column);
        db.addColumns({row});
        working.push_back(fromStoredColumn(row));
    }

    // Replaced only here, since both loops above still read `target` as the list of defaults.
    target = std::move(working);
    sortByPosition(target);
}

// The same merge with the database of the current AppCore and the role of the signed-in user.
void getColumnListFromDB(int screenId, std::vector<ColumnItem>& target) {
    getColumnListFromDB(screenId, target, AppCore::current().db(), signedInRole());
}

}  // namespace screenColumnData
