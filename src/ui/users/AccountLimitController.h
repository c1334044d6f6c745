#pragma once

#include <QString>
#include <optional>

#include "core/BaseController.h"
#include "model/Num.h"
#include "model/Observable.h"
#include "model/myUserListModelClass.h"

// The "Account Limit" pop-up: how many masters and clients a master may create. Works on its own
// copy of the user's record, taken when the pop-up opened.
class AccountLimitController : public BaseController {
    Q_OBJECT
public:
    static constexpr int fillDelayMs = 300;

    using BaseController::BaseController;

    myUserListModelClass::UserData userData;
    Observable<QString> maximumAllowedMastersController;
    Observable<bool> maximumAllowedMastersFocus{false};
    Observable<QString> maximumAllowedClientsController;
    Observable<bool> maximumAllowedClientsFocus{false};

    // Fills the two fields from the record a moment after the pop-up shows.
    void onInit() override;
    // Save: sends the two texts as typed; Save is usable again after every outcome but a success,
    // which closes the pop-up.
    void callForUpdateAccountLimit();

    // The number a field's text stands for; none when it holds no whole number.
    static std::optional<Num> limitOf(const QString& text);

signals:
    // A successful save: the window showing this controller closes.
    void closeRequested();
};
