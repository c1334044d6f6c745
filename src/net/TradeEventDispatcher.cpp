#include "net/TradeEventDispatcher.h"

#include <QLoggingCategory>
#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

#include "core/AppCore.h"
#include "core/Toasts.h"
#include "core/TradeEventTargets.h"
#include "model/chatMessageListModelClass.h"
#include "model/chatUserListModelClass.h"
#include "model/constantModelClass.h"
#include "model/ipTradeAlertModelClass.h"
#include "model/myTradeListModelClass.h"
#include "model/myUserListModelClass.h"
#include "model/positionModelClass.h"
#include "model/superAdminPopUpModelClass.h"
#include "model/userDataFromScoketModelClass.h"
#include "net/OwnProfileLoads.h"
#include "net/SocketIOService.h"
#include "net/SocketService.h"

// The event channel's category (zoliq.events), defined with the channel.
Q_DECLARE_LOGGING_CATEGORY(eventChannelLog)

namespace {

using namespace tradeEventTargets;
using chatMessageListModelClass::chatMessageData;
using chatUserListModelClass::chatChannelData;
using myTradeListModelClass::TradeData;

// A part that cannot be applied for a reason other than a value of the wrong kind.
class PartFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Status members are numbers: 1 (or 1.0) matches 1; the text "1" and true do not.
bool numberIs(const json::FieldSet& f, std::size_t at, int wanted) {
    try {
        const std::optional<Num> n = f.number(at);
        return n && n->toDouble() == wanted;
    } catch (const json::ReadError&) {
        return false;
    }
}

// The event's members, in the order the parts read them.
constexpr json::Keys<18> eventKeys{{"announcementStatus", "announcementData", "updatedUsersChatListStatus",
                                    "updatedUsersChatListData", "chatStatus", "chatSupportData", "userData",
                                    "symbolPriceAlertStatus", "symbolPriceAlertData", "ipTradeStatus", "ipTradeData",
                                    "alertTradeStatus", "alertTradeData", "notificationStatus", "notificationMessage",
                                    "trade", "tradeStatus", "position"}};

// "position": a changed net position, or only the symbol id of one that is gone.
struct PositionPart {
    std::optional<positionModelClass::positionListData> data;
    std::optional<Num> symbolId;  // a number or numeric text
    bool isClosed = false;        // "positionStatus" 1

    static constexpr json::Keys<3> keys{{"data", "symbolId", "positionStatus"}};
    static PositionPart fromFields(const json::FieldSet& f) {
        return {.data = f.record<positionModelClass::positionListData>(keys("data")),
                .symbolId = f.lenientNumber(keys("symbolId")),
                .isClosed = numberIs(f, keys("positionStatus"), 1)};
    }
};

// "symbolPriceAlertData".
struct PriceAlertPart {
    std::optional<QString> text;

