#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>

#include "core/AppCore.h"
#include "model/Envelope.h"
#include "model/Meta.h"
#include "model/Num.h"
#include "model/addSymbolToTabModelClass.h"
#include "model/allSymbolListModelClass.h"
#include "model/changePasswordModelClass.h"
#include "model/commonModelClass.h"
#include "model/constantModelClass.h"
#include "model/dashbaordLisTModelClass.h"
#include "model/exchangeListModelClass.h"
#include "model/expiryListModelClass.h"
#include "model/intradayHistoryListModelClass.h"
#include "model/loginHistoryModelClass.h"
#include "model/loginModelClass.h"
#include "model/myUserListModelClass.h"
#include "model/profileInfoModelClass.h"
#include "model/settingsModelClass.h"
#include "model/strikePriceListModelClass.h"
#include "model/tabListModelClass.h"
#include "model/tabWiseSymbolListModelClass.h"
#include "model/tradeExcelDownloadModelClass.h"
#include "model/updatedBuildUrlModelClass.h"
#include "model/userRoleListModelClass.h"
#include "net/ApiService.h"
#include "net/Downloads.h"

// The order, trade and position records are only named here; their headers are heavy and the
// callers that read them include them.
namespace tradeExecuteModelClass {
struct TradeExecuteModel;
}
namespace myTradeListModelClass {
struct TradeData;
}
namespace positionModelClass {
struct positionListData;
}
namespace tradeLogsModelClass {
struct TradeLogData;
}
namespace bulkTradeModelClass {
struct BulkTradeData;
}
namespace rejectLogLisTModelClass {
struct RejectLogData;
}
namespace symbolRequestModelClass {
struct SymbolRequestData;
}
// The messaging and schedule records, likewise (src/net/calls/MessagingCalls.cpp includes them).
namespace announcementListModelClass {
struct AnnouncementData;
}
namespace notificationListModelClass {
struct NotificationData;
}
namespace notificationSettingModelClass {
struct NotificationSettingData;
}
namespace chatUserListModelClass {
struct chatChannelData;
}
namespace chatMessageListModelClass {
struct chatMessageData;
}
namespace holidayListModelClass {
struct HolidayData;
}
namespace marketTimingModelClass {
struct TimingData;
}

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
    // The same types as their model files' aliases (checked where the calls are defined).
    using TradeExecuteModel = tradeExecuteModelClass::TradeExecuteModel;
    using MyTradeListModel = envelope::ListReply<meta::PagedMeta, myTradeListModelClass::TradeData>;
    using PositionModel = envelope::ListReply<meta::PagedMeta, positionModelClass::positionListData>;
    using TradeLogsModel = envelope::ListReply<meta::PagedMeta, tradeLogsModelClass::TradeLogData>;
    using BulkTradeModel = envelope::ListReply<meta::PagedMeta, bulkTradeModelClass::BulkTradeData>;
    using RejectLogListModel = envelope::ListReply<meta::PagedMeta, rejectLogLisTModelClass::RejectLogData>;
    using SymbolRequestData = symbolRequestModelClass::SymbolRequestData;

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
                              const QString& status, const QString& search, QObject* context, Done<UserListModel> done,
                              std::optional<Num> userId = std::nullopt);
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
    void setPriceAlertCall(const Num& symbolId, const QString& targetPrice, const QString& notifyType, QObject* context,
                           Done<CommonModel> done);

    // Announcements, notifications, support chat and exchange schedules (src/net/calls/MessagingCalls.cpp).
    // The same types as their model files' aliases (checked where the calls are defined).
    using AnnouncementListModel = envelope::ListReply<meta::PagedMeta, announcementListModelClass::AnnouncementData>;
    using NotificationListModel = envelope::ListReply<meta::PagedMeta, notificationListModelClass::NotificationData>;
    using NotificationSettingModel =
        envelope::RecordReply<meta::MessageMeta, notificationSettingModelClass::NotificationSettingData>;
    using ChatUserListModel = envelope::ListReply<meta::PagedMeta, chatUserListModelClass::chatChannelData>;
    using ChatMessageListModel = envelope::ListReply<meta::PagedMeta, chatMessageListModelClass::chatMessageData>;
    using ChatMessageSendModel = envelope::RecordReply<meta::MessageMeta, chatMessageListModelClass::chatMessageData>;
    using HolidayListModel = envelope::ListReply<meta::MessageMeta, holidayListModelClass::HolidayData>;
    using MarketTimingModel = envelope::ListReply<meta::MessageMeta, marketTimingModelClass::TimingData>;
    // The settings window's five switches; each goes out under its own key, an empty one as null.
    struct NotificationSwitches {
        std::optional<bool> marketOrder;
        std::optional<bool> pendingOrder;
        std::optional<bool> executePendingOrder;
        std::optional<bool> deletePendingOrder;
        std::optional<bool> treadingSound;
    };
    void announcementListCall(std::int64_t page, QObject* context, Done<AnnouncementListModel> done);
    void notificaitonListCall(std::int64_t page, QObject* context, Done<NotificationListModel> done);
    // Both need the own profile: without one nothing is sent and no reply comes. A profile without a
    // user id sends "userId" null.
    void getNotificationSettingCall(QObject* context, Done<NotificationSettingModel> done);
    void updateNotificationSettingCall(const NotificationSwitches& switches, QObject* context,
                                       Done<NotificationSettingModel> done);
    // Chat ids go as texts, as the chat windows hold them.
    void chatUserListCall(std::int64_t page, QObject* context, Done<ChatUserListModel> done);
    void chatMessageListCall(std::int64_t page, const QString& recipientId, const QString& senderId, QObject* context,
                             Done<ChatMessageListModel> done);
    void sendChatMessageCall(const QString& message, const QString& recipientId, QObject* context,
                             Done<ChatMessageSendModel> done);
    void holidayListCall(const Num& exchangeId, QObject* context, Done<HolidayListModel> done);
    void getMarketTimingCall(const Num& exchangeId, QObject* context, Done<MarketTimingModel> done);

    // Orders and trades (src/net/calls/TradeCalls.cpp). Prices, lots and quantities go as reals.
    // The quote price is the live ask for a buy, the bid for a sell; "price" is the entered price only
    // for a "limit" order, "stopLoss" the entered price only with `isStopLoss`.
    void tradeCall(const Num& exchangeId, bool isStopLoss, std::int64_t lotSize, const QString& orderType,
                   const QString& productType, double quotePrice, double enteredPrice, double lots,
                   double referencePrice, double totalQuantity, const Num& symbolId, const QString& tradeType,
                   QObject* context, Done<TradeExecuteModel> done);
    // Changes a pending order, or executes it at market; the lot size goes as a real here.
    void modifyTradeCall(const Num& exchangeId, const QString& orderType, const QString& productType,
                         const Num& symbolId, const Num& tradeId, double lotSize, double price, double lots,
                         double referencePrice, double totalQuantity, const QString& tradeType, QObject* context,
                         Done<TradeExecuteModel> done);
    // An order placed for a client; `executionDateTime` in the server date-time form.
    void manualTradeCall(const Num& exchangeId, bool isStopLoss, std::int64_t lotSize, const QString& orderType,
                         const QString& productType, double quotePrice, double enteredPrice, double lots,
                         double referencePrice, double totalQuantity, const Num& symbolId, const QString& tradeType,
                         const Num& userId, const QString& executionDateTime, QObject* context,
                         Done<TradeExecuteModel> done);
    // A market trade booked for a user with the origin data typed in the window. No display target
    // leaves its key out of the body.
    void manualTradeFromSACall(const Num& userId, const Num& symbolId, const Num& exchangeId, double lots,
                               double totalQuantity, double price, std::int64_t lotSize, const QString& tradeType,
                               const QString& executionDateTime, std::int64_t brokerageChoice,
                               const std::optional<QString>& displayTarget, double referencePrice,
                               const QString& deviceId, const QString& orderMethod, const QString& ipAddress,
                               QObject* context, Done<TradeExecuteModel> done);
    void cancelTradeCall(const Num& tradeId, QObject* context, Done<CommonModel> done);
    // For the own profile's user; without an own profile nothing is sent and no reply comes.
    void cancelAllTradeCall(const QStringList& tradeIds, QObject* context, Done<CommonModel> done);
    void tradeDeleteCall(const QStringList& tradeIds, QObject* context, Done<CommonModel> done);
    // `status`: "pending" for the order list, "executed" for the trade list. A trade-status filter
    // of "all" means none.
    void getMyTradeListCall(const QString& endDate, const std::optional<Num>& exchangeId, std::int64_t page,
                            const QString& startDate, const QString& status, const std::optional<Num>& symbolId,
                            const QString& search, const std::optional<Num>& userId, QObject* context,
                            Done<MyTradeListModel> done, std::optional<QString> orderType = std::nullopt,
                            std::optional<QString> tradeStatus = std::nullopt,
                            std::optional<QString> tradeTypeFilter = std::nullopt);
    // The deleted trades.
    void getTradesListByStatusCall(const std::optional<Num>& exchangeId, std::int64_t page,
                                   const std::optional<Num>& symbolId, const std::optional<Num>& userId,
                                   QObject* context, Done<RejectLogListModel> done);
    void getManualTradesListByStatusCall(const std::optional<Num>& exchangeId, std::int64_t page,
                                         const std::optional<Num>& symbolId, const std::optional<Num>& userId,
                                         QObject* context, Done<RejectLogListModel> done);
    // Only a Super Admin's `status` option is sent; every other role asks for "rejected". Without an
    // own profile nothing is sent and no reply comes.
    void getRejectLogListCall(const QString& endDate, const std::optional<Num>& exchangeId, std::int64_t page,
                              const QString& startDate, const std::optional<Num>& symbolId,
                              const std::optional<Num>& userId, QObject* context, Done<RejectLogListModel> done,
                              std::optional<QString> status = std::nullopt);
    void bulkTradeListCall(std::int64_t page, const std::optional<Num>& exchangeId, const std::optional<Num>& symbolId,
                           const std::optional<Num>& userId, QObject* context, Done<BulkTradeModel> done);
    void tradeLogsListCall(std::int64_t page, const QString& endDate, const std::optional<Num>& exchangeId,
                           const QString& startDate, const std::optional<Num>& symbolId,
                           const std::optional<Num>& userId, QObject* context, Done<TradeLogsModel> done);

    // Net positions (src/net/calls/PositionCalls.cpp).
    void positionListCall(std::int64_t page, const std::optional<Num>& exchangeId, const std::optional<Num>& symbolId,
                          const std::optional<Num>& userId, QObject* context, Done<PositionModel> done);
    // The per-user positions of one symbol under `userId`.
    void netPositionTreeListCall(const std::optional<Num>& exchangeId, const std::optional<Num>& symbolId,
                                 const std::optional<Num>& userId, QObject* context, Done<PositionModel> done);
    // `symbolIds` as texts.
    void rollOverTradeCall(const QStringList& symbolIds, const std::optional<Num>& userId, QObject* context,
                           Done<CommonModel> done);
    // An empty list is still sent.
    void squareOffPositionCall(const std::vector<SymbolRequestData>& positions, const std::optional<Num>& userId,
                               QObject* context, Done<CommonModel> done);

    // File downloads (src/net/calls/DownloadCalls.cpp, net/Downloads.h).
    using TradeExcelDownloadModel = tradeExcelDownloadModelClass::TradeExcelDownloadModel;
    // Downloads `address` (http or https only) into a private temporary directory, offers the save
    // dialog and completes with the temporary file. `isFileDwonloading`: the caller handed over
    // the download flag (set); cleared by Escape meanwhile, the download ends with nothing and no
    // save dialog. `progress` gets the fraction received while the total is known. `dialog`: the
    // progress dialog this download shows, closed when it ends. Every failure clears the handed-over
    // flag, closes `dialog`, shows "Something Went Wrong." and completes with nothing.
    void downloadFilefromUrl(const QString& address, const QString& extension, QObject* context, Done<QString> done,
                             bool isFileDwonloading = false, std::function<void(double)> progress = {},
                             downloads::ProgressDialog dialog = {});
    // Opens the modal progress dialog for `progress` and returns at once; the result closes it.
    downloads::ProgressDialog showDownloadProgress(std::shared_ptr<Observable<double>> progress);
    // Opens the progress dialog, asks for the spreadsheet of executed trades and downloads it.
    // No reply closes the dialog, clears the handed-over flag and shows the error toast.
    void TradeExcelDownloadCall(const QString& endDate, const std::optional<Num>& exchangeId, bool flag,
                                const QString& startDate, const std::optional<Num>& symbolId,
                                const std::optional<QString>& tradeStatusFilter, const QString& tradeTypeFilter,
                                const std::optional<Num>& userId, QObject* context, Done<TradeExcelDownloadModel> done);

protected:
    using Options = ApiService::CallOptions;

    // Ends a call that cannot be made with no reply, on a later turn of the event loop.
    template <class R>
    static void noReply(QObject* context, Done<R> done) {
        QMetaObject::invokeMethod(
            context, [done = std::move(done)] { done(std::nullopt); }, Qt::QueuedConnection);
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
