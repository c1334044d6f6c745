/*
 * Turns an index into a function that tries one reply record type against a parsed JSON object.
 * One template is instantiated per type, and the resulting function pointers sit in a constant
 * array, so targets can run any record without naming its type. A caller gets a pointer from the
 * lookup, wrapped to the array's length, then calls it with the root object or null. The result is
 * type-erased: null says the record did not read, anything else owns the record. Nothing here
 * changes between calls, so the functions can be called in any order.
 */
#include "ReplyRecordTable.h"

#include <iterator>

#include "model/allSymbolListModelClass.h"
#include "model/alluserWiseProfitandLossModelClass.h"
#include "model/announcementListModelClass.h"
#include "model/backOfficeActivityReportListModelClass.h"
#include "model/billGenerateModelClass.h"
#include "model/billSummaryListModelClass.h"
#include "model/bulkBillGenerateModelClass.h"
#include "model/bulkTradeModelClass.h"
#include "model/chatMessageListModelClass.h"
#include "model/chatMessageSendModelClass.h"
#include "model/chatUserListModelClass.h"
#include "model/constantModelClass.h"
#include "model/createUserModelClass.h"
#include "model/creditListModelClass.h"
#include "model/dashbaordLisTModelClass.h"
#include "model/exchangeListModelClass.h"
#include "model/expiryListModelClass.h"
#include "model/groupListModelClass.h"
#include "model/groupSettingListModelClass.h"
#include "model/holidayListModelClass.h"
#include "model/intradayHistoryListModelClass.h"
#include "model/loginHistoryModelClass.h"
#include "model/loginModelClass.h"
#include "model/marketTimingModelClass.h"
#include "model/myTradeListModelClass.h"
#include "model/myUserListModelClass.h"
#include "model/notificationListModelClass.h"
#include "model/notificationSettingModelClass.h"
#include "model/positionModelClass.h"
#include "model/positionTrackListModelClass.h"
#include "model/profileInfoModelClass.h"
#include "model/quantitySettingListMmodelClass.h"
#include "model/rejectLogLisTModelClass.h"
#include "model/sameIpListModelClass.h"
#include "model/scriptQuantityModelClass.h"
#include "model/settelementListModelClass.h"
#include "model/settingsModelClass.h"
#include "model/shiftMasterModelClass.h"
#include "model/strikePriceListModelClass.h"
#include "model/tabListModelClass.h"
#include "model/tabWiseSymbolListModelClass.h"
#include "model/totalVolumeModelClass.h"
#include "model/tradeExcelDownloadModelClass.h"
#include "model/tradeLogsModelClass.h"
#include "model/tradeMarginListModelClass.h"
#include "model/updatedBuildUrlModelClass.h"
#include "model/userLogListModelClass.h"
#include "model/userRoleListModelClass.h"
#include "model/userWiseProfitLossSummaryModelClass.h"
#include "model/userwiseBrokerageListModelClass.h"
#include "model/accountSummaryNewListModelClass.h"
#include "model/addSymbolToTabModelClass.h"
#include "model/changePasswordModelClass.h"
#include "model/commonModelClass.h"
#include "model/ipTradeAlertModelClass.h"
#include "model/superAdminPopUpModelClass.h"
#include "model/tableColumnsModelClass.h"
#include "model/tradeExecuteModelClass.h"