    static constexpr json::Keys<1> keys{{"text"}};
    static PriceAlertPart fromFields(const json::FieldSet& f) { return {.text = f.text(keys("text"))}; }
};

bool sameId(const std::optional<Num>& a, const std::optional<Num>& b) { return RowKey(a) == RowKey(b); }

bool sameConversation(const chatChannelData& a, const chatChannelData& b) {
    return sameId(a.senderId, b.senderId) && sameId(a.recipientId, b.recipientId);
}

const myUserListModelClass::UserData& profileOrFail(AppCore& core) {
    const auto& profile = core.state().ownProfile;
    if (!profile) throw PartFailure("no own profile");
    return *profile;
}

std::int64_t roleOrFail(AppCore& core) {
    const auto& role = profileOrFail(core).role;
    return role ? role->toInt() : 0;
}

// The toasts' tap: the support chat of the role signed in when the toast is tapped.
void openSupportChat() {
    if (!AppCore::exists()) return;
    const auto& profile = AppCore::current().state().ownProfile;
    if (!profile) {
        qCDebug(eventChannelLog) << "trade event: no own profile to open a support chat for";
        return;
    }
    const std::int64_t role = AppCore::current().state().ownRole();
    const Openers& open = openers();
    const auto& opener = role == 4 || role == 3 ? open.showUserSupportChatPopup : open.showAdminSupportChatPopup;
    if (!opener) {
        qCDebug(eventChannelLog) << "trade event: no support chat window to open";
        return;
    }
    opener();
}

void newMessageToast(const QString& text) {
    utilities::showWarningToast(text, {.isFromTop = false, .onTap = openSupportChat, .fromEventChannel = true});
}

// Puts the new message at the top, unless a page brought it already; a list that held messages before
// scrolls to it.
template <class Chat>
void insertMessage(Chat& chat, BaseController* controller, chatMessageData message) {
    std::vector<chatMessageData>& messages = chat.messages();
    if (message.chatSupportId && std::any_of(messages.begin(), messages.end(), [&](const chatMessageData& shown) {
            return sameId(shown.chatSupportId, message.chatSupportId);
        }))
        return;
    const bool hadMessages = !messages.empty();
    messages.insert(messages.begin(), std::move(message));
    if (hadMessages) chat.scrollToFirstItem(TradeEventDispatcher::chatScrollMs);
    controller->update();
}

template <class F>
void applyPart(const char* name, F&& apply) {
    try {
        apply();
    } catch (const std::exception& e) {
        qCDebug(eventChannelLog) << "trade event:" << name << "not applied:" << e.what();
    }
}

// What a trade event asks of the order and trade lists.
struct TradeChange {
    enum Status { Executed, Deleted, Other };
    Status status = Other;
    bool replacesRow = false;        // tradeStatus 1
    bool replacesRowOrZero = false;  // tradeStatus 1 or 0
};

// A row in at the top. `priced`: the pending orders' window, where a row put in joins its symbol to the
// quote stream; none for the trades, which show no price.
void insertTrade(TradeRowsTarget& rows, TradeData&& trade, PendingRowsTarget* priced) {
    const std::optional<QString> symbol = priced ? trade.symbolName : std::nullopt;
    rows.insertTradeAtTop(std::move(trade));
    if (symbol) priced->addSymbolInSocket(*symbol);
}

// Whether a row belongs to the rows a filtered list shows: Out as soon as one field it is told against
// differs, Untold when a field is missing from the row or the filter holds what a row cannot be told
// against.
enum class Fit { In, Out, Untold };

Fit fitOf(const TradeFilter& filter, const TradeData& row) {
    bool untold = filter.untold;
    const auto differs = [&untold](const auto& wanted, const auto& has, auto same) {
        if (!wanted) return false;
        if (!has) {
            untold = true;
            return false;
        }
        return !same(*wanted, *has);
    };
    const auto sameId = [](const Num& a, const Num& b) { return RowKey(a) == RowKey(b); };
    const auto sameText = [](const QString& a, const QString& b) { return a == b; };
    if (differs(filter.exchangeId, row.exchangeId, sameId) || differs(filter.symbolId, row.symbolId, sameId) ||
        differs(filter.orderType, row.orderType, sameText) || differs(filter.tradeType, row.tradeType, sameText) ||
        differs(filter.status, row.status, sameText))
        return Fit::Out;
    if (filter.from || filter.until) {
        // The server dates a trade by its execution (its creation when it has none); one executed now
        // is of now.
        std::optional<DateTime> at = row.executionDateTime ? row.executionDateTime : row.createdAt;
        if (row.status == QLatin1String("executed")) at = filter.now;
        if (!at) {
            untold = true;
        } else if ((filter.from && *at < *filter.from) || (filter.until && *at >= *filter.until)) {
            return Fit::Out;
        }
    }
    if (filter.userId && RowKey(filter.userId) != RowKey(row.userId)) {
        // A client's list holds the client's rows alone; anyone else's also its down-line's, which a row
        // does not tell.
        if (filter.userIsClient && row.userId) return Fit::Out;
        untold = true;
    }
    return untold ? Fit::Untold : Fit::In;
}

// A row the list holds, changed: told as a new row would be, on the fields the change moved alone (the
// others the server told against the filter when it listed the row). `held`: the row as the list holds
// it, none when the list cannot say (then every field is told).
Fit fitOfChange(TradeFilter filter, const TradeData* held, const TradeData& changed) {
    if (held) {
        if (sameId(held->userId, changed.userId)) filter.userId.reset();
        if (sameId(held->exchangeId, changed.exchangeId)) filter.exchangeId.reset();
        if (sameId(held->symbolId, changed.symbolId)) filter.symbolId.reset();
        if (held->orderType == changed.orderType) filter.orderType.reset();
        if (held->tradeType == changed.tradeType) filter.tradeType.reset();
        if (held->status == changed.status) filter.status.reset();
        if (held->status == changed.status && held->createdAt == changed.createdAt &&
            held->executionDateTime == changed.executionDateTime) {
            filter.from.reset();
            filter.until.reset();
        }
    }
    return fitOf(filter, changed);
}

// A row the list does not hold: in at the top when the list shown takes it; when that cannot be told,
// the list loads again.
void join(TradeRowsTarget& rows, TradeData&& trade, PendingRowsTarget* priced) {
    const Fit fit = rows.isFiltered() ? fitOf(rows.shownFilter(), trade) : Fit::In;
    if (fit == Fit::In) {
        insertTrade(rows, std::move(trade), priced);
    } else if (fit == Fit::Untold) {
        rows.reloadForEvent();
    }
}

// The edits below are made on the rows a window holds when the event comes and, when a new list was
// loading then, once more on the rows of that list: each reads the rows it edits, so the second time
// it decides on what the server said. An order or trade that leaves the day leaves the list whatever
// its filter; a row the list holds is the list's, so it changes there whatever the filter.
// `pending`: the rows the edit is made on (the window's, or a next page's of it); `window`: the window.
void editPending(TradeRowsTarget& pending, PendingRowsTarget& window, const TradeChange& change, TradeData&& trade) {
    const RowKey id(trade.tradeId);
    if (change.status == TradeChange::Executed) {
        if (!change.replacesRow) return;
        pending.removeTrades(id);
        pending.refresh();
        return;
    }
    // Changed and still pending: where it stands while the list shown takes it, out when the change took
    // it out of the filter, and loaded again when that cannot be told.
    if (change.replacesRowOrZero && !id.isAbsent() && pending.hasTrade(id)) {
        const Fit fit =
            pending.isFiltered() ? fitOfChange(pending.shownFilter(), pending.heldTrade(id), trade) : Fit::In;
        if (fit == Fit::Out) {
            pending.removeTrades(id);
        } else {
            pending.replaceTrade(std::move(trade));
            if (fit == Fit::Untold) pending.reloadForEvent();
        }
        pending.refresh();
        return;
    }
    if (!id.isAbsent()) {
        // A new order comes in at the top, in place of any row of it: a page may have brought it before its
        // event came.
        if (pending.hasTrade(id)) {
            pending.removeTrades(id);
            insertTrade(pending, std::move(trade), &window);
        } else {
            join(pending, std::move(trade), &window);
        }
    } else if (change.replacesRowOrZero) {
        pending.removeTrades(id);
    }
    pending.refresh();
}

// A list of deleted trades takes a trade deleted now.
bool listsDeleted(const TradeRowsTarget& trades) {
    return trades.isFiltered() && trades.shownFilter().status == QLatin1String("deleted");
}

void editTrades(TradeRowsTarget& trades, const TradeChange& change, TradeData&& trade) {
    const RowKey id(trade.tradeId);
    if (change.status == TradeChange::Executed) {
        if (trades.hasTrade(id)) return;
        join(trades, std::move(trade), nullptr);
        trades.refresh();
        return;
    }
    if (change.status == TradeChange::Deleted && listsDeleted(trades)) {
        if (!trades.replaceTrade(std::move(trade))) join(trades, std::move(trade), nullptr);
        trades.refresh();
        return;
    }
    if (!trades.hasTrade(id)) return;
    trades.removeTrades(id);
    trades.refresh();
}

// Makes `edit` on the window now and, while a new list of it loads, keeps a copy of the record to make
// it again on that list. Without a load the record is moved into place, never copied.
template <class Edit>
void editTradeRows(TradeRowsTarget& window, TradeData& trade, Edit edit) {
    if (window.isLoadingList())
        window.keepForNewList([edit, kept = trade](TradeRowsTarget& rows) mutable { edit(rows, std::move(kept)); });
    edit(window, std::move(trade));
}

// `joinSubscription` runs for a row that came in (none when the edit is made again: the symbol was
// subscribed when the event came). An event's position is the signed-in user's down-line summed: it is
// the row shown only when the list was not asked for a user; otherwise the list loads again. For a user
// with a down-line (`sumsDownLine`) a sum closed at zero may still be open holders' positions, which the
// list shows: it loads again rather than lose the row. A closed position the list does not hold stays out.
void editPositions(PositionRowsTarget& window, PositionPart&& change, bool sumsDownLine,
                   const std::function<void()>& joinSubscription) {
    const PositionFilter filter = window.isFiltered() ? window.shownFilter() : PositionFilter{};
    if (filter.byUser) {
        window.reloadForEvent();
        return;
    }
    if (!change.data) {
        // The symbol's position is gone.
        const RowKey key(change.symbolId);
        if (!window.hasPosition(key)) return;
        window.removePosition(key);
        window.refresh();
        return;
    }
    positionModelClass::positionListData& data = *change.data;
    const RowKey key(data.symbolId);
    if (!window.hasPosition(key)) {
        if (change.isClosed) return;
        // Told as the trade lists tell a row, on the two fields this list may be filtered by.
        const Fit fit = fitOf({.exchangeId = filter.exchangeId, .symbolId = filter.symbolId},
                              {.symbolId = data.symbolId, .exchangeId = data.exchangeId});
        if (fit == Fit::Untold) {
            window.reloadForEvent();
            return;
        }
        if (fit == Fit::Out) return;
        window.insertPositionAtTop(std::move(data));
        if (joinSubscription) joinSubscription();
    } else if (change.isClosed) {
        if (sumsDownLine) {
            window.reloadForEvent();
            return;
        }
        window.removePosition(key);
    } else {
        window.replacePosition(std::move(data));
    }
    window.refresh();
}

}  // namespace

