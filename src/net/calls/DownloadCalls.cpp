/*
 * Hands a file address to the shared Downloader, and runs the two-step export of executed trades:
 * ask the server for the spreadsheet, then download the address its reply names. The export opens
 * its dialog first, and that dialog and one shared progress value travel through both steps. Both
 * steps run with the downloader as context rather than the caller's object. When no reply comes,
 * the shared isFileDwonloading flag is cleared here; otherwise it goes on with the download.
 */
#include <QPointer>
#include <QTimer>

#include "core/Toasts.h"
#include "net/AllApiCallService.h"
#include "net/calls/BodyText.h"
#include "net/calls/Reads.h"

// File downloads: any server-named file, the progress dialog and the spreadsheet of executed trades.

using bodyText::utf8;
using nlohmann::ordered_json;

namespace {

// A missing id goes as the empty text; an id that is present goes as it is, -1 included, since
// this body does not use idRules::idFor.
ordered_json idOrEmpty(const std::optional<Num>& id) { return id ? json::toJson(*id) : ordered_json(""); }

}  // namespace

void AllApiCallService::downloadFilefromUrl(const QString& address, const QString& extension, QObject* context,
                                            Done<QString> done, bool isFileDwonloading,
                                            std::function<void(double)> progress, downloads::ProgressDialog dialog,
                                            std::function<void(downloads::SaveOutcome)> saved) {
    // The designated names must stay in the order in which the struct declares them, as C++20
    // asks.
    downloads::Downloader::shared().start({.address = address,
                                           .extension = extension,
                                           .context = context,
                                           .done = std::move(done),
                                           .handsOverFlag = isFileDwonloading,
                                           .progress = std::move(progress),
                                           .dialog = std::move(dialog),
                                           .saved = std::move(saved)});
}

downloads::ProgressDialog AllApiCallService::showDownloadProgress(std::shared_ptr<Observable<double>> progress) {
    return downloads::openProgressDialog(std::move(progress));
}

void AllApiCallService::TradeExcelDownloadCall(const QString& endDate, const std::optional<Num>& exchangeId, bool flag,
                                               const QString& startDate, const std::optional<Num>& symbolId,
                                               const std::optional<QString>& tradeStatusFilter,
                                               const QString& tradeTypeFilter, const std::optional<Num>& userId,
                                               QObject* context, Done<TradeExcelDownloadModel> done) {
    // Shared, because the reply handler and the download's progress callback still set it after
    // this method has returned.
    auto progress = std::make_shared<Observable<double>>(0.0);
    const downloads::ProgressDialog dialog = showDownloadProgress(progress);

    ordered_json body = {
        {"status", "executed"},
        {"page", 1},
        {"limit", 10000},
        {"search", ""},
        {"userId", idOrEmpty(userId)},
        {"symbolId", idOrEmpty(symbolId)},
        {"exchangeId", idOrEmpty(exchangeId)},
        {"startDate", utf8(startDate)},
        {"endDate", utf8(endDate)},
        {"orderTypeFilter", nullptr},
        {"tradeStatusFilter", tradeStatusFilter ? ordered_json(utf8(*tradeStatusFilter)) : ordered_json(nullptr)},
        {"tradeTypeFilter", utf8(tradeTypeFilter)},
    };

    // The download layer holds the chain, so the dialog and the flag end well even when the
    // caller's window has closed meanwhile; only the caller's completion needs the caller.
    downloads::Downloader& downloader = downloads::Downloader::shared();
    // Turns null when the caller's object is destroyed, and the two checks below then skip done.
    QPointer<QObject> caller(context);
    auto onReply = [&downloader, caller, flag, progress, dialog,
                    done = std::move(done)](std::optional<TradeExcelDownloadModel> reply) {
        if (!reply) {
            dialog.closeIfOpen();
            // With flag false the shared value is left as it is.
            if (flag) core().state().isFileDwonloading.set(false);
            utilities::showErrorToast(downloads::failureMessage);
            if (caller) done(std::nullopt);
            return;
        }
        // A reply without data or without an address is not treated as a failure here: it goes on
        // to the download with an empty address, and the caller still receives it.
        const QString address = reply->data && reply->data->excelUrl ? *reply->data->excelUrl : QString();
        // After this completion has returned, as the screens expect.
        QTimer::singleShot(0, &downloader, [&downloader, address, flag, progress, dialog] {
            auto onProgress = [flag, progress, dialog](double fraction) {
                progress->set(fraction);
                // A fraction of 0.5 only updates the progress; 1.0 also closes the dialog,
                // provided this export was given the flag and the shared value is still true.
                if (fraction == 1.0 && flag && core().state().isFileDwonloading.value()) dialog.closeIfOpen();
            };
            AllApiCallService().downloadFilefromUrl(address, QStringLiteral("xlsx"), &downloader, {}, flag,
                                                    std::move(onProgress), dialog);
        });
        // The reply can be moved out now, because the queued lambda holds its own copy of the
        // address.
        if (caller) done(std::move(reply));
    };
    post<TradeExcelDownloadModel>(reads::tradeSpreadsheet(), std::move(body), &downloader, std::move(onReply));
}
