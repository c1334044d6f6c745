/*
 * Turns the filter boxes into one bill request and keeps the reply as state for the view to draw:
 * a PDF address, an HTML string, or a spreadsheet handed on to the save dialog. getBill checks the
 * boxes and raises isViewLoading; finishBill lowers it once the reply, and any spreadsheet save,
 * is over. Replies arrive later, so the callbacks hold a QPointer and do nothing once the
 * controller is gone. shownBoxes_ has a value only while a bill is on view.
 */
#include "ui/reports/BillGenerateController.h"

#include <QPointer>

#include "core/AppCore.h"
#include "core/Toasts.h"
#include "core/UserPick.h"
#include "model/DateFormats.h"
#include "net/AllApiCallService.h"
#include "net/Downloads.h"
#include "net/DropdownFunctions.h"
#include "ui/widgets/PeriodSelection.h"

// A null clock falls back to the system one. The period box starts on the first choice built from
// today.
BillGenerateController::BillGenerateController(std::shared_ptr<TimeSource> clock)
    : clock_(clock ? std::move(clock) : TimeSource::system()) {
    fromDate = clock_->now();
    filterBoxes_.add(selectedPeriod, startDateText, endDateText, selectedUser, selectedBillType);
    // Read through a function because the pointer is still unset here: the view's user drop-down
    // fills it in later.
    filterBoxes_.addText([this] { return userSearchController; });
    selectedPeriod.set(CommonCustomDateSelection(fromDate).arrDateSelection.value(0));
}

void BillGenerateController::onInit() {
    setIsFilterOpen(true);
    update();
    BaseController::onInit();
    const MainState& state = AppCore::current().state();
    // front() needs a non-empty list, so without bill types the box stays unset and fieldValidate
    // stops Submit.
    if (state.constants && !state.constants->billType.empty()) selectedBillType.set(state.constants->billType.front());
    // A client's bills are always its own.
    if (state.ownRole() == 4 && state.ownProfile) {
        // The view gives this role no user field, so without this step fieldValidate would always
        // end at the user warning.
        UserData own;
        own.userId = state.ownProfile->userId;
        selectedUser.set(own);
    }
}

bool BillGenerateController::fieldValidate() {
    if (selectedPeriod().isEmpty()) {
        utilities::showWarningToast(QStringLiteral("Please select time period."));
        return false;
    }
    if (userPick::refused(userSearchController, selectedUser())) return false;
    if (!selectedUser().userId) {
        utilities::showWarningToast(QStringLiteral("Please select user."));
        return false;
    }
    // A bill type never picked, or reset by onClear, has no name and reads as empty here.
    if (selectedBillType().name.value_or(QString()).isEmpty()) {
        utilities::showWarningToast(QStringLiteral("Please select bill type."));
        return false;
    }
    return true;
}

void BillGenerateController::getBill() {
    // The busy test comes first, so a second Submit during a request neither sends nor shows a
    // warning.
    if (isViewLoading() || !fieldValidate()) return;
    // A period that stands for known dates overwrites both date boxes; for any other period the
    // picked dates stay.
    if (const auto week = CommonCustomDateSelection::periodDates(selectedPeriod())) {
        startDateText.set(week->first);
        endDateText.set(week->second);
    }
    isViewLoading.set(true);
    update();
    // An untouched box still holds its placeholder, so "Start Date" goes out as an empty string.
    // After onClear the box is already empty, which sends the same.
    const QString startDate = startDateText() == startDatePlaceholder ? QString() : startDateText().trimmed();
    const QString endDate = endDateText() == endDatePlaceholder ? QString() : endDateText();
    const std::int64_t type = selectedBillType().id.value_or(0);
    QPointer<BillGenerateController> self(this);
    // fieldValidate has made sure that userId holds a value. The boxes and the type are captured
    // as sent, so changes made while the request runs affect neither the handling of the reply nor
    // shownBoxes_.
    dropdownFunctions::service().billGenerateCall(
        startDate, endDate, *selectedUser().userId, type, this,
        [self, type, boxes = filterBoxes_.take()](std::optional<AllApiCallService::BillGenerateModel> reply) {
            if (!self) return;
            if (!reply || !reply->isSuccess()) {
                // The bill on view stays, under the boxes it was asked with.
                if (self->shownBoxes_) self->filterBoxes_.show(*self->shownBoxes_, boxes);
                listLoads::sayFailed(reply);
                self->finishBill();
                return;
            }
            // Both go before either is set. The view looks at billPdfUrl first, so an address left
            // from an earlier bill would hide a new HTML one.
            self->billPdfUrl.clear();
            self->billHtml.clear();
            const auto& data = reply->data;
            // A bill on view is named by the boxes it was asked with; a spreadsheet leaves none on view.
            if (data && ((type == pdfBill && !data->pdfUrl.value_or(QString()).isEmpty()) ||
                         (type == htmlBill && !data->html.value_or(QString()).isEmpty()))) {
                self->shownBoxes_ = boxes;
            } else {
                self->shownBoxes_.reset();
            }
            if (type == pdfBill && data) {
                self->billPdfUrl = data->pdfUrl.value_or(QString());
                ++self->billPdfFetch;
            } else if (type == htmlBill && data) {
                self->billHtml = data->html.value_or(QString());
            } else if (type == excelBill && data && !data->excelUrl.value_or(QString()).isEmpty()) {
                // Submit stays busy until the save dialog closes; the bill area is empty meanwhile.
                self->update();
                // Shared by the two callbacks below: one writes how the save ended, the other
                // reads it. Starting as Cancelled means no error shows unless a failed copy was
                // reported.
                auto outcome = std::make_shared<downloads::SaveOutcome>(downloads::SaveOutcome::Cancelled);
                dropdownFunctions::service().downloadFilefromUrl(
                    *data->excelUrl, QStringLiteral("xlsx"), self,
                    [self, outcome](std::optional<QString> file) {
                        if (!self) return;
                        if (file && *outcome == downloads::SaveOutcome::CopyFailed)
                            utilities::showErrorToast(downloads::failureMessage);
                        self->finishBill();
                    },
                    false, {}, {}, [outcome](downloads::SaveOutcome saved) { *outcome = saved; });
                // Leaves without finishBill, since the download's own callback calls it.
                return;
            }
            self->finishBill();
        });
}