struct TradeEventDispatcher::Event {
    explicit Event(const json::Object& o) : object(o), fields(o, eventKeys) {}

    bool statusIs(std::size_t at, int wanted) const { return numberIs(fields, at, wanted); }
    // A member a step reads: absent (or null) fails the part.
    template <class R>
    R required(std::size_t at) const {
        std::optional<R> record = fields.record<R>(at);
        if (!record) throw PartFailure("no \"" + std::string(eventKeys.texts()[at].name) + "\"");
        return std::move(*record);
    }
    QString requiredText(std::size_t at) const {
        std::optional<QString> text = fields.text(at);
        if (!text) throw PartFailure("no \"" + std::string(eventKeys.texts()[at].name) + "\"");
        return std::move(*text);
    }

    const json::Object& object;
    const json::Fields<18> fields;
};

TradeEventDispatcher::TradeEventDispatcher(AppCore& core)
    : core_(core), windows_(core.registry()), subscribeAll_([] { SocketService::shared().subscribeAll(); }) {}

void TradeEventDispatcher::install(AppCore& core) {
    auto dispatcher = std::make_shared<TradeEventDispatcher>(core);
    SocketIOService::of(core).setTradeHandler([dispatcher](const QByteArray& text) { dispatcher->handle(text); });
}

void TradeEventDispatcher::handle(const QByteArray& eventJson) {
    const std::optional<json::Object> parsed = parser_.parseObject(eventJson);
    if (!parsed) {
        qCDebug(eventChannelLog) << "trade event: not a JSON object";
        return;
    }
    const Event event(*parsed);
    userListsAsked_.clear();
    applyPart("announcement", [&] { announcement(event); });
    applyPart("conversation change", [&] { conversationChange(event); });
    applyPart("chat message", [&] { chatMessage(event); });
    applyPart("balances", [&] { balances(event); });
    applyPart("price alert", [&] { priceAlert(event); });
    applyPart("IP-trade alert", [&] { ipTradeAlert(event); });
    applyPart("bulk-trade alert", [&] { bulkTradeAlert(event); });
    // A bulk-trade alert ends the event for every role, also when it did not apply.
    if (event.statusIs(eventKeys("alertTradeStatus"), 1)) return;
    applyPart("notification", [&] { notification(event); });
    // An event without a "trade" member applies nothing to trades or positions; a trade part that
    // does not read leaves the position part to apply.
    bool hasTrade = true;
    bool tradeRead = false;
    applyPart("trade", [&] {
        std::optional<myTradeListModelClass::TradeData> read =
            event.fields.record<myTradeListModelClass::TradeData>(eventKeys("trade"));
        hasTrade = read.has_value();
        tradeRead = hasTrade;
        if (read) trade(event, std::move(*read));
    });
    if (!hasTrade) return;
    applyPart("position", [&] { position(event, tradeRead); });
}

