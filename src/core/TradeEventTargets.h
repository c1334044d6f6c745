#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "core/BaseController.h"
#include "core/ControllerRegistry.h"
#include "core/SymbolNameList.h"
#include "model/DateTime.h"
#include "model/Num.h"
#include "model/chatMessageListModelClass.h"
#include "model/chatUserListModelClass.h"
#include "model/ipTradeAlertModelClass.h"
#include "model/myTradeListModelClass.h"
#include "model/positionModelClass.h"
#include "model/superAdminPopUpModelClass.h"

// What the event channel's "trade" event edits in the open windows. Each kind of window offers one
// small interface; the rules of what to edit live in the dispatcher, not in the screens. A screen
// makes itself reachable by adding its controller type to the table below when it registers, and
// the dispatcher asks the controller registry, per event, whether that type is registered, so a
// window that is closed never receives an event.
namespace tradeEventTargets {

// A row id as the id indexes key it: ids match by numeric value (5 and 5.0 alike, and numeric text
// the readers turned into a number), and two absent ids match.
class RowKey {
public:
    RowKey() = default;
    explicit RowKey(const std::optional<Num>& id);

    bool isAbsent() const { return form_ == Form::Absent; }
    // The id as a whole number, as Num::toInt reads it (the grids key their rows by that); 0 when absent.
    std::int64_t asInteger() const;
    friend bool operator==(const RowKey&, const RowKey&) = default;
    std::size_t hash() const;

private:
    enum class Form : std::uint8_t { Absent, Whole, Real };
    Form form_ = Form::Absent;
    std::uint64_t bits_ = 0;  // the whole value, or the real's bits
};

struct RowKeyHash {
    std::size_t operator()(const RowKey& key) const { return key.hash(); }
};

// The edits events make to a window's rows while a new list for it loads (View, Clear, Apply) or, for
// the order and trade lists, a next page. The
// server makes its reply at some moment of the load, with or without those changes; each edit is made
// again on the reply's rows, so they show what the server said plus what happened since.
template <class Target>
class EditsDuringLoad {
public:
    using Edit = std::function<void(Target&)>;

    // A new list was asked for: what events changed before is in its reply.
    void open() {
        edits_.clear();
        open_ = true;
    }
    // The load ended without a list: the edits stay where they were made.
    void close() {
        edits_.clear();
        open_ = false;
    }
    bool isOpen() const { return open_; }
    void keep(Edit edit) {
        if (open_) edits_.push_back(std::move(edit));
    }
    // The new list is in: each edit again on `rows`, in the order the events came.
    void replay(Target& rows) {
        std::vector<Edit> edits = std::move(edits_);
        close();
        for (Edit& edit : edits) edit(rows);
    }

private:
    bool open_ = false;
    std::vector<Edit> edits_;
};

// What the list shown of a filtered order or trade window was asked for, as far as a row an event
// brings can be told against it. A filter the query did not use is absent ("ALL" included).
struct TradeFilter {
    // That user and its down-line; `userIsClient`: the user has none, so its rows are its own.
    std::optional<Num> userId;
    bool userIsClient = false;
    std::optional<Num> exchangeId;
    std::optional<Num> symbolId;
    std::optional<QString> orderType;
    std::optional<QString> tradeType;
    // One status only (a row's `status`).
    std::optional<QString> status;
    // The days chosen, as the server takes them: from the start of the first, before the start of the
    // day after the last; and the list's clock when the filter is read, the time of a trade executed now.
    std::optional<DateTime> from;
    std::optional<DateTime> until;
    DateTime now;
    // Also narrowed by what a row cannot be told against here (a search text, which the server matches).
    bool untold = false;
};

// The pending-order and trade lists: rows of TradeData found by `tradeId` through an id index.
class TradeRowsTarget {
public:
    virtual ~TradeRowsTarget() = default;
    // Set when the window's last load used any filter.
    virtual bool isFiltered() const = 0;
    // The filter of the list shown (not what the filter boxes hold now).
    virtual TradeFilter shownFilter() const { return {}; }
    // A row the list cannot be told to take or leave: page 1 again with the list's own query, within
    // the bound on reloads events start.
    virtual void reloadForEvent() {}
    // The changed record in place of the row of its id, where that row stands; false, the record left as
    // it was, when none holds it.
    virtual bool replaceTrade(myTradeListModelClass::TradeData&& trade) = 0;
    virtual bool hasTrade(const RowKey& tradeId) const = 0;
    // The first row of that id, as the list holds it; none when no row holds it (or the window cannot say).
    virtual const myTradeListModelClass::TradeData* heldTrade(const RowKey& tradeId) const {
        (void)tradeId;
        return nullptr;
    }
    // Every row with that id.
    virtual void removeTrades(const RowKey& tradeId) = 0;
    // Rows are handed over as the event read them: moved once into place, never copied on the way.
    virtual void insertTradeAtTop(myTradeListModelClass::TradeData&& trade) = 0;
    // The grid source rebuilt from the list, then the window.
    virtual void refresh() = 0;