void BillGenerateController::finishBill() {
    isViewLoading.set(false);
    update();
}

void BillGenerateController::downloadFile() {
    // Refuses when there is no PDF, while a save runs, and while the ring still shows the progress
    // of the last one.
    if (billPdfUrl.isEmpty() || isPdfSaving_ || downloadProgress() != 0.0) return;
    isPdfSaving_ = true;
    QPointer<BillGenerateController> self(this);
    auto outcome = std::make_shared<downloads::SaveOutcome>(downloads::SaveOutcome::Cancelled);
    dropdownFunctions::service().downloadFilefromUrl(
        billPdfUrl, QStringLiteral("pdf"), this,
        [self, outcome](std::optional<QString> file) {
            if (!self) return;
            self->isPdfSaving_ = false;
            // Keeps the last progress on view for one second; the return to 0 then brings the
            // download icon back.
            self->clock().singleShot(1000, self, [self] {
                if (!self) return;
                self->downloadProgress.set(0.0);
                self->update();
            });
            self->update();
            // Only a copy the user asked for and got is a saved file.
            if (!file) return;
            if (*outcome == downloads::SaveOutcome::Copied) {
                utilities::showSuccessToast(savedMessage);
            } else if (*outcome == downloads::SaveOutcome::CopyFailed) {
                utilities::showErrorToast(downloads::failureMessage);
            }
        },
        false,
        [self](double fraction) {
            if (!self) return;
            self->downloadProgress.set(fraction);
            self->update();
        },
        {}, [outcome](downloads::SaveOutcome saved) { *outcome = saved; });
}

// billHtml was emptied when the PDF bill arrived, so with the address gone too the view falls back
// to its empty page.
void BillGenerateController::onPdfFailed() {
    billPdfUrl.clear();
    shownBoxes_.reset();
    utilities::showErrorToast(downloads::failureMessage);
    update();
}

void BillGenerateController::onClear() {
    if (AppCore::current().state().ownRole() != 4) selectedUser.set({});
    // Null when the view has no user field.
    if (userSearchController) userSearchController->set(QString());
    startDateText.set(QString());
    endDateText.set(QString());
    selectedPeriod.set(QString());
    selectedBillType.set({});
    billPdfUrl.clear();
    billHtml.clear();
    shownBoxes_.reset();
    update();
}

void BillGenerateController::onBulkBillDownload() {
    // Bulk download waits for a running bill request but does not raise isViewLoading itself, and
    // its reply is ignored here.
    if (isViewLoading()) return;
    dropdownFunctions::service().BulkBillGenerateCall(this, [](auto) {});
}

void BillGenerateController::onFromPicked(const DateTime& day) {
    // Kept as a date as well as text: the view's date boxes read fromDate, while getBill sends the
    // text.
    fromDate = day;
    startDateText.set(utilities::shortDateForBackend(day));
    update();
}

void BillGenerateController::onToPicked(const DateTime& day) {
    endDateText.set(utilities::shortDateForBackend(day));
    update();
}