void TradeEventDispatcher::announcement(const Event& event) {
    if (!event.statusIs(eventKeys("announcementStatus"), 1)) return;
    const QString text = event.requiredText(eventKeys("announcementData"));
    const auto& open = openers().showAnnouncementPopup;
    if (!open) throw PartFailure("no announcement window");
    open(text);
}

void TradeEventDispatcher::conversationChange(const Event& event) {
    if (!event.statusIs(eventKeys("updatedUsersChatListStatus"), 1)) return;
    const std::optional<json::Array> list = event.object.array("updatedUsersChatListData");
    if (!list || list->size() == 0) throw PartFailure("no conversation in \"updatedUsersChatListData\"");
    chatChannelData conversation;
    try {
        conversation = chatChannelData::fromJson(list->at(0).asObject());
    } catch (const json::ReadError& e) {
        throw e.under(0).under("updatedUsersChatListData");
    }

    const Open<Kind::AdminSupportChat> chat = windows_.find<Kind::AdminSupportChat>();
    if (!chat) {
        const chatMessageData message = event.required<chatMessageData>(eventKeys("chatSupportData"));
        newMessageToast(newMessageFrom + QLatin1Char('\n') + conversation.senderUserName.value_or(QString()) +
                        QStringLiteral(" : ") + message.message.value_or(QString()));
        return;
    }
    // Asked before the lists change: the open conversation may be one of their rows.
    const chatChannelData* open = chat->openConversation();
    const bool isOpen = open && sameId(conversation.senderId, open->senderId);

    std::vector<chatChannelData>& shown = chat->shownConversations();
    const auto shownRow = std::find_if(shown.begin(), shown.end(),
                                       [&](const chatChannelData& c) { return sameConversation(c, conversation); });
    if (shownRow != shown.end()) {
        shown.erase(shownRow);
        // Both lists show the one conversation, so both carry the mark.
        if (isOpen) {
            conversation.unreadCount = 0;
            conversation.isSelected = true;
        }
    }
    std::vector<chatChannelData>& all = chat->allConversations();
    const auto allRow = std::find_if(all.begin(), all.end(),
                                     [&](const chatChannelData& c) { return sameConversation(c, conversation); });
    if (allRow != all.end()) all.erase(allRow);
    all.insert(all.begin(), conversation);
    shown.insert(shown.begin(), std::move(conversation));
    chat.controller->update();
}

