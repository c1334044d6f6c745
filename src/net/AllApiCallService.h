#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>

#include "core/AppCore.h"
#include "model/Num.h"
#include "model/changePasswordModelClass.h"
#include "model/commonModelClass.h"
#include "model/constantModelClass.h"
#include "model/dashbaordLisTModelClass.h"
#include "model/loginHistoryModelClass.h"
#include "model/loginModelClass.h"
#include "model/myUserListModelClass.h"
#include "model/profileInfoModelClass.h"
#include "model/settingsModelClass.h"
#include "model/updatedBuildUrlModelClass.h"
#include "model/addSymbolToTabModelClass.h"
#include "model/allSymbolListModelClass.h"
#include "model/exchangeListModelClass.h"
#include "model/expiryListModelClass.h"
#include "model/intradayHistoryListModelClass.h"
#include "model/strikePriceListModelClass.h"
#include "model/tabListModelClass.h"
#include "model/tabWiseSymbolListModelClass.h"
#include "model/userRoleListModelClass.h"
#include "model/tradeExcelDownloadModelClass.h"
#include "net/ApiService.h"
#include "net/Downloads.h"

// One method per REST operation. Each takes the call's arguments, the caller's context and a
// completion that receives the reply record, or nothing on any failure; the completion runs only
// while the context lives. Bodies are built in the server's key order; absent values go as null.
// The methods live in one source file per domain (src/net/calls/).
class AllApiCallService {
public:
    template <class R>
    using Done = std::function<void(std::optional<R>)>;

    using LoginModel = loginModelClass::LoginModel;
    using CommonModel = commonModelClass::CommonModel;
    using SetttingsModel = settingsModelClass::SetttingsModel;
    using ConstantListModel = constantModelClass::ConstantListModel;
    using ViewProfileModel = profileInfoModelClass::ViewProfileModel;
    using ChangePasswordModel = changePasswordModelClass::ChangePasswordModel;
    using UpdatedBuildUrlModel = updatedBuildUrlModelClass::UpdatedBuildUrlModel;
    using DashboardListModel = dashbaordLisTModelClass::DashboardListModel;
    using UserListModel = myUserListModelClass::UserListModel;
    using UserRoleListModel = userRoleListModelClass::UserRoleListModel;
    using LoginHistoryModel = loginHistoryModelClass::LoginHistoryModel;
    using ExchangeListModel = exchangeListModelClass::ExchangeListModel;
    using AllSymbolListModel = allSymbolListModelClass::AllSymbolListModel;
    using ExpiryListmodel = expiryListModelClass::ExpiryListmodel;
    using StrikePriceListModel = strikePriceListModelClass::StrikePriceListModel;
    using AddSymbolListModel = addSymbolToTabModelClass::AddSymbolListModel;
    using IntradayHistoryListModel = intradayHistoryListModelClass::IntradayHistoryListModel;
    using TabListModel = tabListModelClass::TabListModel;
    using TabWiseSymbolListModel = tabWiseSymbolListModelClass::TabWiseSymbolListModel;

    HeaderList getHeaders() const { return ApiService::shared().headers(); }

    // Session, profile and settings.
    void signInCall(const QString& userName, const QString& password, const QString& serverName, QObject* context,
                    Done<LoginModel> done);
    void logoutCall(QObject* context, Done<CommonModel> done);
    void settingsCall(QObject* context, Done<SetttingsModel> done);
    void getConstantCall(QObject* context, Done<ConstantListModel> done);
    void profileInfoCall(QObject* context, Done<ViewProfileModel> done);
    // A user id of -1 changes the signed-in user's own password.
    void changePasswordCall(const QString& oldPassword, const QString& newPassword, std::int64_t userId,
                            QObject* context, Done<ChangePasswordModel> done);
    void getBuildUrlsCall(QObject* context, Done<UpdatedBuildUrlModel> done);
    void getDashBoardListCall(QObject* context, Done<DashboardListModel> done);

    // User lists and searches.
    void getMyUserListCall(QObject* context, Done<UserListModel> done, std::optional<QString> roleId = std::nullopt);
    void getChildUserListCall(const QString& filterType, std::int64_t page, const QString& roleId,
                              const QString& status, const QString& search, QObject* context,
                              Done<UserListModel> done, std::optional<Num> userId = std::nullopt);
    void getMyUserListByKeywordCall(const std::optional<nlohmann::ordered_json>& roleId, const QString& search,
                                    QObject* context, Done<UserListModel> done);
    void getGlobalUserListByKeywordCall(const QString& roleId, const QString& search, QObject* context,
                                        Done<UserListModel> done);
    void getUserListTreeCall(const Num& userId, QObject* context, Done<UserListModel> done);
    void profileInfoByUserIdCall(const Num& userId, QObject* context, Done<ViewProfileModel> done);
    void userRoleListCall(QObject* context, Done<UserRoleListModel> done);
    void userRoleListCallForPosition(QObject* context, Done<UserRoleListModel> done);
    void loginHistoryListCall(std::int64_t page, const Num& userId, QObject* context, Done<LoginHistoryModel> done);

