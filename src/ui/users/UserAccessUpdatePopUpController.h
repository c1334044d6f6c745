#pragma once

#include <QSet>
#include <QString>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "core/BaseController.h"
#include "model/myUserListModelClass.h"

// The "Update Access" pop-up: on/off switches of one user, each sent the moment it is flipped. Works
// on its own copy of the user's record; a flip the server does not accept is put back, and one whose
// outcome could not be read back shows as not known until the user loads.
class UserAccessUpdatePopUpController : public BaseController {
    Q_OBJECT
public:
    struct Switch {
        QString label;
        QString key;
    };

    static inline const QString notKnownText = QStringLiteral("Not known");
    static inline const QString loadAgainText = QStringLiteral("Load again");
    static inline const QString loadFailedText =
        QStringLiteral("The user could not be loaded: its access stays not known.");

    using BaseController::BaseController;

    void onInit() override;

    myUserListModelClass::UserData userData;

    // The switches a user of that role has, top first.
    static std::vector<Switch> switchesFor(std::optional<std::int64_t> role);
    std::vector<Switch> switches() const;

    bool isOn(const QString& key) const;
    // Flips the switch of `key` to `on`: the record takes the new value at once and the server is
    // asked. While a write on the user is on its way (from any window) the record stays, and the API
    // layer refuses the flip and says why.
    void updateUserStatus(const QString& key, bool on);

    // A write on the user is on its way: a flip now would be refused.
    bool isUserBusy() const;
    // The value of `key` could not be read back: the switch takes no flip until the user loads.
    bool isNotKnown(const QString& key) const;
    bool isLoadingAgain() const { return loadingAgain_; }
    // Loads the user, so the values not known are known again; a failure says so.
    void loadAgain();

    // The record's value of an access key as it goes on the wire (null when absent), and its setter.
    static nlohmann::ordered_json fieldOf(const myUserListModelClass::UserData& user, const QString& key);
    static void setField(myUserListModelClass::UserData& user, const QString& key, const nlohmann::ordered_json& value);

private:
    // After a flip whose outcome is unknown: the value is not known until the user loads, at once.
    void showHeldValue(const QString& key, const Num& userId);
    // The user loaded: the values of `keys` (those not known before it) take what the server holds.
    void takeLoaded(const myUserListModelClass::UserData& loaded, const QSet<QString>& keys);
    // A flip's reply (or the load after it) came: the User List is told the value it settled on, unless
    // that is not known.
    void flipEnded(const QString& key, const std::optional<Num>& userId);

    // Flips of each key still waiting for their reply, and the latest flip of each key.
    std::map<QString, int> pending_;
    std::map<QString, std::uint64_t> latestFlip_;
    std::uint64_t flipCount_ = 0;
    bool loadingAgain_ = false;
};
