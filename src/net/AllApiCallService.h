#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "core/AppCore.h"
#include "core/Toasts.h"
#include "model/Envelope.h"
#include "model/Meta.h"
#include "model/Num.h"
#include "model/addSymbolToTabModelClass.h"
#include "model/allSymbolListModelClass.h"
#include "model/billGenerateModelClass.h"
#include "model/billSummaryListModelClass.h"
#include "model/bulkBillGenerateModelClass.h"
#include "model/changePasswordModelClass.h"
#include "model/commonModelClass.h"
#include "model/constantModelClass.h"
#include "model/dashbaordLisTModelClass.h"
#include "model/exchangeAllowModelClass.h"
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
// The user account and per-user settings records, likewise (src/net/calls/AccountCalls.cpp and
// SettingsCalls.cpp include them).
namespace createUserModelClass {
struct Data;
}
namespace shiftMasterModelClass {
struct shiftData;
}
namespace userwiseBrokerageListModelClass {
struct userWiseBrokerageData;
}
namespace creditListModelClass {
struct creditData;
}
namespace tradeMarginListModelClass {
struct TradeMarginData;
}
namespace groupListModelClass {
struct groupListModelData;
}
namespace groupSettingListModelClass {
struct GroupSettingData;
}
namespace scriptQuantityModelClass {
struct scriptQuantityData;
}
namespace quantitySettingListMmodelClass {
struct QuantitySettingData;
}
// The report records, likewise (src/net/calls/ReportCalls.cpp includes them).
namespace accountSummaryNewListModelClass {
struct AccountSummaryNewListModel;
}
namespace userWiseProfitLossSummaryModelClass {
struct UserWiseProfitLossData;
}
namespace alluserWiseProfitandLossModelClass {
struct AllUserWiseProfitLossData;
}
namespace settelementListModelClass {
struct SettelementData;
}
namespace positionTrackListModelClass {
struct PositionTrackData;
}
namespace backOfficeActivityReportListModelClass {
struct BackOfficeActivityData;
}
namespace userLogListModelClass {
struct UserLogData;
}
namespace totalVolumeModelClass {
struct VolumnData;
}
namespace sameIpListModelClass {
struct SameIPData;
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
    // Without a user id: the signed-in user's tree (userId null).
    void getUserListTreeCall(const std::optional<Num>& userId, QObject* context, Done<UserListModel> done);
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
    // `words` name the removal while it is on its way.
    void deleteSymbolFromTabCall(const Num& tabSymbolId, QObject* context, Done<AddSymbolListModel> done,
                                 const WriteWords& words = {});
    // Needs the own profile and its user id; without them nothing is sent, no reply comes and the trader
    // is told that nothing was done.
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
    // Both need the own profile: without one nothing is sent and no reply comes (the save tells the
    // trader that nothing was done). A profile without a user id sends "userId" null.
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

