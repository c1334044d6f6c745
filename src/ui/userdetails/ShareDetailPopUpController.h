#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "core/BaseController.h"
#include "model/Num.h"
#include "model/Observable.h"
#include "model/myUserListModelClass.h"

// The user window's Share Details tab: the viewed user's four sharing percentages, read-only, from
// its profile.
class ShareDetailPopUpController : public BaseController {
    Q_OBJECT
public:
    static inline const QString tabLabel = QStringLiteral("Share Details");

    using BaseController::BaseController;

    Num userId = Num::integer(-1);
    std::optional<myUserListModelClass::UserData> profile;
    Observable<QString> plAdminText;
    Observable<QString> plMasterText;
    Observable<QString> brkAdminText;
    Observable<QString> brkMasterText;

    // The profile of userId; no reply or a refusal changes nothing. `done` runs once it ended.
    void getUSerInfo(std::function<void()> done = {});

    // A sharing value as it arrived, then "%"; empty for an absent one.
    static QString shareText(const std::optional<Num>& value);
};
