#pragma once

#include <QString>

#include "core/BaseController.h"
#include "model/Observable.h"
#include "model/constantModelClass.h"
#include "model/myUserListModelClass.h"

// The "Update Leverage" pop-up: one option of the shared leverage list for one user. Works on its own
// copy of the user's record; the picked leverage reaches the record and the User List only once the
// server accepted it.
class LeverageUpdateController : public BaseController {
    Q_OBJECT
public:
    static constexpr int selectDelayMs = 300;
    static inline const QString selectLeverage = QStringLiteral("Please select leverage");

    using BaseController::BaseController;

    myUserListModelClass::UserData userData;
    // An empty record (no id) while nothing is chosen.
    Observable<constantModelClass::AddMaster> selectedLeverage;

    // Selects the option named as the record's leverage a moment after the pop-up shows.
    void onInit() override;
    // That selection has not been made yet.
    bool isFillDue() const { return fillDue_; }
    // A pick in the drop-down; nothing is sent before Save.
    void pickLeverage(const constantModelClass::AddMaster& option);
    // Save: without a chosen option only the warning; else sends the option's id.
    void callForUpdateLeverage();

signals:
    void closeRequested();

private:
    bool fillDue_ = false;
};