    // Orders and trades (src/net/calls/TradeCalls.cpp). Prices, lots and quantities go as reals; `words`
    // name the write while it is on its way and add to its success (ApiCallOptions::words).
    // The quote price is the live ask for a buy, the bid for a sell; "price" is the entered price only
    // for a "limit" order, "stopLoss" the entered price only with `isStopLoss`.
    void tradeCall(const Num& exchangeId, bool isStopLoss, std::int64_t lotSize, const QString& orderType,
                   const QString& productType, double quotePrice, double enteredPrice, double lots,
                   double referencePrice, double totalQuantity, const Num& symbolId, const QString& tradeType,
                   QObject* context, Done<TradeExecuteModel> done, const WriteWords& words = {});
    // Changes a pending order, or executes it at market; the lot size goes as a real here.
    void modifyTradeCall(const Num& exchangeId, const QString& orderType, const QString& productType,
                         const Num& symbolId, const Num& tradeId, double lotSize, double price, double lots,
                         double referencePrice, double totalQuantity, const QString& tradeType, QObject* context,
                         Done<TradeExecuteModel> done, const WriteWords& words = {});
    // An order placed for a client; `executionDateTime` in the server date-time form.
    void manualTradeCall(const Num& exchangeId, bool isStopLoss, std::int64_t lotSize, const QString& orderType,
                         const QString& productType, double quotePrice, double enteredPrice, double lots,
                         double referencePrice, double totalQuantity, const Num& symbolId, const QString& tradeType,
                         const Num& userId, const QString& executionDateTime, QObject* context,
                         Done<TradeExecuteModel> done, const WriteWords& words = {});
    // A market trade booked for a user with the origin data typed in the window. No display target
    // leaves its key out of the body.
    void manualTradeFromSACall(const Num& userId, const Num& symbolId, const Num& exchangeId, double lots,
                               double totalQuantity, double price, std::int64_t lotSize, const QString& tradeType,
                               const QString& executionDateTime, std::int64_t brokerageChoice,
                               const std::optional<QString>& displayTarget, double referencePrice,
                               const QString& deviceId, const QString& orderMethod, const QString& ipAddress,
                               QObject* context, Done<TradeExecuteModel> done, const WriteWords& words = {});
    void cancelTradeCall(const Num& tradeId, QObject* context, Done<CommonModel> done, const WriteWords& words = {});
    // For the own profile's user; without an own profile nothing is sent, no reply comes and the trader
    // is told that nothing was done.
    void cancelAllTradeCall(const QStringList& tradeIds, QObject* context, Done<CommonModel> done,
                            const WriteWords& words = {});
    void tradeDeleteCall(const QStringList& tradeIds, QObject* context, Done<CommonModel> done,
                         const WriteWords& words = {});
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
                           Done<CommonModel> done, const WriteWords& words = {});
    // An empty list is still sent.
    void squareOffPositionCall(const std::vector<SymbolRequestData>& positions, const std::optional<Num>& userId,
                               QObject* context, Done<CommonModel> done, const WriteWords& words = {});

    // File downloads (src/net/calls/DownloadCalls.cpp, net/Downloads.h).
    using TradeExcelDownloadModel = tradeExcelDownloadModelClass::TradeExcelDownloadModel;
    // Downloads `address` (http or https only) into a private temporary directory, offers the save
    // dialog and completes with the temporary file. `isFileDwonloading`: the caller handed over
    // the download flag (set); cleared by Escape meanwhile, the download ends with nothing and no
    // save dialog. `progress` gets the fraction received while the total is known. `dialog`: the
    // progress dialog this download shows, closed when it ends. Every failure clears the handed-over
    // flag, closes `dialog`, shows "Something Went Wrong." and completes with nothing. `saved`, when
    // given, learns right before `done` whether the file was copied to a path the user chose.
    void downloadFilefromUrl(const QString& address, const QString& extension, QObject* context, Done<QString> done,
                             bool isFileDwonloading = false, std::function<void(double)> progress = {},
                             downloads::ProgressDialog dialog = {},
                             std::function<void(downloads::SaveOutcome)> saved = {});
    // Opens the modal progress dialog for `progress` and returns at once; the result closes it.
    downloads::ProgressDialog showDownloadProgress(std::shared_ptr<Observable<double>> progress);
    // Opens the progress dialog, asks for the spreadsheet of executed trades and downloads it.
    // No reply closes the dialog, clears the handed-over flag and shows the error toast.
    void TradeExcelDownloadCall(const QString& endDate, const std::optional<Num>& exchangeId, bool flag,
                                const QString& startDate, const std::optional<Num>& symbolId,
                                const std::optional<QString>& tradeStatusFilter, const QString& tradeTypeFilter,
                                const std::optional<Num>& userId, QObject* context, Done<TradeExcelDownloadModel> done);

    // Bills (src/net/calls/BillCalls.cpp).
    using BillSummaryListModel = billSummaryListModelClass::BillSummaryListModel;
    using BillGenerateModel = billGenerateModelClass::BillGenerateModel;
    using BulkBillGenerateModel = bulkBillGenerateModelClass::BulkBillGenerateModel;
    // Sent without a body.
    void billSummaryListCall(QObject* context, Done<BillSummaryListModel> done);
    // Dates as the bill window gives them (the empty text for none); `billType` the chosen type's id.
    void billGenerateCall(const QString& startDate, const QString& endDate, const Num& userId, std::int64_t billType,
                          QObject* context, Done<BillGenerateModel> done);
    // Opens the progress dialog, asks for the zip of all bills and starts its download without
    // waiting for it (the save dialog follows when it ends); never touches the download flag. The
    // dialog closes on every end: no reply or a reply without data (with the error toast, and no
    // download), a failed download (the download's error toast) or the download's end.
    void BulkBillGenerateCall(QObject* context, Done<BulkBillGenerateModel> done);

    // User accounts (src/net/calls/AccountCalls.cpp). Texts go exactly as passed (the forms trim
    // them); a flag held as bool goes as the integer 1 or 0; a view-only choice as "1", "0" or "" for
    // none; an absent number as null. No body of these is ever logged: they carry passwords.
    // The same types as their model files' aliases (checked where the calls are defined).
    using CreateUserModel =
        envelope::RecordReply<meta::MessageMeta, createUserModelClass::Data, envelope::Message::With>;
    using ShiftMasterModelModel =
        envelope::RecordReply<meta::MessageMeta, shiftMasterModelClass::shiftData, envelope::Message::With>;
    struct NewAdmin {
        QString name;
        QString userName;
        QString password;
        QString phone;
        QString role;  // the role id's decimal text, sent as text
        bool cancelTrade = false;
        bool cmpOrder = false;
        bool manualOrder = false;
        bool deleteTrade = false;
        bool executePendingOrder = false;
        QString allowedDevices;  // sent as typed
        std::optional<bool> onlyView;
    };
    struct NewMaster {
        QString name;
        QString userName;
        QString password;
        QString phone;
        std::optional<std::int64_t> profitAndLossSharing;
        std::optional<std::int64_t> brkSharing;
        std::optional<std::int64_t> profitAndLossSharingDownLine;
        std::optional<std::int64_t> brkSharingDownLine;
        bool changePasswordOnFirstLogin = false;
        bool manualOrder = false;
        bool addMaster = false;
        bool modifyOrder = false;
        std::optional<Num> leverage;  // the leverage option's id
        std::optional<std::int64_t> credit;
        std::optional<Num> role;  // as the role record holds it
        QString remark;
        bool marketOrder = false;
        std::vector<exchangeAllowModelClass::ExchangeAllowforMaster> exchangeAllow;
        QStringList highLowBetweenTradeLimit;  // exchange ids as texts
        bool highLowSLLimitPercentage = false;
        // These three are typed texts sent as numbers, integer or real as written; 0 when not a number.
        QString allowedDevices;
        bool allowChatWithSuperAdmin = false;
        QString maximumAllowedMasters;
        QString maximumAllowedClients;
        bool isRent = false;
        bool fifteenDays = false;
        bool freshLimitSL = false;
    };
    // "intraday" always goes as 0.
    struct NewClient {
        QString name;
        QString userName;
        QString password;
        QString phone;
        bool changePasswordOnFirstLogin = false;
        QString remark;
        bool modifyOrder = false;
        bool autoSquareOff = false;
        std::optional<Num> leverage;
        std::optional<std::int64_t> cutOff;
        bool closeOnly = false;
        std::optional<std::int64_t> credit;
        QString role;  // sent as an integer; null when the text is not one
        bool highLowSLLimitPercentage = false;
        std::optional<std::int64_t> brkSharingDownLine;
        std::vector<exchangeAllowModelClass::ExchangeAllow> exchangeAllow;
        QStringList highLowBetweenTradeLimit;
        bool freshLimitSL = false;
        QString allowedDevices;  // sent as typed
        bool fifteenDays = false;
    };
    // The edits send "password" last, and only when it is not empty (empty keeps the old one).
    struct AdminEdit {
        QString name;
        Num userId;
        QString phone;
        bool cmpOrder = false;
        bool manualOrder = false;
        bool deleteTrade = false;
        bool cancelTrade = false;
        std::optional<bool> onlyView;
        bool executePendingOrder = false;
        QString allowedDevices;
        QString password;
    };
    struct MasterEdit {
        Num userId;
        QString name;
        QString phone;
        bool addMaster = false;
        QString remark;
        bool marketOrder = false;
        std::vector<exchangeAllowModelClass::ExchangeAllowforMaster> exchangeAllow;
        QStringList highLowBetweenTradeLimit;
        bool highLowSLLimitPercentage = false;
        QString allowedDevices;  // a text here, unlike the master create
        bool isRent = false;
        QString password;
    };
    struct ClientEdit {
        Num userId;
        QString name;
        QString phone;
        QString remark;
        bool autoSquareOff = false;
        std::optional<std::int64_t> cutOff;
        std::optional<Num> leverage;
        bool highLowSLLimitPercentage = false;
        QStringList highLowBetweenTradeLimit;
        std::vector<exchangeAllowModelClass::ExchangeAllow> exchangeAllow;
        QString allowedDevices;
        QString password;
    };
    void createAdminCall(const NewAdmin& admin, QObject* context, Done<CreateUserModel> done);
    void createMasterCall(const NewMaster& master, QObject* context, Done<CreateUserModel> done);
    void createUserCall(const NewClient& client, QObject* context, Done<CreateUserModel> done);
    void editAdminCall(const AdminEdit& admin, QObject* context, Done<CreateUserModel> done);
    void editMasterCall(const MasterEdit& master, QObject* context, Done<CreateUserModel> done);
    void editUserCall(const ClientEdit& client, QObject* context, Done<CreateUserModel> done);
    // Sends `body` exactly, in its own key order: "userId", one access key with its new value, and
    // "logStatus" naming that key.
    void userChangeStatusCall(const nlohmann::ordered_json& body, QObject* context, Done<CommonModel> done);
    // Both maximums go as texts, as passed.
    void updateAccountLimitCall(const QString& maximumAllowedClients, const QString& maximumAllowedMasters,
                                const Num& userId, QObject* context, Done<CommonModel> done);
    void updateLeverageCall(std::int64_t leverage, const Num& userId, QObject* context, Done<CommonModel> done);
    void shiftMasterCall(const QString& newMasterId, const Num& userId, QObject* context,
                         Done<ShiftMasterModelModel> done);

    // Per-user trading settings (src/net/calls/SettingsCalls.cpp). An exchange id of -1 ("ALL") goes
    // as the empty text to the exchange-wise brokerage list and as -1 itself to the symbol-wise list
    // and the trade margins; an absent one as null. Amounts and quantities go as texts, as passed.
    // The same types as their model files' aliases (checked where the calls are defined).
    using UserWiseBrokerageListModel =
        envelope::ListReply<meta::PagedMeta, userwiseBrokerageListModelClass::userWiseBrokerageData>;
    using CreditListModel = envelope::ListReply<meta::CreditListMeta, creditListModelClass::creditData>;
    using TradeMarginListModel = envelope::ListReply<meta::PagedMeta, tradeMarginListModelClass::TradeMarginData>;
    using GroupListModel = envelope::ListReply<meta::PagedMeta, groupListModelClass::groupListModelData>;
    using GroupSettingListModel = envelope::ListReply<meta::PagedMeta, groupSettingListModelClass::GroupSettingData>;
    using ScriptQuantityModel = envelope::ListReply<meta::PagedMeta, scriptQuantityModelClass::scriptQuantityData>;
    using QuantitySettingListModel =
        envelope::ListReply<meta::PagedMeta, quantitySettingListMmodelClass::QuantitySettingData>;
    void exchangeWiseBrokerageListCall(const std::optional<Num>& exchangeId, const QString& search, const Num& userId,
                                       QObject* context, Done<UserWiseBrokerageListModel> done);
    // `brokerageType`: "symbolwise" or "turnoverwise".
    void symbolWiseBrokerageListCall(const std::optional<Num>& exchangeId, const QString& search,
                                     const QString& brokerageType, const Num& userId, QObject* context,
                                     Done<UserWiseBrokerageListModel> done);
    // No brokerage type goes as the empty text.
    void getExchangeListUserWiseCall(const Num& userId, QObject* context, Done<ExchangeListModel> done,
                                     std::optional<QString> brokerageType = std::nullopt);
    void getGroupListCall(const std::optional<Num>& exchangeId, const std::optional<Num>& userId, QObject* context,
                          Done<GroupListModel> done);
    void groupSettingListCall(const Num& userId, QObject* context, Done<GroupSettingListModel> done);
    // The group's rows for a Super Admin or an Admin, the user's own copies for every other role. No user
    // goes as the empty text. Without an own profile nothing is sent and no reply comes.
    void getScriptQuantityListCall(const QString& groupId, std::int64_t page, const std::optional<Num>& userId,
                                   QObject* context, Done<ScriptQuantityModel> done);
    void quantitySettingListCall(const QString& groupId, const QString& search, const Num& userId, QObject* context,
                                 Done<QuantitySettingListModel> done);
    void userTradeMarginListCall(const std::optional<Num>& exchangeId, std::int64_t page, const QString& search,
                                 const Num& userId, QObject* context, Done<TradeMarginListModel> done);
    void getCreditListCall(const Num& userId, QObject* context, Done<CreditListModel> done);
    // The commands send the ticked rows' ids unchanged: numbers, or texts for the quantity rows.
    void updateExchangeWiseBrkCall(const std::vector<Num>& userWiseExchangeIds, const QString& symbolWiseAmount,
                                   const QString& turnoverWiseBrokerage, const Num& userId, QObject* context,
                                   Done<CommonModel> done);
    void updateSymbolWiseBrkCall(const std::vector<Num>& userWiseBrokerageIds, const QString& price,
                                 const QString& brokerageType, const Num& userId, QObject* context,
                                 Done<CommonModel> done);
    void updateQuantityCall(const QStringList& userWiseGroupDataAssociationIds, const QString& breakQuantity,
                            const QString& breakUpLot, const QString& lotMax, const QString& quantityMax,
                            const Num& userId, QObject* context, Done<CommonModel> done);
    // A row without an id is passed as -1. No margin or amount goes as 0.
    void updateTaradeMargin(const std::optional<std::int64_t>& marginType,
                            const std::vector<Num>& userWiseSymbolMarginIds, const std::optional<Num>& tradeMargin,
                            const std::optional<Num>& tradeMarginAmount, const Num& userId, QObject* context,
                            Done<CommonModel> done);
    // Always "type" "credit"; the direction ("credit" or "debit") goes in "transactionType".
    void addCreditCall(const QString& amount, const QString& comment, const QString& transactionType, const Num& userId,
                       QObject* context, Done<CommonModel> done);

    // Reports (src/net/calls/ReportCalls.cpp). Dates go as texts, as the report windows give them (the
    // empty text for none); the product type and the log filter are option ids, texts as well. A user
    // id without a rule of its own below goes unchanged, an absent one as null.
    // The same types as their model files' aliases (checked where the calls are defined).
    using AccountSummaryNewListModel = accountSummaryNewListModelClass::AccountSummaryNewListModel;
    using UserWiseProfitLossSummaryModel =
        envelope::ListReply<meta::PagedMeta, userWiseProfitLossSummaryModelClass::UserWiseProfitLossData>;
    using AllUserWiseProfitAndLossModel =
        envelope::ListReply<meta::PagedNumberMeta, alluserWiseProfitandLossModelClass::AllUserWiseProfitLossData>;
    using SettlementListModel =
        envelope::RecordReply<meta::SettlementListMeta, settelementListModelClass::SettelementData>;
    using PositionTrackListModel = envelope::ListReply<meta::PagedMeta, positionTrackListModelClass::PositionTrackData>;
    using BackOfficeActivityReportListModel =
        envelope::ListReply<meta::PagedMeta, backOfficeActivityReportListModelClass::BackOfficeActivityData>;
    using UserLogListModel = envelope::ListReply<meta::PagedRealCountMeta, userLogListModelClass::UserLogData>;
    using TotalVolumeModel = envelope::RecordReply<meta::MessageMeta, totalVolumeModelClass::VolumnData>;
    using SameIpListModel = envelope::ListReply<meta::PagedMeta, sameIpListModelClass::SameIPData>;
    // A page of the shared page size. The user id's -1 and none go as the empty text; the symbol and
    // exchange ids' -1 as the empty text and none as null.
    void accountSummaryNewListCall(std::int64_t page, const QString& startDate, const QString& endDate,
                                   const std::optional<Num>& exchangeId, const std::optional<Num>& symbolId,
                                   const QString& productType, const std::optional<Num>& userId, QObject* context,
                                   Done<AccountSummaryNewListModel> done);
    // The same filters and rules, in another key order; body and reply go to the REST debug output.
    void symbolWisePositionListCall(std::int64_t page, const QString& startDate, const QString& endDate,
                                    const std::optional<Num>& exchangeId, const std::optional<Num>& symbolId,
                                    const QString& productType, const std::optional<Num>& userId, QObject* context,
                                    Done<AccountSummaryNewListModel> done);
    // The rows under `userId`, all in one page.
    void userWiseProfitLossListCall(const std::optional<Num>& userId, QObject* context,
                                    Done<UserWiseProfitLossSummaryModel> done);
    // Every user of the down-line, all in one page; the second over a period.
    void userWiseProfitLossListCallNew(const std::optional<Num>& userId, QObject* context,
                                       Done<AllUserWiseProfitAndLossModel> done);
    void userWiseProfitLossListCallNewWithDates(const std::optional<Num>& userId, const QString& startDate,
                                                const QString& endDate, QObject* context,
                                                Done<AllUserWiseProfitAndLossModel> done);
    // Always page 1; the report leaves `userId` out (sent as null), one user's window passes it.
    void settelementListCall(const QString& startDate, const QString& endDate, QObject* context,
                             Done<SettlementListModel> done, std::optional<Num> userId = std::nullopt);
    // Positions as of `endDate`; there is no start date. -1 and none go as the empty text for all three ids.
    void positionTrackingListCall(std::int64_t page, const QString& endDate, const std::optional<Num>& exchangeId,
                                  const std::optional<Num>& symbolId, const std::optional<Num>& userId,
                                  QObject* context, Done<PositionTrackListModel> done);
    // The settings changes and the user changes: one body, two paths, two records.
    void backOfficeActivityReportListCall(std::int64_t page, const QString& startDate, const QString& endDate,
                                          const QString& logStatus, const std::optional<Num>& userId, QObject* context,
                                          Done<BackOfficeActivityReportListModel> done);
    void userLogsListCall(std::int64_t page, const QString& startDate, const QString& endDate, const QString& logStatus,
                          const std::optional<Num>& userId, QObject* context, Done<UserLogListModel> done);
    // The exchange id goes unchanged, -1 included.
    void tradeMarginListCall(const std::optional<Num>& exchangeId, std::int64_t page, const QString& search,
                             QObject* context, Done<TradeMarginListModel> done);
    // The body's one key; -1 and none go as the empty text.
    void totalVolumeCall(const std::optional<Num>& exchangeId, QObject* context, Done<TotalVolumeModel> done);
    // Users who signed in from one address or device, and traders whose orders came from one.
    void sameIPListCall(const QString& search, const std::optional<Num>& userId, QObject* context,
                        Done<SameIpListModel> done);
    void sameIPByTradeListCall(const QString& search, const std::optional<Num>& userId, QObject* context,
                               Done<SameIpListModel> done);
    void sameDeviceIdListCall(const QString& search, const std::optional<Num>& userId, QObject* context,
                              Done<SameIpListModel> done);
    void sameDeviceIdByTradeListCall(const QString& search, const std::optional<Num>& userId, QObject* context,
                                     Done<SameIpListModel> done);

