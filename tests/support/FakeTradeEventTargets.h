/*
 * Fake windows answer the target interfaces from plain vectors and write what they are asked to
 * one shared journal, so a test can compare order across windows as well as results. A line is the
 * window's name and an action: removing trade 5 from the trades window gives "trades -5". A test
 * fills the public fields, lets the event code run through the interface, then reads the rows and
 * the journal. Nothing here empties the journal, so lines of an earlier test stay until the caller
 * clears them.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/BaseController.h"
#include "core/TradeEventTargets.h"
#include "model/NumText.h"

// Windows for the "trade" event to edit, without widgets: each keeps its rows and notes what it was
// asked to do (and each rebuild) in one journal, under its name.
namespace fakeTargets {

using chatMessageListModelClass::chatMessageData;
using chatUserListModelClass::chatChannelData;
using myTradeListModelClass::TradeData;
using positionModelClass::positionListData;
using tradeEventTargets::Kind;
using tradeEventTargets::RowKey;

// What the fake windows and openers were asked to do, in order.
using Journal = std::vector<std::string>;
// Being inline, this is one variable for the whole program, whichever source files include the
// header.
inline Journal journal;
inline void note(const std::string& line) { journal.push_back(line); }

// An absent id becomes the word "none", so a row without an id still leaves a readable line.
inline std::string idText(const std::optional<Num>& id) { return id ? numText::asReceived(*id).toStdString() : "none"; }

// A fake window: notes each rebuild under its name.
class Journaled : public BaseController {
public:
    // The object is both sender and context of the connection, so the connection ends with it and
    // no rebuild is noted for a window that is gone.
    explicit Journaled(std::string name) : name_(std::move(name)) {
        connect(this, &BaseController::rebuildRequested, this, [this] { say("rebuild"); });
    }
    void say(const std::string& what) const { note(name_ + " " + what); }

private:
    std::string name_;
};

// N sets the journal name and keeps the instances separate types: 0 is "pending", another number
// is "trades". Target is the interface to answer, which must declare the functions overridden
// below.
template <int N, class Target = tradeEventTargets::TradeRowsTarget>
class FakeTradeRows : public Journaled, public Target {
public:
    FakeTradeRows() : Journaled(N == 0 ? "pending" : "trades") {}

    bool isFiltered() const override { return filtered; }
    tradeEventTargets::TradeFilter shownFilter() const override { return filter; }
    void reloadForEvent() override { say("reload"); }
    // Overwrites the first row with the same id and leaves its place in the list unchanged. With
    // no such row, or with an absent id, it returns false and writes nothing to the journal.
    bool replaceTrade(TradeData&& trade) override {
        const RowKey id(trade.tradeId);
        const auto row =
            std::find_if(rows.begin(), rows.end(), [&](const TradeData& r) { return RowKey(r.tradeId) == id; });
        if (id.isAbsent() || row == rows.end()) return false;
        // The id is written before the move on the next line, which may leave the trade's fields
        // empty.
        say("=" + idText(trade.tradeId));
        *row = std::move(trade);
        return true;
    }
    bool hasTrade(const RowKey& id) const override {
        return std::any_of(rows.begin(), rows.end(), [&](const TradeData& r) { return RowKey(r.tradeId) == id; });
    }
    // Takes out every row of the id, duplicates too, with one line for each: rows 5, 7, 5 without
    // 5 give two "-5" lines and leave 7. When none matches, "- nothing" records that the call was
    // still made.
    void removeTrades(const RowKey& id) override {
        // The predicate runs exactly once per row, so writing to the journal inside it cannot
        // repeat a line.
        const auto gone = std::erase_if(rows, [&](const TradeData& r) {
            if (RowKey(r.tradeId) != id) return false;
            say("-" + idText(r.tradeId));
            return true;
        });
        if (!gone) say("- nothing");
    }
    // Does not look for a row of the same id, so a second insert of one trade leaves two rows.
    void insertTradeAtTop(TradeData&& trade) override {
        say("+" + idText(trade.tradeId));
        rows.insert(rows.begin(), std::move(trade));
    }
    void refresh() override { say("refresh"); }
    bool isLoadingList() const override { return loading; }
    // Only stores the edit. Nothing here runs it: a test that plays the arrival of the new list
    // calls the entries of kept itself, in the order they came.
    void keepForNewList(std::function<void(tradeEventTargets::TradeRowsTarget&)> edit) override {
        kept.push_back(std::move(edit));
    }

    std::vector<TradeData> rows;
    bool filtered = false;
    tradeEventTargets::TradeFilter filter;
    // A new list is loading: the edits events hand over meanwhile.
    bool loading = false;
    std::vector<std::function<void(tradeEventTargets::TradeRowsTarget&)>> kept;
};
class FakePending : public FakeTradeRows<0, tradeEventTargets::PendingRowsTarget> {
public:
    void addSymbolInSocket(const QString& name) override { say("subscribe " + name.toStdString()); }
};
using FakeTrades = FakeTradeRows<1>;

// Rows are matched by symbolId, where the trade fakes match by tradeId.
class FakePositions : public Journaled, public tradeEventTargets::PositionRowsTarget {
public:
    FakePositions() : Journaled("positions") {}

    bool isFiltered() const override { return filtered; }
    tradeEventTargets::PositionFilter shownFilter() const override { return filter; }
    void reloadForEvent() override { say("reload"); }
    bool hasPosition(const RowKey& id) const override { return find(id) != rows.end(); }
    // A row of this id must exist, which hasPosition tells: the found row is read and erased
    // directly.
    void removePosition(const RowKey& id) override {
        const auto row = find(id);
        say("-" + idText(row->symbolId));
        rows.erase(row);
    }
    void insertPositionAtTop(positionListData&& p) override {
        say("+" + idText(p.symbolId));
        rows.insert(rows.begin(), std::move(p));
    }
    // Needs an existing row, as removePosition does. The row is looked up before the assignment
    // takes p's contents, so the id is still there to search by.
    void replacePosition(positionListData&& p) override {
        say("=" + idText(p.symbolId) + " quantity " + idText(p.quantity));
        *find(RowKey(p.symbolId)) = std::move(p);
    }
    // Names come in row order. Rows without a name are left out, and a name held by two rows comes
    // twice.
    QStringList symbolNames() const override {
        QStringList names;
        for (const positionListData& r : rows)
            if (r.symbolName) names << *r.symbolName;
        return names;
    }
    void refresh() override { say("refresh"); }
    bool isLoadingList() const override { return loading; }
    void keepForNewList(std::function<void(tradeEventTargets::PositionRowsTarget&)> edit) override {
        kept.push_back(std::move(edit));
    }

    std::vector<positionListData> rows;
    bool filtered = false;
    tradeEventTargets::PositionFilter filter;
    bool loading = false;
    std::vector<std::function<void(tradeEventTargets::PositionRowsTarget&)>> kept;

private:
    std::vector<positionListData>::iterator find(const RowKey& id) {
        return std::find_if(rows.begin(), rows.end(),
                            [&](const positionListData& r) { return RowKey(r.symbolId) == id; });
    }
    std::vector<positionListData>::const_iterator find(const RowKey& id) const {
        return std::find_if(rows.begin(), rows.end(),
                            [&](const positionListData& r) { return RowKey(r.symbolId) == id; });
    }
};

// The lists are handed out by reference, so the event edits these vectors in place and such edits
// leave no journal line. Only scrolls and rebuilds do.
class FakeAdminChat : public Journaled, public tradeEventTargets::AdminSupportChatTarget {
public:
    FakeAdminChat() : Journaled("admin chat") {}
    std::vector<chatChannelData>& allConversations() override { return all; }
    std::vector<chatChannelData>& shownConversations() override { return shown; }
    // The pointer leads into the optional itself, so it holds only as long as that conversation
    // stays open; null means none is open.
    const chatChannelData* openConversation() const override { return open ? &*open : nullptr; }
    std::vector<chatMessageData>& messages() override { return list; }
    void scrollToFirstItem(int ms) override { say("scroll " + std::to_string(ms)); }

    std::vector<chatChannelData> all;
    std::vector<chatChannelData> shown;
    std::optional<chatChannelData> open;
    std::vector<chatMessageData> list;
};

class FakeUserChat : public Journaled, public tradeEventTargets::UserSupportChatTarget {
public:
    FakeUserChat() : Journaled("user chat") {}
    std::int64_t chatPartner() const override { return partner; }
    std::vector<chatMessageData>& messages() override { return list; }
    void scrollToFirstItem(int ms) override { say("scroll " + std::to_string(ms)); }

    std::int64_t partner = parentPartner;
    std::vector<chatMessageData> list;
};

class FakeIpAlert : public Journaled, public tradeEventTargets::IpTradeAlertTarget {
public:
    FakeIpAlert() : Journaled("IP-trade alert") {}
    // Only the symbol title reaches the journal, as "?" when the alert has none.
    void takeAlert(ipTradeAlertModelClass::IpTradeAlertModel a) override {
        say("takes " + a.symbolTitle.value_or("?").toStdString());
    }
};

class FakeBulkAlert : public Journaled, public tradeEventTargets::BulkTradeAlertTarget {
public:
    FakeBulkAlert() : Journaled("bulk-trade alert") {}
    void takeAlert(superAdminPopUpModelClass::SuperAdminPopUpModel a) override {
        say("takes " + a.symbolTitle.value_or("?").toStdString());
    }
};

// The name follows from the id, so tradeRow(5) is trade 5 of symbol "S5".
inline TradeData tradeRow(int id) { return {.tradeId = Num::integer(id), .symbolName = "S" + QString::number(id)}; }
inline positionListData positionRow(int id) {
    return {.symbolId = Num::integer(id), .symbolName = "S" + QString::number(id), .quantity = Num::integer(1)};
}
inline chatMessageData messageRow(int sender) {
    return {.senderId = Num::integer(sender), .message = QStringLiteral("earlier")};
}
// Without the last argument the unread count is absent, which is not the same as zero.
inline chatChannelData conversation(int sender, int recipient, std::optional<std::int64_t> unread = std::nullopt) {
    return {.senderId = Num::integer(sender), .recipientId = Num::integer(recipient), .unreadCount = unread};
}

// Makes the fakes the windows of their kinds.
inline void addAll() {
    tradeEventTargets::add<Kind::PendingOrders, FakePending>();
    tradeEventTargets::add<Kind::Trades, FakeTrades>();
    tradeEventTargets::add<Kind::NetPositions, FakePositions>();
    tradeEventTargets::add<Kind::AdminSupportChat, FakeAdminChat>();
    tradeEventTargets::add<Kind::UserSupportChat, FakeUserChat>();
    tradeEventTargets::add<Kind::IpTradeAlert, FakeIpAlert>();
    tradeEventTargets::add<Kind::BulkTradeAlert, FakeBulkAlert>();
}

}  // namespace fakeTargets