void TradeEventDispatcher::chatMessage(const Event& event) {
    if (!event.statusIs(eventKeys("chatStatus"), 1)) return;
    const std::int64_t role = roleOrFail(core_);
    const auto adminToast = [&] {
        const chatMessageData message = event.required<chatMessageData>(eventKeys("chatSupportData"));
        newMessageToast(newMessageFromAdmin + QStringLiteral(" : ") + message.message.value_or(QString()));
    };

    if (role == 4) {
        const Open<Kind::UserSupportChat> chat = windows_.find<Kind::UserSupportChat>();
        if (!chat) {
            adminToast();
            return;
        }
        chatMessageData message = event.required<chatMessageData>(eventKeys("chatSupportData"));
        const myUserListModelClass::UserData& me = profileOrFail(core_);
        const std::int64_t partner = chat->chatPartner();
        bool accepted = false;
        if (partner == UserSupportChatTarget::parentPartner) {
            accepted = sameId(message.senderId, me.userId) || sameId(message.senderId, me.parentId);
        } else if (partner == UserSupportChatTarget::superAdminPartner) {
            accepted = sameId(message.senderId, me.userId);
            if (!accepted) {
                const auto& constants = core_.state().constants;
                if (!constants) throw PartFailure("no server constants to tell the super admin");
                accepted = sameId(message.senderId, constants->superAdminId);
            }
        }
        if (accepted) insertMessage(*chat.target, chat.controller, std::move(message));
        return;
    }

    const Open<Kind::AdminSupportChat> chat = windows_.find<Kind::AdminSupportChat>();
    if (!chat) {
        if (role == 3) adminToast();
        return;
    }
    chatMessageData message = event.required<chatMessageData>(eventKeys("chatSupportData"));
    const chatChannelData* open = chat->openConversation();
    if (!open) return;
    if (sameId(open->senderId, message.recipientId) || sameId(open->senderId, message.senderId))
        insertMessage(*chat.target, chat.controller, std::move(message));
}