protected:
    using Options = ApiService::CallOptions;
    // Every call sends one of the declarations of src/net/calls/ (Reads.h, Writes.h), never one of its
    // own: in tests the API layer refuses any other.
    using Call = callKinds::Call;
    using Touch = callKinds::Touch;

    // Ends a call that cannot be made with no reply, on a later turn of the event loop.
    template <class R>
    static void noReply(QObject* context, Done<R> done) {
        QMetaObject::invokeMethod(
            context, [done = std::move(done)] { done(std::nullopt); }, Qt::QueuedConnection);
    }
    // A write that needs the own profile, without one: the trader is told that nothing was done (its
    // caller tells no failure), and it ends as noReply does.
    template <class R>
    static void notSentWithoutProfile(const Call& write, QObject* context, Done<R> done) {
        utilities::showErrorToast(write.name() + QLatin1Char(' ') + noProfileMessage);
        noReply(context, std::move(done));
    }
    static inline const QString noProfileMessage =
        QStringLiteral("not sent: your profile has not loaded. Nothing was done.");

    template <class R>
    static void post(const Call& call, nlohmann::ordered_json body, QObject* context, Done<R> done,
                     Options options = {}) {
        ApiService::shared().call<R>(ApiService::Method::Post, call, std::move(body), context, std::move(done),
                                     std::move(options));
    }

    // A call that sends no body at all.
    template <class R>
    static void postEmpty(const Call& call, QObject* context, Done<R> done, Options options = {}) {
        ApiService::shared().call<R>(ApiService::Method::Post, call, std::nullopt, context, std::move(done),
                                     std::move(options));
    }

    // A GET is a read.
    template <class R>
    static void get(const Call& call, QObject* context, Done<R> done, Options options = {}) {
        ApiService::shared().call<R>(ApiService::Method::Get, call, std::nullopt, context, std::move(done),
                                     std::move(options));
    }

    static AppCore& core() { return AppCore::current(); }
};
