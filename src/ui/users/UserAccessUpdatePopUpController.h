#pragma once

#include <QString>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "core/BaseController.h"
#include "model/myUserListModelClass.h"

// The "Update Access" pop-up: on/off switches of one user, each sent the moment it is flipped. Works
// on its own copy of the user's record; a flip the server does not accept is put back.
class UserAccessUpdatePopUpController : public BaseController {
    Q_OBJECT
public:
    struct Switch {
        QString label;
        QString key;
    };

    using BaseController::BaseController;

    myUserListModelClass::UserData userData;

    // The switches a user of that role has, top first.
    static std::vector<Switch> switchesFor(std::optional<std::int64_t> role);
    std::vector<Switch> switches() const;

    bool isOn(const QString& key) const;
    // Flips the switch of `key` to `on`: the record takes the new value at once and the server is
    // asked; flips do not wait for earlier ones.
    void updateUserStatus(const QString& key, bool on);

    // The record's value of an access key as it goes on the wire (null when absent), and its setter.
    static nlohmann::ordered_json fieldOf(const myUserListModelClass::UserData& user, const QString& key);
    static void setField(myUserListModelClass::UserData& user, const QString& key, const nlohmann::ordered_json& value);

private:
    // After a flip whose outcome is unknown: the switch takes the value the server holds, loaded again.
    void showHeldValue(const QString& key, const std::optional<Num>& userId, std::uint64_t flipId,
                       const nlohmann::ordered_json& previous, std::uint64_t replaced);
    // A flip's reply (or the load after it) came: the User List is told the value it settled on.
    void flipEnded(const QString& key, const std::optional<Num>& userId);

    // Flips of each key still waiting for their reply, and the latest flip of each key.
    std::map<QString, int> pending_;
    std::map<QString, std::uint64_t> latestFlip_;
    std::uint64_t flipCount_ = 0;
};