void TradeEventDispatcher::balances(const Event& event) {
    const auto read = event.fields.record<userDataFromScoketModelClass::UserDataFromScoket>(eventKeys("userData"));
    if (!read) return;
    const auto& figures = *read;
    if (!figures.profitLoss || !figures.brokerageTotal || !figures.credit || !figures.tradeMarginBalance) return;
    if (!core_.state().ownProfile) throw PartFailure("no own profile");
    OwnProfileLoads::of(core_).edit([figures](myUserListModelClass::UserData& profile) {
        profile.profitLoss = figures.profitLoss;
        profile.brokerageTotal = figures.brokerageTotal;
        profile.credit = figures.credit;
        profile.marginBalance = figures.marginBalance;  // also when absent
        profile.tradeMarginBalance = figures.tradeMarginBalance;
    });
}

void TradeEventDispatcher::priceAlert(const Event& event) {
    if (!event.statusIs(eventKeys("symbolPriceAlertStatus"), 1)) return;
    const auto alert = event.required<PriceAlertPart>(eventKeys("symbolPriceAlertData"));
    utilities::showSuccessToast(alert.text.value_or(QString()), {.fromEventChannel = true});
}

void TradeEventDispatcher::ipTradeAlert(const Event& event) {
    if (!event.statusIs(eventKeys("ipTradeStatus"), 1)) return;
    const std::int64_t role = roleOrFail(core_);
    if (role != 1 && role != 2) return;
    auto alert = event.required<ipTradeAlertModelClass::IpTradeAlertModel>(eventKeys("ipTradeData"));
    const auto& open = openers().showIPTradeAlertPopUp;
    if (!open) throw PartFailure("no IP-trade alert window");
    open();
    const Open<Kind::IpTradeAlert> window = windows_.find<Kind::IpTradeAlert>();
    if (!window) throw PartFailure("the IP-trade alert window did not open");
    window->takeAlert(std::move(alert));
    window.controller->update();
}

void TradeEventDispatcher::bulkTradeAlert(const Event& event) {
    if (!event.statusIs(eventKeys("alertTradeStatus"), 1)) return;
    const std::int64_t role = roleOrFail(core_);
    if (role != 1 && role != 2) return;
    auto alert = event.required<superAdminPopUpModelClass::SuperAdminPopUpModel>(eventKeys("alertTradeData"));
    const auto& open = openers().showSuperAdminTradePopUp;
    if (!open) throw PartFailure("no bulk-trade alert window");
    open();
    const Open<Kind::BulkTradeAlert> window = windows_.find<Kind::BulkTradeAlert>();
    if (!window) throw PartFailure("the bulk-trade alert window did not open");
    window->takeAlert(std::move(alert));
    window.controller->update();
}

void TradeEventDispatcher::notification(const Event& event) {
    if (!event.statusIs(eventKeys("notificationStatus"), 1)) return;
    if (roleOrFail(core_) == 4) return;
    utilities::showSuccessToast(event.requiredText(eventKeys("notificationMessage")), {.fromEventChannel = true});
}

