/*
 * Fills the option lists of the filter panels, either the shared ones in the app state or a list
 * that a screen hands in. A load of a list takes a new number before its request goes out, and its
 * completion goes on only while that number is still the newest, so an overtaken reply neither
 * changes the list nor runs the caller's callback. Shared lists keep these numbers in the state,
 * while a screen's list is tracked by its address through ScreenListLoad. Role lists are not
 * stored or numbered: each reply goes straight to its caller.
 */
#include "net/DropdownFunctions.h"

#include <unordered_map>

#include "net/AllApiCallService.h"

namespace dropdownFunctions {

namespace {

SharedLists& lists() { return AppCore::current().state().dropdownLists; }

// Callbacks default to an empty std::function, and calling an empty one throws, hence the test.
void run(const std::function<void()>& f) {
    if (f) f();
}

void loadRoles(bool admin, QObject* context, std::function<void(RoleList)> done) {
    // Both role calls answer with the same model, so one completion serves either.
    auto apply = [done = std::move(done)](std::optional<AllApiCallService::UserRoleListModel> reply) {
        if (!done) return;
        done(reply && reply->isSuccess() ? std::move(reply->data) : RoleList());
    };
    if (admin) {
        service().userRoleListCallForPosition(context, std::move(apply));
    } else {
        service().userRoleListCall(context, std::move(apply));
    }
}

// The newest load of each screen's symbol list, while one is on its way: a screen that picks another
// exchange before the last list came wants the newest one only. Numbers are never reused, and an entry
// goes with the newest load's completion, whether it ran or was dropped, so a list that is gone keeps
// no entry.
std::unordered_map<const SymbolList*, std::uint64_t>& newestScreenListLoads() {
    static std::unordered_map<const SymbolList*, std::uint64_t> loads;
    return loads;
}

// Ties one load to its entry in the map for as long as the load's completion exists. If loads 5
// and 6 go out for the same list, the entry holds 6: reply 5 finds it is not the newest, and
// destroying load 5 leaves the entry alone because 6 is not 5. Destroying load 6 removes it.
class ScreenListLoad {
public:
    explicit ScreenListLoad(std::shared_ptr<SymbolList> screenList)
        : list(std::move(screenList)), generation_(++lastGeneration_) {
        // Reads the member, not the parameter, which has been moved from by now.
        newestScreenListLoads()[list.get()] = generation_;
    }
    ~ScreenListLoad() {
        auto& loads = newestScreenListLoads();
        if (const auto it = loads.find(list.get()); it != loads.end() && it->second == generation_) loads.erase(it);
    }
    // A copy would carry the same number, and the first of the two to be destroyed would erase the
    // entry under the other.
    ScreenListLoad(const ScreenListLoad&) = delete;
    ScreenListLoad& operator=(const ScreenListLoad&) = delete;

    bool isNewest() const {
        const auto& loads = newestScreenListLoads();
        const auto it = loads.find(list.get());
        return it != loads.end() && it->second == generation_;
    }

