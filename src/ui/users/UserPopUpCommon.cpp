/*
 * Keeps the user lists in step with what the pop-ups change, and remembers which access values the
 * server may hold either way. The free functions reach the list controllers through the registry
 * of the current core and do nothing when the core or the list is absent. Marks are held per user
 * record and emptied on first use after the session generation moves on. A mark is added once its
 * value is in doubt, and settling with a loaded user patches the list row before it clears the
 * mark.
 */
#include "ui/users/UserPopUpCommon.h"

#include <utility>
#include <vector>

#include "core/AppCore.h"
#include "core/WritesInFlight.h"
#include "ui/users/InActiveUserListController.h"
#include "ui/users/UserAccessUpdatePopUpController.h"
#include "ui/users/UserListController.h"

namespace userPopUps {

bool patchUserListRow(const std::optional<Num>& userId,
                      const std::function<void(myUserListModelClass::UserData&)>& patch) {
    if (!AppCore::exists()) return false;
    auto* list = AppCore::current().registry().find<UserListController>();
    return list && list->patchUserRow(userId, patch);
}

void userActivated(const std::optional<Num>& userId) {
    if (!userId || !AppCore::exists()) return;
    ControllerRegistry& registry = AppCore::current().registry();
    if (!registry.isRegistered<InActiveUserListController>()) return;
    if (auto* list = registry.find<InActiveUserListController>()) list->userActivated(*userId);
}

AccessNotKnown& AccessNotKnown::of(AppCore& core) {
    // The core's own children are the only store, so every caller given the same core gets the
    // same object and no static pointer can outlast it.
    if (auto* existing = core.findChild<AccessNotKnown*>(QString(), Qt::FindDirectChildrenOnly)) return *existing;
    return *new AccessNotKnown(core);
}

AccessNotKnown::AccessNotKnown(AppCore& core) : QObject(&core), core_(core) {
    generation_ = core_.state().sessionGeneration;
}

void AccessNotKnown::followSession() const {
    if (generation_ == core_.state().sessionGeneration) return;
    generation_ = core_.state().sessionGeneration;
    // No `changed` goes out for marks dropped here; only `mark` and `settle` emit it.
    marks_.clear();
}

void AccessNotKnown::mark(const Num& userId, const QString& key) {
    followSession();
    const QString record = writeRecords::user(userId);
    QSet<QString>& keys = marks_[record];
    if (keys.contains(key)) return;
    keys.insert(key);
    emit changed(record, userId.toInt());
}

void AccessNotKnown::settle(const Num& userId, const myUserListModelClass::UserData& loaded) {
    followSession();
    const QString record = writeRecords::user(userId);
    const auto found = marks_.find(record);
    if (found == marks_.end()) return;
    QSet<QString> known;
    // A key the load left null stays marked. With keys A and B marked and a load holding only A, A
    // goes to the row and B remains not known.
    for (const QString& key : *found)
        if (!UserAccessUpdatePopUpController::fieldOf(loaded, key).is_null()) known.insert(key);
    if (known.isEmpty()) return;
    std::vector<std::pair<QString, nlohmann::ordered_json>> values;
    for (const QString& key : known) values.emplace_back(key, UserAccessUpdatePopUpController::fieldOf(loaded, key));
    patchUserListRow(userId, [values = std::move(values)](myUserListModelClass::UserData& row) {
        for (const auto& [key, value] : values) UserAccessUpdatePopUpController::setField(row, key, value);
    });
    found->subtract(known);
    // An emptied set is erased, because `anyMarked` only asks whether the user has an entry at
    // all.
    if (found->isEmpty()) marks_.erase(found);
    emit changed(record, userId.toInt());
}

bool AccessNotKnown::isMarked(const Num& userId, const QString& key) const {
    followSession();
    const auto found = marks_.constFind(writeRecords::user(userId));
    return found != marks_.cend() && found->contains(key);
}

bool AccessNotKnown::anyMarked(const Num& userId) const {
    followSession();
    return marks_.contains(writeRecords::user(userId));
}

QSet<QString> AccessNotKnown::keys(const Num& userId) const {
    followSession();
    return marks_.value(writeRecords::user(userId));
}

}  // namespace userPopUps
