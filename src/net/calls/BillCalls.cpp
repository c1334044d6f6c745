#include <QPointer>

#include "core/Toasts.h"
#include "net/AllApiCallService.h"
#include "net/calls/BodyText.h"
#include "net/calls/Reads.h"

// Bills: the bill figure report, one user's bill for a period, and the zip of all bills.

using bodyText::utf8;
using nlohmann::ordered_json;

void AllApiCallService::billSummaryListCall(QObject* context, Done<BillSummaryListModel> done) {
    postEmpty<BillSummaryListModel>(reads::billSummary(), context, std::move(done));
}

void AllApiCallService::billGenerateCall(const QString& startDate, const QString& endDate, const Num& userId,
                                         std::int64_t billType, QObject* context, Done<BillGenerateModel> done) {
    ordered_json body = {
        {"startDate", utf8(startDate)},   {"endDate", utf8(endDate)}, {"search", ""},
        {"userId", json::toJson(userId)}, {"billType", billType},
    };
    post<BillGenerateModel>(reads::bill(), std::move(body), context, std::move(done));
}

void AllApiCallService::BulkBillGenerateCall(QObject* context, Done<BulkBillGenerateModel> done) {
    auto progress = std::make_shared<Observable<double>>(0.0);
    const downloads::ProgressDialog dialog = showDownloadProgress(progress);

    // The download layer holds the chain, so the dialog ends well even when the bill window has
    // closed meanwhile; only the caller's completion needs the caller.
    downloads::Downloader& downloader = downloads::Downloader::shared();
    QPointer<QObject> caller(context);
    auto onReply = [&downloader, caller, progress, dialog,
                    done = std::move(done)](std::optional<BulkBillGenerateModel> reply) {
        if (!reply || !reply->data) {
            dialog.closeIfOpen();
            utilities::showErrorToast(downloads::failureMessage);
            if (caller) done(std::nullopt);
            return;
        }
        // An empty address fails inside the download, without a request, and closes the dialog
        // there with the error toast. The download never holds the Escape flag: the bulk bill is
        // not the trade spreadsheet's download.
        const QString address = reply->data->zipUrl.value_or(QString());
        auto onProgress = [progress, dialog](double fraction) {
            progress->set(fraction);
            if (fraction == 1.0) dialog.closeIfOpen();
        };
        AllApiCallService().downloadFilefromUrl(address, QStringLiteral("zip"), &downloader, {}, false,
                                                std::move(onProgress), dialog);
        if (caller) done(std::move(reply));
    };
    get<BulkBillGenerateModel>(reads::billZip(), &downloader, std::move(onReply));
}
