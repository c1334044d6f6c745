#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

#include "model/Num.h"
#include "model/myUserListModelClass.h"

class AppCore;

// What the account-limit, leverage and access pop-ups share: the patch of the registered User List's
// row, and the access values no longer known.
namespace userPopUps {

// Applies `patch` to the registered User List's row of that user id; false when no User List is
// registered or it lacks the row. The In-Active list is never patched. A list on its way takes the
// patch again when it lands, so `patch` holds what it writes by value.
bool patchUserListRow(const std::optional<Num>& userId,
                      const std::function<void(myUserListModelClass::UserData&)>& patch);
// The server now holds that user as active: it leaves the registered In-Active User List.
void userActivated(const std::optional<Num>& userId);

// The access values (by access key) of users that could not be read back after a flip whose outcome is
// unknown: the server may hold either value, so every window shows them as not known, never as the old
// value, until a load of the user succeeds. Of one session: a new one starts with none.
class AccessNotKnown : public QObject {
    Q_OBJECT
public:
    // The run's, owned by its core.
    static AccessNotKnown& of(AppCore& core);

    void mark(const Num& userId, const QString& key);
    // The user loaded: the keys whose value the load holds are known again, and the User List's row
    // takes those values.
    void settle(const Num& userId, const myUserListModelClass::UserData& loaded);

    bool isMarked(const Num& userId, const QString& key) const;
    // Whether any access value of the user is not known.
    bool anyMarked(const Num& userId) const;
    QSet<QString> keys(const Num& userId) const;

signals:
    // A user's marks changed: its record name (writeRecords::user) and its id as the lists key it.
    void changed(const QString& record, qint64 userId);

private:
    explicit AccessNotKnown(AppCore& core);
    // Forgets the marks of an ended session.
    void followSession() const;

    AppCore& core_;
    mutable std::uint64_t generation_ = 0;
    // By the user's record name (writeRecords::user), the keys not known.
    mutable QHash<QString, QSet<QString>> marks_;
};

}  // namespace userPopUps
