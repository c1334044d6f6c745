#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "core/TradeEventTargets.h"
#include "net/WritesInFlight.h"
#include "support/FakeTimeSource.h"
#include "support/LiveEventChannel.h"
#include "support/SessionTest.h"
#include "support/Wait.h"
#include "ui/orders/AuditTradeListController.h"
#include "ui/orders/PositionController.h"
#include "ui/orders/SuccessTradeListController.h"
#include "ui/orders/TradeListController.h"
#include "ui/reports/ClientAccountReportController.h"
#include "ui/reports/ProfitAndLossController.h"
#include "ui/reports/SymbolWisePLController.h"
#include "ui/reports/SymbolWisePositionReportController.h"
#include "ui/reports/TradeMarginController.h"
#include "ui/reports/UserWiseProfitAndLossController.h"
#include "ui/userdetails/BrkPopUpController.h"
#include "ui/userdetails/OrderListPopUpController.h"
#include "ui/userdetails/PositionPopUpController.h"
#include "ui/userdetails/RejectionLogPopUpController.h"
#include "ui/userdetails/TradeListPopUpController.h"
#include "ui/users/UserListController.h"

namespace list_on_screen_test {

using Js = nlohmann::json;
using Ids = std::vector<std::int64_t>;

namespace {

const exchangeListModelClass::ExchangeData losExchange{.exchangeId = Num::integer(1), .name = QString("NSE")};

Js losOrder(std::int64_t id, const char* status) {
    return {{"tradeId", id},        {"symbolName", "BANKNIFTY26DECFUT"},
            {"symbolId", 501},      {"exchangeId", 1},
            {"status", status},     {"tradeType", "buy"},
            {"orderType", "limit"}, {"price", 100},
            {"quantity", 1},        {"lotSize", 35}};
}

Js losPosition(std::int64_t symbolId) {
    return {{"symbolId", symbolId},
            {"symbolName", "SYM" + std::to_string(symbolId)},
            {"exchangeId", 1},
            {"totalQuantity", 1},
            {"price", 100},
            {"bid", 100},
            {"ask", 101}};
}

SocketService::Message losQuote(const char* symbol) {
    const QByteArray text = QByteArray::fromStdString(
        Js{{"status", true}, {"data", {{"symbol", symbol}, {"bid", 100}, {"ask", 101}, {"ltp", 100.5}}}}.dump());
    json::Parser parser;
    return SocketService::Message::fromJson(*parser.parseObject(text));
}

template <class Rows>
Ids losIdsOf(const Rows& rows, std::optional<Num> Rows::value_type::*id) {
    Ids out;
    for (const auto& r : rows) out.push_back(r.*id ? (r.*id)->toInt() : -1);
    return out;
}

}  // namespace

// A list window as the user drives it, its controller on the registry.
class List {
public:
    virtual ~List() = default;
    // The request path of its list, under /api/v1/.
    virtual const char* path() const = 0;
    // A row of its reply, by id.
    virtual Js row(std::int64_t id) const = 0;
    // The "trade" event that brings the record of that id; null for a list the channel leaves alone.
    virtual Js event(std::int64_t id) const {
        (void)id;
        return nullptr;
    }
    // Its list has next pages.
    virtual bool pages() const { return true; }
    // Its list shows a filtered mark.
    virtual bool marks() const { return false; }
    // Its Clear asks for the list again (else it empties the list and asks nothing).
    virtual bool clearLoads() const { return true; }
    // Registers the controller; its first load is under way.
    virtual void open(AppCore& core) = 0;
    // View (Apply) with the filter boxes as they are.
    virtual void view() = 0;
    // Clear.
    virtual void clear() = 0;
    virtual void setFilter(bool on) = 0;
    // The filter boxes hold the filter of setFilter(true).
    virtual bool filterSet() const = 0;
    // A request of its list asked for that filter.
    virtual bool asksFilter(const Js& body) const { return body["exchangeId"] == 1; }
    // A press whose success reloads the list: `run` picks a row of `shown` and sends it.
    struct Action {
        const char* name;
        const char* path;  // its own request under /api/v1/; none for a reload the window is told of
        std::function<void(const Ids& shown)> run;
    };
    virtual std::vector<Action> actions() { return {}; }
    virtual void nextPage() {}
    // No load of the list is out.
    virtual bool settled() const = 0;
    virtual Ids ids() const = 0;
    virtual std::int64_t recordCount() const { return -1; }
    virtual bool isFilterApplied() const { return false; }
};

template <class C>
class ListOf : public List {
public:
    ~ListOf() override {
        if (core_) core_->registry().remove<C>();
    }
    void open(AppCore& core) override {
        core_ = &core;
        core.registry().remove<C>();
        c = core.registry().put(make());
        started();
    }

protected:
    virtual std::unique_ptr<C> make() = 0;
    virtual void started() {}