    // Symbols, exchanges, watch-list tabs and price alerts. An absent exchange id goes as the empty text.
    void getExchangeListCall(QObject* context, Done<ExchangeListModel> done);
    void allSymbolListCall(const QString& search, const std::optional<Num>& exchangeId, QObject* context,
                           Done<AllSymbolListModel> done);
    void allSymbolListCallForMarket(const QString& search, const std::optional<Num>& exchangeId, QObject* context,
                                    Done<AllSymbolListModel> done);
    void expiryListCall(const Num& exchangeId, const Num& symbolId, QObject* context, Done<ExpiryListmodel> done);
    void strikePriceListCall(const Num& exchangeId, const Num& symbolId, const QString& instrumentType,
                             const QString& expiryDate, QObject* context, Done<StrikePriceListModel> done);
    void getSymbolDetailCall(const Num& symbolId, QObject* context, Done<AddSymbolListModel> done);
    void intradayHistoryListCall(const QString& interval, const Num& symbolId, QObject* context,
                                 Done<IntradayHistoryListModel> done);
    void getUserTabListCall(QObject* context, Done<TabListModel> done);
    void getAllSymbolTabWiseListCall(const Num& tabId, QObject* context, Done<TabWiseSymbolListModel> done);
    void addSymbolToTabCall(const Num& tabId, const Num& symbolId, QObject* context, Done<AddSymbolListModel> done);
    void deleteSymbolFromTabCall(const Num& tabSymbolId, QObject* context, Done<AddSymbolListModel> done);
    // Needs the own profile and its user id; without them nothing is sent and no reply comes.
    void setPriceAlertCall(const Num& symbolId, const QString& targetPrice, const QString& notifyType,
                           QObject* context, Done<CommonModel> done);

    // File downloads (src/net/calls/DownloadCalls.cpp, net/Downloads.h).
    using TradeExcelDownloadModel = tradeExcelDownloadModelClass::TradeExcelDownloadModel;
    // Downloads `address` (http or https only) into a private temporary directory, offers the save
    // dialog and completes with the temporary file. `isFileDwonloading`: the caller handed over
    // the download flag (set); cleared by Escape meanwhile, the download ends with nothing and no
    // save dialog. `progress` gets the fraction received while the total is known. `dialog`: the
    // progress dialog this download shows, closed when it ends. Every failure clears the handed-over
    // flag, closes `dialog`, shows "Something Went Wrong." and completes with nothing.
    void downloadFilefromUrl(const QString& address, const QString& extension, QObject* context,
                             Done<QString> done, bool isFileDwonloading = false,
                             std::function<void(double)> progress = {}, downloads::ProgressDialog dialog = {});
    // Opens the modal progress dialog for `progress` and returns at once; the result closes it.
    downloads::ProgressDialog showDownloadProgress(std::shared_ptr<Observable<double>> progress);
    // Opens the progress dialog, asks for the spreadsheet of executed trades and downloads it.
    // No reply closes the dialog, clears the handed-over flag and shows the error toast.
    void TradeExcelDownloadCall(const QString& endDate, const std::optional<Num>& exchangeId, bool flag,
                                const QString& startDate, const std::optional<Num>& symbolId,
                                const std::optional<QString>& tradeStatusFilter, const QString& tradeTypeFilter,
                                const std::optional<Num>& userId, QObject* context,
                                Done<TradeExcelDownloadModel> done);

protected:
    using Options = ApiService::CallOptions;

    // Ends a call that cannot be made with no reply, on a later turn of the event loop.
    template <class R>
    static void noReply(QObject* context, Done<R> done) {
        QMetaObject::invokeMethod(context, [done = std::move(done)] { done(std::nullopt); }, Qt::QueuedConnection);
    }

    template <class R>
    static void post(const QString& path, nlohmann::ordered_json body, QObject* context, Done<R> done,
                     Options options = {}) {
        ApiService::shared().call<R>(ApiService::Method::Post, path, std::move(body), context, std::move(done),
                                     std::move(options));
    }

    // A call that sends no body at all.
    template <class R>
    static void postEmpty(const QString& path, QObject* context, Done<R> done, Options options = {}) {
        ApiService::shared().call<R>(ApiService::Method::Post, path, std::nullopt, context, std::move(done),
                                     std::move(options));
    }

    template <class R>
    static void get(const QString& path, QObject* context, Done<R> done, Options options = {}) {
        ApiService::shared().call<R>(ApiService::Method::Get, path, std::nullopt, context, std::move(done),
                                     std::move(options));
    }

    static AppCore& core() { return AppCore::current(); }
};