void TradeEventDispatcher::trade(const Event& event, myTradeListModelClass::TradeData&& trade) {
    userLists(RowKey(trade.userId), trade.symbolId, trade.symbolName);
    TradeChange change;
    change.replacesRow = event.statusIs(eventKeys("tradeStatus"), 1);
    change.replacesRowOrZero = change.replacesRow || event.statusIs(eventKeys("tradeStatus"), 0);
    change.status = trade.status == QLatin1String("executed")  ? TradeChange::Executed
                    : trade.status == QLatin1String("deleted") ? TradeChange::Deleted
                                                               : TradeChange::Other;

    // The pending orders read only the id of an executed trade, so the trades can take the record after.
    if (change.status != TradeChange::Deleted) {
        if (const Open<Kind::PendingOrders> pending = windows_.find<Kind::PendingOrders>()) {
            // The edits kept for a new list live in the window: it outlives them.
            PendingRowsTarget& window = *pending.target;
            editTradeRows(window, trade, [change, &window](TradeRowsTarget& rows, TradeData&& t) {
                editPending(rows, window, change, std::move(t));
            });
        }
    }
    if (change.status != TradeChange::Other) {
        if (const Open<Kind::Trades> trades = windows_.find<Kind::Trades>())
            editTradeRows(*trades.target, trade,
                          [change](TradeRowsTarget& rows, TradeData&& t) { editTrades(rows, change, std::move(t)); });
    }
}

void TradeEventDispatcher::position(const Event& event, bool tradeRead) {
    std::optional<PositionPart> change = event.fields.record<PositionPart>(eventKeys("position"));
    if (!change) return;
    if (!change->data && !change->symbolId)
        throw PartFailure("a position without \"data\" names no numeric \"symbolId\"");
    // Its figures are summed over the signed-in user's down-line: they name no one user. Its trade judged
    // the lists by its user; without a trade read, whose position it is cannot be told.
    userLists(tradeRead ? std::nullopt : std::optional<RowKey>(RowKey()),
              change->data ? change->data->symbolId : change->symbolId,
              change->data ? change->data->symbolName : std::nullopt);
    const Open<Kind::NetPositions> window = windows_.find<Kind::NetPositions>();
    if (!window) return;
    // A profile of another role than a client's (without a profile the role is not known).
    const bool sumsDownLine = core_.state().ownProfile && core_.state().ownRole() != 4;
    if (window->isLoadingList()) {
        window->keepForNewList([kept = *change, sumsDownLine](PositionRowsTarget& rows) mutable {
            editPositions(rows, std::move(kept), sumsDownLine, {});
        });
    }
    editPositions(*window.target, std::move(*change), sumsDownLine, [this, &window] {
        SymbolNameList& subscribed = core_.state().arrSymbolNames;
        window->addMissingSymbolNames(subscribed);
        if (!subscribed.isEmpty() && subscribeAll_) subscribeAll_();
    });
}

void TradeEventDispatcher::userLists(const std::optional<RowKey>& user, const std::optional<Num>& symbolId,
                                     const std::optional<QString>& symbolName) {
    const RowKey symbol(symbolId);
    const QString name = symbolName.value_or(QString());
    const auto follow = [&](UserListTarget* list) {
        // A list loads once for an event, though its trade and its position both touch it.
        if (!list || std::find(userListsAsked_.begin(), userListsAsked_.end(), list) != userListsAsked_.end()) return;
        // A user the list cannot tell in or out of its scope may be of it: the list loads. A list whose load
        // is due already needs no walk of its rows, but the window still follows an event of its scope.
        const bool ofScope = user && list->scopeOf(*user) != UserListTarget::Scope::Out;
        if (!ofScope && (list->loadIsDue() || !list->showsSymbol(symbol, name))) return;
        userListsAsked_.push_back(list);
        list->loadAgainForEvent();
    };
    follow(windows_.find<Kind::UserPendingOrders>().target);
    follow(windows_.find<Kind::UserTrades>().target);
    follow(windows_.find<Kind::UserPositions>().target);
}