    AppCore* core_ = nullptr;
    C* c = nullptr;
};

class PendingOrders : public ListOf<TradeListController> {
public:
    const char* path() const override { return "trade/list"; }
    Js row(std::int64_t id) const override { return losOrder(id, "pending"); }
    Js event(std::int64_t id) const override { return {{"trade", losOrder(id, "pending")}}; }
    bool marks() const override { return true; }
    void view() override { c->onView(); }
    void clear() override { c->onClear(); }
    void setFilter(bool on) override {
        c->selectedExchange.set(on ? losExchange : exchangeListModelClass::ExchangeData{});
    }
    bool filterSet() const override { return c->selectedExchange().exchangeId.has_value(); }
    std::vector<Action> actions() override {
        return {{"Pending To Success", "trade/update", [this](const Ids& shown) {
                     c->listenTradeScriptFromSocket(losQuote("BANKNIFTY26DECFUT"));
                     c->selectTrade(shown.front());
                     c->pendingToSuccessTrade(true);
                 }}};
    }
    void nextPage() override { c->loadMore(); }
    bool settled() const override { return !c->paging.isPageLoading() && !c->isViewLoading() && !c->isClearLoading(); }
    Ids ids() const override { return losIdsOf(c->arrTradeList(), &myTradeListModelClass::TradeData::tradeId); }
    std::int64_t recordCount() const override { return c->totalRecord(); }
    bool isFilterApplied() const override { return c->isFilterApplied; }

protected:
    std::unique_ptr<TradeListController> make() override {
        return std::make_unique<TradeListController>(std::make_shared<FakeTimeSource>(DateTime::now()));
    }
};

class Trades : public ListOf<SuccessTradeListController> {
public:
    const char* path() const override { return "trade/list"; }
    Js row(std::int64_t id) const override { return losOrder(id, "executed"); }
    Js event(std::int64_t id) const override { return {{"trade", losOrder(id, "executed")}}; }
    bool marks() const override { return true; }
    void view() override { c->onView(); }
    void clear() override { c->onClear(); }
    void setFilter(bool on) override {
        c->selectedExchange.set(on ? losExchange : exchangeListModelClass::ExchangeData{});
    }
    bool filterSet() const override { return c->selectedExchange().exchangeId.has_value(); }
    std::vector<Action> actions() override {
        return {{"Delete Trade", "trade/delete", [this](const Ids& shown) {
                     std::vector<myTradeListModelClass::TradeData> ticked;
                     for (const auto& r : c->arrTradeList())
                         if (r.tradeId && r.tradeId->toInt() == shown.front()) ticked.push_back(r);
                     c->deleteTrade(ticked);
                 }}};
    }
    void nextPage() override { c->loadMore(); }
    bool settled() const override {
        return !c->paging.isPageLoading() && !c->isViewLoading() && !c->isClearLoading() &&
               WritesInFlight::shared().isEmpty();
    }
    Ids ids() const override { return losIdsOf(c->arrTradeList(), &myTradeListModelClass::TradeData::tradeId); }
    std::int64_t recordCount() const override { return c->totalRecord(); }
    bool isFilterApplied() const override { return c->isFilterApplied; }

protected:
    std::unique_ptr<SuccessTradeListController> make() override {
        return std::make_unique<SuccessTradeListController>(QString(), clock_);
    }
    // The window's first load waits a second.
    void started() override { clock_->advance(SuccessTradeListController::firstLoadDelayMs); }

private:
    std::shared_ptr<FakeTimeSource> clock_ = std::make_shared<FakeTimeSource>(DateTime::now());
};

class NetPosition : public ListOf<PositionController> {
public:
    const char* path() const override { return "position/list"; }
    Js row(std::int64_t id) const override { return losPosition(id); }
    // The trade part is what lets the position part apply.
    Js event(std::int64_t id) const override {
        return {{"trade", {{"tradeId", 1}, {"status", "executed"}}}, {"position", {{"data", losPosition(id)}}}};
    }
    bool pages() const override { return false; }
    bool marks() const override { return true; }
    void view() override { c->onApply(); }
    void clear() override { c->onClear(); }
    // A client's positions on one exchange.
    void setFilter(bool on) override {
        c->selectedExchange.set(on ? losExchange : exchangeListModelClass::ExchangeData{});
        c->selectedUserType.set(on ? userRoleListModelClass::userRoleListData{.roleId = Num::integer(4)}
                                   : userRoleListModelClass::userRoleListData{});
        c->selectedUser.set(on ? myUserListModelClass::UserData{.userId = Num::integer(client)}
                               : myUserListModelClass::UserData{});
    }
    bool filterSet() const override { return c->selectedExchange().exchangeId.has_value(); }
    std::vector<Action> actions() override {
        const auto tick = [this](const Ids& shown) {
            for (const auto& r : c->arrPosition())
                if (r.isSelected) c->toggleSelected(r.symbolId->toInt());
            c->toggleSelected(shown.front());
        };
        return {{"Square Off", "trade/square-off-position",
                 [this, tick](const Ids& shown) {
                     tick(shown);
                     c->squareOff();
                 }},
                {"Roll Over", "trade/roll-over", [this, tick](const Ids& shown) {
                     tick(shown);
                     c->rollOver();
                 }}};
    }
    bool settled() const override {
        return !c->isApiCallRunning && !c->isApplyLoading() && !c->isClearLoading() &&
               WritesInFlight::shared().isEmpty();
    }
    // The user Square Off and Roll Over act for, and whether the check boxes show.
    std::optional<std::int64_t> actingUser() const {
        const std::optional<Num> id = c->actingUserId();
        return id ? std::optional<std::int64_t>(id->toInt()) : std::nullopt;
    }
    bool checkBoxesShown() const { return !c->isHiddenTitle("checkBox"); }