    // A new list (or a next page) was asked for and has not come in; a window that never loads one is
    // never loading.
    virtual bool isLoadingList() const { return false; }
    // An event's edit, made while the list loads, to be made again on the rows it brings.
    virtual void keepForNewList(std::function<void(TradeRowsTarget&)> edit) { (void)edit; }
};

// The pending orders, priced live: a row an event puts in joins its symbol to the quote stream. The
// trades show no price, so theirs does not.
class PendingRowsTarget : public TradeRowsTarget {
public:
    // The single-name subscription of the quote stream.
    virtual void addSymbolInSocket(const QString& symbolName) = 0;
};

// What the list shown of the net-position window was asked for, as far as an event can be told
// against it ("ALL" is no filter).
struct PositionFilter {
    std::optional<Num> exchangeId;
    std::optional<Num> symbolId;
    // Asked for a user or the client type: an event's figures (summed over the signed-in user's
    // down-line) are not this list's figures.
    bool byUser = false;
};

// The net-position list: rows of positionListData found by `symbolId` through an id index.
class PositionRowsTarget {
public:
    virtual ~PositionRowsTarget() = default;
    virtual bool isFiltered() const = 0;
    virtual PositionFilter shownFilter() const { return {}; }
    // As for the trade lists.
    virtual void reloadForEvent() {}
    virtual bool hasPosition(const RowKey& symbolId) const = 0;
    virtual void removePosition(const RowKey& symbolId) = 0;
    virtual void insertPositionAtTop(positionModelClass::positionListData&& position) = 0;
    // Takes the place of the row with the position's `symbolId`.
    virtual void replacePosition(positionModelClass::positionListData&& position) = 0;
    // Every row's symbol name, top first (rows without one left out).
    virtual QStringList symbolNames() const = 0;
    // Each row's name not yet in `subscribed` goes to its front, top row first.
    virtual void addMissingSymbolNames(SymbolNameList& subscribed) { subscribed.addMissing(symbolNames()); }
    virtual void refresh() = 0;

    // As for the trade lists.
    virtual bool isLoadingList() const { return false; }
    virtual void keepForNewList(std::function<void(PositionRowsTarget&)> edit) { (void)edit; }
};

// A list of the user window (its pending orders, trades and positions). An event's record is built for
// the signed-in user, not for the user the window shows, so it cannot go into a row: an event that
// touches the list loads it again with its own query.
class UserListTarget {
public:
    virtual ~UserListTarget() = default;
    // Whether a trade of `user` is of the list's scope: the viewed user's own or, for a viewed user who is
    // not a client, one of its down-line's. Untold when the program cannot tell (no user named, or one of
    // no hierarchy it holds).
    enum class Scope { In, Out, Untold };
    virtual Scope scopeOf(const RowKey& user) const = 0;
    // A row of the list is of that symbol (by id; by name when the event names no id).
    virtual bool showsSymbol(const RowKey& symbolId, const QString& symbolName) const = 0;
    // Loads the list again within the bound: now while its tab is shown, else once it is next shown.
    virtual void loadAgainForEvent() = 0;
    // A load is already due for when its tab is next shown: another event adds nothing to it, so its
    // rows need no walk.
    virtual bool loadIsDue() const = 0;
};

// The admin support chat: its conversations and the open conversation's messages, newest first.
class AdminSupportChatTarget {
public:
    virtual ~AdminSupportChatTarget() = default;
    virtual std::vector<chatUserListModelClass::chatChannelData>& allConversations() = 0;
    // The copy filtered by the search text.
    virtual std::vector<chatUserListModelClass::chatChannelData>& shownConversations() = 0;
    // None before the conversations have loaded.
    virtual const chatUserListModelClass::chatChannelData* openConversation() const = 0;
    virtual std::vector<chatMessageListModelClass::chatMessageData>& messages() = 0;
    virtual void scrollToFirstItem(int durationMs) = 0;
};

// The user support chat: the chat partner and the messages, newest first.
class UserSupportChatTarget {
public:
    static constexpr std::int64_t parentPartner = 1;
    static constexpr std::int64_t superAdminPartner = 2;

