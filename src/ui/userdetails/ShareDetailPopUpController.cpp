/*
 * Loads the profile of userId and derives the four sharing texts from it, so a view needs only the
 * stored profile and the ready-made strings.
 */
#include "ui/userdetails/ShareDetailPopUpController.h"

#include <QPointer>

#include "model/NumText.h"
#include "net/AllApiCallService.h"
#include "net/DropdownFunctions.h"

QString ShareDetailPopUpController::shareText(const std::optional<Num>& value) {
    return value ? numText::asReceived(*value) + QLatin1Char('%') : QString();
}

void ShareDetailPopUpController::getUSerInfo(std::function<void()> done) {
    QPointer<ShareDetailPopUpController> self(this);
    dropdownFunctions::service().profileInfoByUserIdCall(
        userId, this, [self, done](std::optional<AllApiCallService::ViewProfileModel> reply) {
            // The guard goes null when the controller is destroyed before the reply. done still
            // runs then, as it does after a refusal, so a callback passed in must not assume that
            // the controller is alive or that profile is set.
            if (self && reply && reply->isSuccess() && reply->data) {
                ShareDetailPopUpController& c = *self;
                c.profile = std::move(*reply->data);
                c.plAdminText.set(shareText(c.profile->profitAndLossSharing));
                c.plMasterText.set(shareText(c.profile->profitAndLossSharingDownLine));
                c.brkAdminText.set(shareText(c.profile->brkSharing));
                c.brkMasterText.set(shareText(c.profile->brkSharingDownLine));
                c.update();
            }
            if (done) done();
        });
}