    // Owning the list keeps its address from being reused by another list while this load's entry
    // is keyed by it.
    const std::shared_ptr<SymbolList> list;

private:
    static inline std::uint64_t lastGeneration_ = 0;
    const std::uint64_t generation_;
};

}  // namespace

std::size_t screenListsLoading() { return newestScreenListLoads().size(); }

AllApiCallService& service() {
    static AllApiCallService instance;
    return instance;
}

exchangeListModelClass::ExchangeData allExchange() {
    exchangeListModelClass::ExchangeData all;
    all.exchangeId = Num::integer(-1);
    all.name = QStringLiteral("ALL");
    return all;
}

allSymbolListModelClass::GlobalSymbolData allSymbol() {
    allSymbolListModelClass::GlobalSymbolData all;
    all.symbolId = Num::integer(-1);
    all.symbolName = QStringLiteral("ALL");
    all.symbolTitle = QStringLiteral("ALL");
    return all;
}

myUserListModelClass::UserData allUser() {
    myUserListModelClass::UserData all;
    all.userId = Num::integer(-1);
    all.userName = QStringLiteral("ALL");
    return all;
}

void getExchangeList(QObject* context, std::function<void()> done) {
    // Counted up before the request: with loads 3 and 4 both out, the counter stands at 4, so
    // reply 3 is dropped even when it comes last.
    const std::uint64_t generation = ++lists().exchangeGeneration;
    service().getExchangeListCall(context, [generation, done = std::move(done)](auto reply) {
        SharedLists& shared = lists();
        if (generation != shared.exchangeGeneration) return;
        if (reply && reply->isSuccess()) {
            shared.arrExchange = std::move(reply->data);
            shared.arrExchange.insert(shared.arrExchange.begin(), allExchange());
        }
        run(done);
    });
}

void getScriptList(QObject* context, std::function<void(bool)> done, std::shared_ptr<SymbolList> arrSymbol,
                   std::optional<Num> exchangeId) {
    std::shared_ptr<ScreenListLoad> load;
    std::uint64_t generation = 0;
    if (arrSymbol) {
        load = std::make_shared<ScreenListLoad>(std::move(arrSymbol));
    } else {
        generation = ++lists().scriptGeneration;
    }
    // The completion's share of `load` keeps the map entry alive, and the entry goes when the
    // completion is destroyed, even if it never ran.
    service().allSymbolListCall(
        QString(), exchangeId, context,
        [generation, load, done = std::move(done)](std::optional<AllApiCallService::AllSymbolListModel> reply) {
            if (load) {
                if (!load->isNewest()) return;
                // The vector itself is changed, not the pointer to it, so other holders of the
                // list see the new rows.
                SymbolList& screenList = *load->list;
                screenList.clear();
                if (reply) {
                    screenList = std::move(reply->data);
                    screenList.insert(screenList.begin(), allSymbol());
                }
            } else {
                SharedLists& shared = lists();
                if (generation != shared.scriptGeneration) return;
                if (reply) {
                    shared.arrAllScript = std::move(reply->data);
                    shared.arrAllScript.insert(shared.arrAllScript.begin(), allSymbol());
                }
            }
            // Moving `data` out does not empty the optional, so has_value() still tells whether a
            // reply came.
            if (done) done(reply.has_value());
        });
}

void getUserList(QObject* context, std::function<void()> done) {
    // The keyword search counts with the same number because it writes the same list, so the
    // newest of either kind wins.
    const std::uint64_t generation = ++lists().userGeneration;
    service().getMyUserListCall(context, [generation, done = std::move(done)](auto reply) {
        SharedLists& shared = lists();
        if (generation != shared.userGeneration) return;
        shared.arrUserList = reply ? std::move(reply->data) : std::vector<myUserListModelClass::UserData>();
        shared.arrUserList.insert(shared.arrUserList.begin(), allUser());
        run(done);
    });
}

void getUserListByKeyWord(const QString& text, const std::optional<nlohmann::ordered_json>& roleType, QObject* context,
                          std::function<void(std::vector<myUserListModelClass::UserData>)> done) {
    const std::uint64_t generation = ++lists().userGeneration;
    service().getMyUserListByKeywordCall(roleType, text, context, [generation, done = std::move(done)](auto reply) {
        SharedLists& shared = lists();
        // Only the newest search counts; an overtaken one changes nothing.
        if (generation != shared.userGeneration) return;
        std::vector<myUserListModelClass::UserData> found;
        if (reply && reply->isSuccess()) {
            // The copy has to come before the move, or the shared list would be filled from a
            // moved-from vector. No "ALL" entry is added here.
            shared.arrUserList = reply->data;
            found = std::move(reply->data);
        }
        if (done) done(std::move(found));
    });
}

void callForRoleList(QObject* context, std::function<void(RoleList)> done) {
    loadRoles(false, context, std::move(done));
}

void callForAdminRoleList(QObject* context, std::function<void(RoleList)> done) {
    loadRoles(true, context, std::move(done));
}

}  // namespace dropdownFunctions