    static constexpr std::int64_t client = 77;
    Ids ids() const override { return losIdsOf(c->arrPosition(), &positionModelClass::positionListData::symbolId); }
    bool isFilterApplied() const override { return c->isFilterApplied; }

protected:
    std::unique_ptr<PositionController> make() override {
        return std::make_unique<PositionController>(std::make_shared<FakeTimeSource>(DateTime::now()));
    }
};

class UserList : public ListOf<UserListController> {
public:
    const char* path() const override { return "user/child-list"; }
    Js row(std::int64_t id) const override { return {{"userId", id}, {"userName", "user" + std::to_string(id)}}; }
    void view() override { c->onView(); }
    void clear() override { c->onClear(); }
    void setFilter(bool on) override {
        c->selectedUserType.set(on ? userRoleListModelClass::userRoleListData{.roleId = Num::integer(4)}
                                   : userRoleListModelClass::userRoleListData{});
    }
    bool filterSet() const override { return c->selectedUserType().roleId.has_value(); }
    bool asksFilter(const Js& body) const override { return body["roleId"] == "4"; }
    std::vector<Action> actions() override {
        return {{"a save in the user form", nullptr, [this](const Ids&) { c->updateUser(); }}};
    }
    void nextPage() override { c->loadMore(); }
    bool settled() const override { return !c->paging.isPageLoading() && !c->isLoading() && !c->isClearLoading(); }
    Ids ids() const override { return losIdsOf(c->userList(), &myUserListModelClass::UserData::userId); }
    std::int64_t recordCount() const override { return c->totalRecord(); }

protected:
    std::unique_ptr<UserListController> make() override { return std::make_unique<UserListController>(); }
};

// The user window's Pending Orders tab, loaded by the window for its user.
class UserPendingOrders : public ListOf<OrderListPopUpController> {
public:
    const char* path() const override { return "trade/list"; }
    Js row(std::int64_t id) const override { return losOrder(id, "pending"); }
    void view() override { c->onView(); }
    void clear() override { c->onClear(); }
    void setFilter(bool on) override {
        c->selectedExchange.set(on ? losExchange : exchangeListModelClass::ExchangeData{});
    }
    bool filterSet() const override { return c->selectedExchange().exchangeId.has_value(); }
    std::vector<Action> actions() override {
        return {{"Pending To Success", "trade/update", [this](const Ids& shown) {
                     c->listenTradePopUpScriptFromSocket(losQuote("BANKNIFTY26DECFUT"));
                     c->selectTrade(shown.front());
                     c->pendingToSuccessTrade(true);
                 }}};
    }
    void nextPage() override { c->loadMore(); }
    bool settled() const override {
        return !c->paging.isPageLoading() && !c->isViewLoading() && !c->isClearLoading() && !c->isLoading();
    }
    Ids ids() const override { return losIdsOf(c->arrTradeList(), &myTradeListModelClass::TradeData::tradeId); }
    std::int64_t recordCount() const override { return c->totalRecord(); }

protected:
    std::unique_ptr<OrderListPopUpController> make() override {
        auto tab = std::make_unique<OrderListPopUpController>(std::make_shared<FakeTimeSource>(DateTime::now()));
        tab->userId = Num::integer(NetPosition::client);
        return tab;
    }
    void started() override { c->getTradeList(); }
};

// The user window's Position tab.
class UserPositions : public ListOf<PositionPopUpController> {
public:
    const char* path() const override { return "position/list"; }
    Js row(std::int64_t id) const override { return losPosition(id); }
    bool pages() const override { return false; }
    void view() override { c->onApply(); }
    void clear() override { c->onClear(); }
    void setFilter(bool on) override {
        c->selectedExchange.set(on ? losExchange : exchangeListModelClass::ExchangeData{});
    }
    bool filterSet() const override { return c->selectedExchange().exchangeId.has_value(); }
    bool settled() const override { return !c->isLoading() && !c->isClearLoading() && !c->isRequestRunning; }
    Ids ids() const override { return losIdsOf(c->positionList(), &positionModelClass::positionListData::symbolId); }
    // It counts the rows it holds, not the server's count.

protected:
    std::unique_ptr<PositionPopUpController> make() override {
        auto tab = std::make_unique<PositionPopUpController>();
        tab->userId = Num::integer(NetPosition::client);
        return tab;
    }
    void started() override { c->getPositionList(); }
};

// The audit lists: Manual Trades, Deleted Trades and the Rejection Log.
template <class C>
class AuditList : public ListOf<C> {
public:
    const char* path() const override {
        return std::is_same_v<C, ManualTradesController> ? "manually-trade/list" : "reject-trade/list";
    }
    Js row(std::int64_t id) const override { return {{"tradeId", id}, {"userName", "client1"}, {"quantity", 1}}; }
    void view() override { this->c->onView(); }
    void clear() override { this->c->onClear(); }
    void setFilter(bool on) override {
        this->c->selectedExchange.set(on ? losExchange : exchangeListModelClass::ExchangeData{});
    }
    bool filterSet() const override { return this->c->selectedExchange().exchangeId.has_value(); }
    void nextPage() override { this->c->loadMore(); }
    bool settled() const override {
        return !this->c->isViewLoading() && !this->c->isClearLoading() && !this->c->isApiCallRunning();
    }
    Ids ids() const override {
        return losIdsOf(this->c->arrRejectLogList(), &rejectLogLisTModelClass::RejectLogData::tradeId);
    }
    std::int64_t recordCount() const override { return this->c->totalRecord(); }

protected:
    std::unique_ptr<C> make() override { return std::make_unique<C>(); }
};

// The two symbol-wise reports, which ask for nothing until View and whose Clear asks for nothing.
template <class C>
class SymbolWiseReport : public ListOf<C> {
public:
    const char* path() const override { return "symbol-wise-position-report/list"; }
    Js row(std::int64_t id) const override {
        return {{"symbolId", id}, {"symbolName", "SYM" + std::to_string(id)}, {"totalQuantity", 1}, {"avgPrice", 100}};
    }
    bool clearLoads() const override { return false; }
    void view() override { this->c->onView(); }
    void clear() override { this->c->onClear(); }
    void setFilter(bool on) override {
        this->c->selectedExchange.set(on ? losExchange : exchangeListModelClass::ExchangeData{});
    }
    bool filterSet() const override { return this->c->selectedExchange().exchangeId.has_value(); }
    void nextPage() override { this->c->loadMore(); }
    bool settled() const override { return !this->c->isLoading() && !this->c->isApiCalling(); }
    Ids ids() const override {
        Ids out;
        for (const SymbolWiseRow& r : this->c->arrAccountSummaryNewList())
            out.push_back(r.record.symbolId ? r.record.symbolId->toInt() : -1);
        return out;
    }
    std::int64_t recordCount() const override { return this->c->totalRecord(); }

protected:
    std::unique_ptr<C> make() override { return std::make_unique<C>(); }
    void started() override { this->c->onView(); }
};

// The Account Report: a client's own lines load once its symbols are in, another role's at View; its
// Clear asks for nothing.
class AccountReport : public ListOf<ClientAccountReportController> {
public:
    const char* path() const override { return "account-summary-new/list"; }
    Js row(std::int64_t id) const override {
        return {{"userId", 41}, {"symbolId", id}, {"symbolName", "SYM" + std::to_string(id)}, {"totalQuantity", 1}};
    }
    bool clearLoads() const override { return false; }
    void view() override { c->onView(); }
    void clear() override { c->onClear(); }
    void setFilter(bool on) override {
        c->selectedExchange.set(on ? losExchange : exchangeListModelClass::ExchangeData{});
    }
    bool filterSet() const override { return c->selectedExchange().exchangeId.has_value(); }
    void nextPage() override { c->loadMore(); }
    bool settled() const override { return !c->isLoading() && !c->isPageLoading() && !c->isClearLoading(); }
    Ids ids() const override {
        return losIdsOf(c->arrAccountSummaryNewList(),
                        &accountSummaryNewListModelClass::AccountSummaryNewListData::symbolId);
    }
    std::int64_t recordCount() const override { return c->totalRecord(); }

protected:
    std::unique_ptr<ClientAccountReportController> make() override {
        return std::make_unique<ClientAccountReportController>();
    }
    void started() override {
        ASSERT_TRUE(waitUntil([&] { return !c->arrSymbol->empty(); })) << "the symbols offered";
        if (!ClientAccountReportController::isClientViewer()) c->onView();
    }
};

// The two profit and loss reports: one whole list for the user chosen, read from `Rows`.
template <class C, auto Rows>
class ProfitLossListOf : public ListOf<C> {
public:
    explicit ProfitLossListOf(const char* path) : path_(path) {}
    const char* path() const override { return path_; }
    Js row(std::int64_t id) const override { return {{"userId", id}, {"userName", "user" + std::to_string(id)}}; }
    bool pages() const override { return false; }
    void view() override { this->c->onApply(); }
    void clear() override { this->c->onClear(); }
    void setFilter(bool on) override {
        this->c->selectedUser.set(on ? myUserListModelClass::UserData{.userId = Num::integer(NetPosition::client)}
                                     : myUserListModelClass::UserData{});
    }
    bool filterSet() const override { return this->c->selectedUser().userId.has_value(); }
    bool asksFilter(const Js& body) const override { return body["userId"] == NetPosition::client; }
    bool settled() const override { return !this->c->isApplyLoading() && !this->c->isClearLoading(); }
    Ids ids() const override {
        Ids out;
        for (const auto& r : (this->c->*Rows)()) out.push_back(r.record.userId ? r.record.userId->toInt() : -1);
        return out;
    }

private:
    const char* path_;
};

class ProfitAndLoss : public ProfitLossListOf<ProfitAndLossController, &ProfitAndLossController::arrProfitLoss> {
public:
    ProfitAndLoss() : ProfitLossListOf("user-wise-profit-loss/list") {}

protected:
    std::unique_ptr<ProfitAndLossController> make() override { return std::make_unique<ProfitAndLossController>(); }
};

class UserWiseProfitAndLoss
    : public ProfitLossListOf<userWiseProfitAndLossController, &userWiseProfitAndLossController::arrUserWiseProfitLoss> {
public:
    UserWiseProfitAndLoss() : ProfitLossListOf("all-user-wise-profit-loss/list") {}

protected:
    std::unique_ptr<userWiseProfitAndLossController> make() override {
        return std::make_unique<userWiseProfitAndLossController>(std::make_shared<FakeTimeSource>(DateTime::now()));
    }
};

// Trade Margin: idle until View; its Clear asks for nothing.
class TradeMargin : public ListOf<TradeMarginController> {
public:
    const char* path() const override { return "trade-margin/list"; }
    Js row(std::int64_t id) const override { return {{"symbolId", id}, {"symbolName", "SYM" + std::to_string(id)}}; }
    bool clearLoads() const override { return false; }
    void view() override { c->onView(); }
    void clear() override { c->onClear(); }
    void setFilter(bool on) override {
        c->selectedExchange.set(on ? losExchange : exchangeListModelClass::ExchangeData{});
    }
    bool filterSet() const override { return c->selectedExchange().exchangeId.has_value(); }
    void nextPage() override { c->loadMore(); }
    bool settled() const override { return !c->isViewLoading() && !c->isClearLoading() && !c->isLoadRunning(); }
    Ids ids() const override {
        return losIdsOf(c->arrTradeMargin(), &tradeMarginListModelClass::TradeMarginData::symbolId);
    }
    std::int64_t recordCount() const override { return c->totalRecord(); }

protected:
    std::unique_ptr<TradeMarginController> make() override { return std::make_unique<TradeMarginController>(); }
    void started() override { c->onView(); }
};

// The user window's Trades tab.
class UserTrades : public ListOf<TradeListPopUpController> {
public:
    const char* path() const override { return "trade/list"; }
    Js row(std::int64_t id) const override { return losOrder(id, "executed"); }
    void view() override { c->onView(); }
    void clear() override { c->onClear(); }
    void setFilter(bool on) override {
        c->selectedExchange.set(on ? losExchange : exchangeListModelClass::ExchangeData{});
    }
    bool filterSet() const override { return c->selectedExchange().exchangeId.has_value(); }
    void nextPage() override { c->loadMore(); }
    bool settled() const override {
        return !c->isApiCallRunning() && !c->isFilterLoading() && !c->isClearLoading() && !c->isLoading();
    }
    Ids ids() const override { return losIdsOf(c->arrTradeList(), &myTradeListModelClass::TradeData::tradeId); }
    std::int64_t recordCount() const override { return c->totalRecord(); }

protected:
    std::unique_ptr<TradeListPopUpController> make() override {
        auto tab = std::make_unique<TradeListPopUpController>();
        tab->userId = Num::integer(NetPosition::client);
        return tab;
    }
    void started() override { c->getTradeList(); }
};

// The user window's Rejection Log tab: one page, counted by the server.
class UserRejectionLog : public ListOf<RejectionLogPopUpController> {
public:
    const char* path() const override { return "reject-trade/list"; }
    Js row(std::int64_t id) const override { return {{"tradeId", id}, {"userName", "client1"}, {"quantity", 1}}; }
    bool pages() const override { return false; }
    void view() override { c->onView(); }
    void clear() override { c->onClear(); }
    void setFilter(bool on) override {
        c->selectedExchange.set(on ? losExchange : exchangeListModelClass::ExchangeData{});
    }
    bool filterSet() const override { return c->selectedExchange().exchangeId.has_value(); }
    bool settled() const override { return !c->isLoading() && !c->paging.isPageLoading(); }
    Ids ids() const override { return losIdsOf(c->arrRejectLog(), &rejectLogLisTModelClass::RejectLogData::tradeId); }
    std::int64_t recordCount() const override { return c->totalRecord(); }

protected:
    std::unique_ptr<RejectionLogPopUpController> make() override {
        auto tab = std::make_unique<RejectionLogPopUpController>();
        tab->userId = Num::integer(NetPosition::client);
        return tab;
    }
    void started() override { c->rejectLogList(); }
};

// The user window's Brk tab, by exchange: a pick of an exchange loads its list, as does Clear.
class UserBrokerage : public ListOf<BrkPopUpController> {
public:
    const char* path() const override { return "user-wise-exchange/list"; }
    Js row(std::int64_t id) const override {
        return {{"userWiseExchangeId", id}, {"exchangeName", "NSE"}, {"brokerageTurnoverwise", "1"}};
    }
    bool pages() const override { return false; }
    void view() override { c->onExchangePicked(); }
    void clear() override { c->onClear(); }
    void setFilter(bool on) override {
        c->selectedExchange.set(on ? losExchange : exchangeListModelClass::ExchangeData{});
    }
    bool filterSet() const override { return c->selectedExchange().exchangeId.has_value(); }
    bool settled() const override { return !c->isLoading() && !c->paging.isPageLoading(); }
    Ids ids() const override {
        Ids out;
        for (const BrkRow& r : c->rows.rows()) out.push_back(r.record.userWiseExchangeId.value_or(-1));
        return out;
    }

protected:
    std::unique_ptr<BrkPopUpController> make() override {
        auto tab = std::make_unique<BrkPopUpController>();
        tab->userId = Num::integer(NetPosition::client);
        return tab;
    }
    void started() override { c->exchangeWiseBrkList(); }
};

namespace {

struct ListKind {
    const char* name;
    std::function<std::unique_ptr<List>()> make;
};

std::vector<ListKind> losLists() {
    return {
        {"Pending Orders", [] { return std::make_unique<PendingOrders>(); }},
        {"Trades", [] { return std::make_unique<Trades>(); }},
        {"Net Position", [] { return std::make_unique<NetPosition>(); }},
        {"User List", [] { return std::make_unique<UserList>(); }},
        {"the user window's Pending Orders tab", [] { return std::make_unique<UserPendingOrders>(); }},
        {"the user window's Position tab", [] { return std::make_unique<UserPositions>(); }},
        {"Manual Trades", [] { return std::make_unique<AuditList<ManualTradesController>>(); }},
        {"Deleted Trades", [] { return std::make_unique<AuditList<DeletedTeadesController>>(); }},
        {"Rejection Log", [] { return std::make_unique<AuditList<RejectionLogController>>(); }},
        {"Symbol Wise Position Report",
         [] { return std::make_unique<SymbolWiseReport<SymbolWisePositionReportController>>(); }},
        {"Symbol Wise PL", [] { return std::make_unique<SymbolWiseReport<SymbolWisePLController>>(); }},
        {"Account Report", [] { return std::make_unique<AccountReport>(); }},
        {"Profit & Loss", [] { return std::make_unique<ProfitAndLoss>(); }},
        {"User Wise Profit & Loss", [] { return std::make_unique<UserWiseProfitAndLoss>(); }},
        {"Trade Margin", [] { return std::make_unique<TradeMargin>(); }},
        {"the user window's Trades tab", [] { return std::make_unique<UserTrades>(); }},
        {"the user window's Rejection Log tab", [] { return std::make_unique<UserRejectionLog>(); }},
        {"the user window's Brk tab", [] { return std::make_unique<UserBrokerage>(); }},
    };
}

Ids losRange(std::int64_t from, std::int64_t to) {
    Ids out;
    for (std::int64_t id = from; id <= to; ++id) out.push_back(id);
    return out;
}

Ids losJoin(Ids a, const Ids& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

class ListOnScreenTest : public SessionTest {
protected:
    static constexpr const char* user = "client1";
    static constexpr const char* held = "list on screen";

    void SetUp() override {
        SessionTest::SetUp();
        tradeEventTargets::clear();
        tradeEventTargets::add<tradeEventTargets::Kind::PendingOrders, TradeListController>();
        tradeEventTargets::add<tradeEventTargets::Kind::Trades, SuccessTradeListController>();
        tradeEventTargets::add<tradeEventTargets::Kind::NetPositions, PositionController>();
        channel = std::make_unique<LiveEventChannel>(*core);
    }
    void TearDown() override {
        list.reset();
        channel.reset();
        SessionTest::TearDown();
        tradeEventTargets::clear();
    }

    // A reply of the list's rows of these ids, counting `count` records over `pages` pages.
    Js reply(const Ids& ids, int pages, int count) const {
        Js rows = Js::array();
        for (const std::int64_t id : ids) rows.push_back(list->row(id));
        return {{"statusCode", 200}, {"meta", {{"totalPage", pages}, {"totalCount", count}}}, {"data", rows}};
    }
    void queue(const Js& body, const char* hold = nullptr) {
        Js entry = {
            {"method", "POST"}, {"path", std::string("/api/v1/") + list->path()}, {"status", 200}, {"body", body}};
        if (hold) entry["hold"] = hold;
        server().queue(entry);
    }
    void queueFailure() {
        server().queue(
            {{"method", "POST"}, {"path", std::string("/api/v1/") + list->path()}, {"status", 500}, {"body", "down"}});
    }
    bool settled() {
        return waitUntil([&] { return list->settled(); }) && waitForReplies();
    }
    // Opens the list over a first page of these ids.
    void open(const Ids& ids, int pages, int count) {
        queue(reply(ids, pages, count));
        list->open(*core);
        ASSERT_TRUE(settled());
        ASSERT_EQ(list->ids(), ids);
    }
    void view() {
        list->view();
        ASSERT_TRUE(settled());
    }
    void nextPage() {
        list->nextPage();
        ASSERT_TRUE(settled());
    }
    void push(std::int64_t id) { ASSERT_TRUE(channel->push(server(), user, {list->event(id)}, toasts)); }

    std::unique_ptr<LiveEventChannel> channel;
    std::unique_ptr<List> list;
};

// A View that fails leaves the list as it was: its rows, their count, their filtered mark (which live
// events follow) and their next page, all of the query shown.
TEST_F(ListOnScreenTest, AFailedViewLeavesTheListOfTheQueryShown) {
    signIn(user);
    ASSERT_TRUE(channel->start(server()));
    for (const ListKind& kind : losLists()) {
        SCOPED_TRACE(kind.name);
        list = kind.make();
        const bool events = !list->event(0).is_null();
        open({1, 2, 3}, 3, 9);
        Ids shown = {1, 2, 3};
        if (list->pages()) {
            queue(reply({4, 5, 6}, 3, 9));
            nextPage();
            shown = losRange(1, 6);
        }

        // A filtered View fails.
        list->setFilter(true);
        queueFailure();
        view();
        EXPECT_EQ(list->ids(), shown) << "the rows shown stay";
        if (list->recordCount() >= 0) {
            EXPECT_EQ(list->recordCount(), 9);
        }
        EXPECT_FALSE(list->isFilterApplied());
        if (events) {
            push(10);
            shown.insert(shown.begin(), 10);
            EXPECT_EQ(list->ids(), shown) << "an unfiltered list takes a new record";
        }
        if (list->pages()) {
            queue(reply({7, 8, 9}, 3, 9));
            nextPage();
            shown = losJoin(shown, {7, 8, 9});
            EXPECT_EQ(list->ids(), shown) << "page 3 of the list shown, after its rows";
        }

        // The filtered View goes through; then an unfiltered one fails.
        queue(reply({11, 12}, 2, 4));
        view();
        EXPECT_EQ(list->ids(), (Ids{11, 12}));
        EXPECT_EQ(list->isFilterApplied(), list->marks());
        list->setFilter(false);
        queueFailure();
        view();
        shown = {11, 12};
        EXPECT_EQ(list->ids(), shown);
        EXPECT_EQ(list->isFilterApplied(), list->marks());
        if (events) {
            push(13);
            EXPECT_EQ(list->ids(), shown) << "a filtered list takes no new record";
        }
        list.reset();
    }
}

// Every way a new list starts (View, Apply, Clear, the reload after an action), failing, leaves the
// list of the query shown: its rows, their count, its filtered mark and, in Net Position, the user
// whose rows they are. Clear empties the filter boxes at once. Succeeding, it shows only its own
// rows; a reload after an action asks the query shown again, not the filter boxes as they stand.
TEST_F(ListOnScreenTest, AFailedLoadOfAnyKindLeavesTheListOfTheQueryShown) {
    signIn("admin1");
    struct Way {
        std::string name;
        std::function<void(const Ids& shown)> start;  // starts the load
        const char* action = nullptr;                 // the action's request, when the load follows one
        bool reload = false;                          // a reload after an action
    };
    for (const ListKind& kind : losLists()) {
        list = kind.make();
        std::vector<Way> ways = {
            {"View",
             [&](const Ids&) {
                 list->setFilter(false);
                 list->view();
             }},
        };
        // A Clear that asks for nothing is no load.
        if (list->clearLoads()) {
            ways.push_back({"Clear", [&](const Ids&) {
                                list->clear();
                                EXPECT_FALSE(list->filterSet()) << "Clear empties the filter boxes at once";
                            }});
        }
        const std::vector<List::Action> actions = list->actions();
        for (std::size_t i = 0; i < actions.size(); ++i) {
            ways.push_back({std::string("the reload after ") + actions[i].name,
                            [&, i](const Ids& shown) {
                                // A filter chosen without View waits for the next View.
                                list->setFilter(false);
                                if (shown.empty()) {
                                    ADD_FAILURE() << "no row to act on";
                                    return;
                                }
                                list->actions()[i].run(shown);
                            },
                            actions[i].path, true});
        }
        list.reset();
        for (const Way& way : ways) {
            SCOPED_TRACE(std::string(kind.name) + ", " + way.name);
            list = kind.make();
            auto* positions = dynamic_cast<NetPosition*>(list.get());
            open({1, 2, 3}, 3, 9);
            list->setFilter(true);
            queue(reply({11, 12}, 2, 4));
            view();
            ASSERT_EQ(list->ids(), (Ids{11, 12}));
            ASSERT_EQ(list->isFilterApplied(), list->marks());
            if (positions) {
                ASSERT_EQ(positions->actingUser(), NetPosition::client);
                ASSERT_TRUE(positions->checkBoxesShown());
            }
            const auto sent = [&](const char* path) { return server().requests(QString("/api/v1/") + path).size(); };
            // Runs `way` to its end; the body of the list request it made.
            const auto load = [&]() -> Js {
                const std::size_t before = sent(list->path());
                const std::size_t actionsBefore = way.action ? sent(way.action) : 0;
                if (way.action) {
                    server().queue({{"method", "POST"},
                                    {"path", std::string("/api/v1/") + way.action},
                                    {"status", 200},
                                    {"body", {{"statusCode", 200}, {"meta", {{"message", "done"}}}}}});
                }
                way.start(list->ids());
                // Replies queued and not asked for would answer the next case.
                if (!waitUntil([&] { return sent(list->path()) == before + 1; })) {
                    ADD_FAILURE() << "the list does not load again";
                    return nullptr;
                }
                EXPECT_TRUE(settled());
                if (way.action) {
                    EXPECT_EQ(sent(way.action), actionsBefore + 1);
                    const Js request = server().requests(QString("/api/v1/") + way.action).back();
                    if (positions) {
                        EXPECT_EQ(Js::parse(request["body"].get<std::string>())["userId"], NetPosition::client)
                            << "it acts for the user whose rows are shown";
                    }
                }
                const Js request = server().requests(QString("/api/v1/") + list->path()).back();
                return Js::parse(request["body"].get<std::string>());
            };

            queueFailure();
            Js asked = load();
            if (asked.is_null()) return;
            if (way.reload) {
                EXPECT_TRUE(list->asksFilter(asked)) << "the reload asks the query shown: " << asked.dump();
            }
            EXPECT_EQ(list->ids(), (Ids{11, 12})) << "the rows shown stay";
            if (list->recordCount() >= 0) {
                EXPECT_EQ(list->recordCount(), 4);
            }
            EXPECT_EQ(list->isFilterApplied(), list->marks()) << "the mark is the list shown's";
            if (positions) {
                EXPECT_EQ(positions->actingUser(), NetPosition::client);
                EXPECT_TRUE(positions->checkBoxesShown());
            }
            if (list->pages()) {
                queue(reply({13, 14}, 2, 4));
                nextPage();
                const Js page = server().requests(QString("/api/v1/") + list->path()).back();
                EXPECT_TRUE(list->asksFilter(Js::parse(page["body"].get<std::string>())));
                EXPECT_EQ(list->ids(), (Ids{11, 12, 13, 14})) << "page 2 of the list shown, after its rows";
            }

            queue(reply({21, 22}, 1, 2));
            asked = load();
            if (asked.is_null()) return;
            EXPECT_EQ(list->asksFilter(asked), way.reload) << asked.dump();
            EXPECT_EQ(list->ids(), (Ids{21, 22}));
            if (list->recordCount() >= 0) {
                EXPECT_EQ(list->recordCount(), 2);
            }
            EXPECT_EQ(list->isFilterApplied(), list->marks() && way.reload);
            if (positions) {
                if (way.reload) {
                    EXPECT_EQ(positions->actingUser(), NetPosition::client);
                } else {
                    EXPECT_EQ(positions->actingUser(), std::nullopt);
                }
                EXPECT_EQ(positions->checkBoxesShown(), way.reload);
            }
            list.reset();
        }
    }
}

// An action that ends while a View is out reloads the list the View asked for, not the one it will
// replace: the View's filter is not lost, and the list that comes is marked as filtered.
TEST_F(ListOnScreenTest, AReloadAfterAnActionDuringAViewAsksTheViewsQuery) {
    signIn("admin1");
    const auto sent = [&](const char* path) { return server().requests(QString("/api/v1/") + path).size(); };
    for (const ListKind& kind : losLists()) {
        list = kind.make();
        const std::size_t actionCount = list->actions().size();
        list.reset();
        for (std::size_t i = 0; i < actionCount; ++i) {
            list = kind.make();
            const List::Action action = list->actions()[i];
            SCOPED_TRACE(std::string(kind.name) + ", " + action.name);
            auto* positions = dynamic_cast<NetPosition*>(list.get());
            open({1, 2, 3}, 3, 9);
            const std::size_t before = sent(list->path());

            list->setFilter(true);
            queue(reply({11, 12}, 1, 2), held);
            list->view();
            ASSERT_TRUE(waitUntil([&] { return sent(list->path()) == before + 1; }));
            queue(reply({21, 22}, 1, 2));
            if (action.path) {
                server().queue({{"method", "POST"},
                                {"path", std::string("/api/v1/") + action.path},
                                {"status", 200},
                                {"body", {{"statusCode", 200}, {"meta", {{"message", "done"}}}}}});
            }
            const std::size_t toastsBefore = toasts.shown.size();
            action.run(list->ids());
            if (action.path) {
                ASSERT_TRUE(waitUntil([&] { return toasts.shown.size() > toastsBefore; })) << "the action's reply";
                EXPECT_EQ(toasts.shown.back().kind, ToastKind::Success);
            }
            server().release(QString::fromLatin1(held));
            ASSERT_TRUE(waitUntil([&] { return sent(list->path()) == before + 2; })) << "the reload";
            ASSERT_TRUE(settled());
            const Js asked =
                Js::parse(server().requests(QString("/api/v1/") + list->path()).back()["body"].get<std::string>());
            EXPECT_TRUE(list->asksFilter(asked)) << asked.dump();
            EXPECT_EQ(list->ids(), (Ids{21, 22}));
            EXPECT_EQ(list->isFilterApplied(), list->marks());
            if (positions) {
                EXPECT_EQ(positions->actingUser(), NetPosition::client);
            }
            list.reset();
        }
    }
}

// Events and pages come over two connections, in either order: the list shows each record once, where
// the list's rules put it (a new pending order at the top; a trade or a position the list holds stays
// where it is).
TEST_F(ListOnScreenTest, EachRecordShowsOnceWhicheverOfItsEventAndItsPageCameFirst) {
    signIn(user);
    ASSERT_TRUE(channel->start(server()));
    struct Step {
        enum What { Page, Event, ViewHoldingEvent } what;
        Ids ids;                 // the page's rows
        std::int64_t event = 0;  // the event's record
    };
    const auto page = [](Ids ids) { return Step{Step::Page, std::move(ids), 0}; };
    const auto event = [](std::int64_t id) { return Step{Step::Event, {}, id}; };
    // A View whose page 1 comes after the event.
    const auto viewAfter = [](std::int64_t id, Ids ids) { return Step{Step::ViewHoldingEvent, std::move(ids), id}; };
    struct Case {
        const char* name;
        std::function<std::unique_ptr<List>()> make;
        std::vector<Step> steps;  // after page 1 of {1, 2, 3}
        Ids after;
    };
    const auto pending = [] { return std::make_unique<PendingOrders>(); };
    const auto trades = [] { return std::make_unique<Trades>(); };
    const auto positions = [] { return std::make_unique<NetPosition>(); };
    const std::vector<Case> cases = {
        {"a pending order placed after page 1 brought it", pending, {event(2)}, {2, 1, 3}},
        {"a pending order placed after page 2 brought it", pending, {page({4, 5}), event(5)}, {5, 1, 2, 3, 4}},
        {"a pending order placed before page 2 brings it", pending, {event(5), page({4, 5})}, {5, 1, 2, 3, 4}},
        {"a pending order placed while a View loads, the View bringing it",
         pending,
         {viewAfter(5, {1, 2, 5})},
         {5, 1, 2}},
        {"a pending order placed before a View is asked for that brings it",
         pending,
         {event(5), viewAfter(0, {1, 2, 5})},
         {1, 2, 5}},
        {"a pending order placed twice", pending, {event(5), event(5)}, {5, 1, 2, 3}},
        {"a trade executed after page 2 brought it", trades, {page({4, 5}), event(5)}, {1, 2, 3, 4, 5}},
        {"a trade executed before page 2 brings it", trades, {event(5), page({4, 5})}, {5, 1, 2, 3, 4}},
        {"a trade executed while a View loads, the View bringing it", trades, {viewAfter(5, {1, 2, 5})}, {1, 2, 5}},
        {"a position changed after the list brought it", positions, {event(2)}, {1, 2, 3}},
        {"a position changed while an Apply loads, the Apply bringing it",
         positions,
         {viewAfter(2, {1, 2, 3})},
         {1, 2, 3}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        list = k.make();
        open({1, 2, 3}, 2, 5);
        for (const Step& step : k.steps) {
            switch (step.what) {
                case Step::Page:
                    queue(reply(step.ids, 2, 5));
                    nextPage();
                    break;
                case Step::Event:
                    push(step.event);
                    break;
                case Step::ViewHoldingEvent:
                    queue(reply(step.ids, 1, 3), held);
                    list->view();
                    if (step.event) push(step.event);
                    ASSERT_FALSE(list->settled()) << "the event came while the list loaded";
                    server().release(QString::fromLatin1(held));
                    ASSERT_TRUE(settled());
                    break;
            }
            ASSERT_FALSE(HasFatalFailure());
        }
        EXPECT_EQ(list->ids(), k.after);
        list.reset();
    }
}

}  // namespace list_on_screen_test