namespace replyRecordTable {
namespace {

// Gives every record type the same signature, which is what lets them share one array. The shared
// pointer to void still destroys the record as an R, because make_shared fixed the deleter when it
// was created. A caller that wants the record back must cast to the same R, since nothing in the
// pointer tells which type it holds.
template <class R>
std::shared_ptr<void> readRecord(const json::Object* root) {
    // A text that did not parse to an object arrives here as null and gives the same result as a
    // record that does not read.
    if (!root) return nullptr;
    // Only json::ReadError counts as an ordinary refusal. Any other exception leaves this function
    // and reaches the fuzz target, so widening the catch would hide failures the targets exist to
    // show.
    try {
        auto reply = std::make_shared<R>(R::fromJson(*root));
        // Some records have no writer, so the requires test drops this step for them at compile
        // time instead of failing to build. Where there is one, it runs just to exercise it on
        // whatever was read: the text is discarded and not compared with the input.
        if constexpr (requires(const R& r) { r.toJson(); }) (void)reply->toJson().dump();
        return reply;
    } catch (const json::ReadError&) {
        return nullptr;
    }
}

// The order is part of what a saved input means, because its first byte is used as an index here.
// Inserting or moving a line makes existing inputs read other records. Appending shifts some too,
// as the length is the modulus: with 58 entries byte 58 picks entry 0, with 59 it would pick the
// new one. A single byte reaches at most 256 entries.
constexpr Read readers[] = {
    readRecord<allSymbolListModelClass::AllSymbolListModel>,
    readRecord<alluserWiseProfitandLossModelClass::AllUserWiseProfitAndLossModel>,
    readRecord<announcementListModelClass::AnnouncementListModel>,
    readRecord<backOfficeActivityReportListModelClass::BackOfficeActivityReportListModel>,
    readRecord<billGenerateModelClass::BillGenerateModel>,
    readRecord<billSummaryListModelClass::BillSummaryListModel>,
    readRecord<bulkBillGenerateModelClass::BulkBillGenerateModel>,
    readRecord<bulkTradeModelClass::BulkTradeModel>,
    readRecord<chatMessageListModelClass::ChatMessageListModel>,
    readRecord<chatMessageSendModelClass::ChatMessageSendModel>,
    readRecord<chatUserListModelClass::ChatUserListModel>,
    readRecord<constantModelClass::ConstantListModel>,
    readRecord<createUserModelClass::CreateUserModel>,
    readRecord<creditListModelClass::CreditListModel>,
    readRecord<dashbaordLisTModelClass::DashboardListModel>,
    readRecord<exchangeListModelClass::ExchangeListModel>,
    readRecord<expiryListModelClass::ExpiryListmodel>,
    readRecord<groupListModelClass::GroupListModel>,
    readRecord<groupSettingListModelClass::GroupSettingListModel>,
    readRecord<holidayListModelClass::HolidayListModel>,
    readRecord<intradayHistoryListModelClass::IntradayHistoryListModel>,
    readRecord<loginHistoryModelClass::LoginHistoryModel>,
    readRecord<loginModelClass::LoginModel>,
    readRecord<marketTimingModelClass::MarketTimingModel>,
    readRecord<myTradeListModelClass::MyTradeListModel>,
    readRecord<myUserListModelClass::UserListModel>,
    readRecord<notificationListModelClass::NotificationListModel>,
    readRecord<notificationSettingModelClass::NotificationSettingModel>,
    readRecord<positionModelClass::PositionModel>,
    readRecord<positionTrackListModelClass::PositionTrackListModel>,
    readRecord<profileInfoModelClass::ViewProfileModel>,
    readRecord<quantitySettingListMmodelClass::QuantitySettingListModel>,
    readRecord<rejectLogLisTModelClass::RejectLogListModel>,
    readRecord<sameIpListModelClass::SameIpListModel>,
    readRecord<scriptQuantityModelClass::ScriptQuantityModel>,
    readRecord<settelementListModelClass::SettlementListModel>,
    readRecord<settingsModelClass::SetttingsModel>,
    readRecord<shiftMasterModelClass::ShiftMasterModelModel>,
    readRecord<strikePriceListModelClass::StrikePriceListModel>,
    readRecord<tabListModelClass::TabListModel>,
    readRecord<tabWiseSymbolListModelClass::TabWiseSymbolListModel>,
    readRecord<totalVolumeModelClass::TotalVolumeModel>,
    readRecord<tradeExcelDownloadModelClass::TradeExcelDownloadModel>,
    readRecord<tradeLogsModelClass::TradeLogsModel>,
    readRecord<tradeMarginListModelClass::TradeMarginListModel>,
    readRecord<updatedBuildUrlModelClass::UpdatedBuildUrlModel>,
    readRecord<userLogListModelClass::UserLogListModel>,
    readRecord<userRoleListModelClass::UserRoleListModel>,
    readRecord<userWiseProfitLossSummaryModelClass::UserWiseProfitLossSummaryModel>,
    readRecord<userwiseBrokerageListModelClass::UserWiseBrokerageListModel>,
    readRecord<accountSummaryNewListModelClass::AccountSummaryNewListModel>,
    readRecord<addSymbolToTabModelClass::AddSymbolListModel>,
    readRecord<changePasswordModelClass::ChangePasswordModel>,
    readRecord<commonModelClass::CommonModel>,
    readRecord<ipTradeAlertModelClass::IpTradeAlertModel>,
    readRecord<superAdminPopUpModelClass::SuperAdminPopUpModel>,
    readRecord<tableColumnsModelClass::ScreenTitleModel>,
    readRecord<tradeExecuteModelClass::TradeExecuteModel>,
};

}  // namespace

// Counts the entries from the array itself, so a new line needs no number updated elsewhere.
std::size_t size() { return std::size(readers); }

// The remainder makes every index valid, so callers pass a raw byte unchecked. With 58 entries,
// byte 60 gives entry 2 and byte 255 gives entry 23; the first 24 entries are each reached by five
// byte values, the others by four.
Read at(std::size_t index) { return readers[index % std::size(readers)]; }

}  // namespace replyRecordTable