    virtual ~UserSupportChatTarget() = default;
    virtual std::int64_t chatPartner() const = 0;
    virtual std::vector<chatMessageListModelClass::chatMessageData>& messages() = 0;
    virtual void scrollToFirstItem(int durationMs) = 0;
};

// The two alert windows: each holds the alert it shows (the rebuild is the controller's update).
class IpTradeAlertTarget {
public:
    virtual ~IpTradeAlertTarget() = default;
    virtual void takeAlert(ipTradeAlertModelClass::IpTradeAlertModel alert) = 0;
};

class BulkTradeAlertTarget {
public:
    virtual ~BulkTradeAlertTarget() = default;
    virtual void takeAlert(superAdminPopUpModelClass::SuperAdminPopUpModel alert) = 0;
};

enum class Kind {
    PendingOrders,
    Trades,
    NetPositions,
    AdminSupportChat,
    UserSupportChat,
    IpTradeAlert,
    BulkTradeAlert,
    UserPendingOrders,
    UserTrades,
    UserPositions,
};

template <Kind K>
struct TargetOf;
template <>
struct TargetOf<Kind::PendingOrders> {
    using type = PendingRowsTarget;
};
template <>
struct TargetOf<Kind::Trades> {
    using type = TradeRowsTarget;
};
template <>
struct TargetOf<Kind::NetPositions> {
    using type = PositionRowsTarget;
};
template <>
struct TargetOf<Kind::AdminSupportChat> {
    using type = AdminSupportChatTarget;
};
template <>
struct TargetOf<Kind::UserSupportChat> {
    using type = UserSupportChatTarget;
};
template <>
struct TargetOf<Kind::IpTradeAlert> {
    using type = IpTradeAlertTarget;
};
template <>
struct TargetOf<Kind::BulkTradeAlert> {
    using type = BulkTradeAlertTarget;
};
template <>
struct TargetOf<Kind::UserPendingOrders> {
    using type = UserListTarget;
};
template <>
struct TargetOf<Kind::UserTrades> {
    using type = UserListTarget;
};
template <>
struct TargetOf<Kind::UserPositions> {
    using type = UserListTarget;
};

using Cast = void* (*)(BaseController*);
void addEntry(Kind kind, std::type_index controller, Cast cast);

// Makes controller type C the window of kind K; a later add for the same kind replaces it.
template <Kind K, class C>
void add() {
    using Target = typename TargetOf<K>::type;
    static_assert(std::is_base_of_v<BaseController, C> && std::is_base_of_v<Target, C>,
                  "the controller is a BaseController offering the kind's interface");
    addEntry(K, typeid(C), [](BaseController* c) -> void* { return static_cast<Target*>(static_cast<C*>(c)); });
}

void remove(Kind kind);
// The controller type of a kind; none until a screen added one.
std::optional<std::type_index> controllerFor(Kind kind);

// An open window of kind K: its controller (for a rebuild) and its interface.
template <Kind K>
struct Open {
    BaseController* controller = nullptr;
    typename TargetOf<K>::type* target = nullptr;
    explicit operator bool() const { return target != nullptr; }
    typename TargetOf<K>::type* operator->() const { return target; }
};

// The registry's answer now: the kind's window when its controller is registered, else nothing.
void* findEntry(Kind kind, ControllerRegistry& registry, BaseController** controller);
template <Kind K>
Open<K> find(ControllerRegistry& registry) {
    Open<K> open;
    open.target = static_cast<typename TargetOf<K>::type*>(findEntry(K, registry, &open.controller));
    return open;
}

// Changes whenever the table above changes (an add, a remove, a clear).
std::uint64_t tableVersion();

// find() for one registry, keeping each kind's answer until the registry's generation or the table
// changes: a lookup hashes the controller's type name, and every event asks for two or three kinds.
// The answers are the ones find() would give at that moment.
class Finder {
public:
    explicit Finder(ControllerRegistry& registry) : registry_(registry) {}

    template <Kind K>
    Open<K> find() {
        Answer& answer = answers_[static_cast<std::size_t>(K)];
        if (!answer.known || answer.generation != registry_.generation() || answer.table != tableVersion()) {
            answer.target = findEntry(K, registry_, &answer.controller);
            // Read after the look-up, which may have created a lazy controller.
            answer.generation = registry_.generation();
            answer.table = tableVersion();
            answer.known = true;
        }
        Open<K> open;
        open.controller = answer.controller;
        open.target = static_cast<typename TargetOf<K>::type*>(answer.target);
        return open;
    }

private:
    struct Answer {
        bool known = false;
        std::uint64_t generation = 0;
        std::uint64_t table = 0;
        BaseController* controller = nullptr;
        void* target = nullptr;
    };
    static constexpr std::size_t kindCount = static_cast<std::size_t>(Kind::UserPositions) + 1;

    ControllerRegistry& registry_;
    std::array<Answer, kindCount> answers_{};
};

// The window openers the event calls, filled where each window lands (registerScreens); an empty
// one opens nothing.
struct Openers {
    std::function<void(const QString& text)> showAnnouncementPopup;
    std::function<void()> showIPTradeAlertPopUp;
    std::function<void()> showSuperAdminTradePopUp;
    std::function<void()> showAdminSupportChatPopup;
    std::function<void()> showUserSupportChatPopup;
};
Openers& openers();

// Empties the table and the openers (tests).
void clear();

}  // namespace tradeEventTargets
