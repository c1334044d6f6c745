// Every reply record read through its envelope: the first byte picks the record, the rest is the
// reply. A reply that reads is written again. A new record is one line of the table.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "model/Json.h"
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

namespace {

using Reader = void (*)(json::Parser&, const QByteArray&);

template <class R>
void readReply(json::Parser& parser, const QByteArray& input) {
    const std::optional<R> reply = parser.read<R>(input);
    if constexpr (requires(const R& r) { r.toJson(); }) {
        if (reply) (void)reply->toJson().dump();
    }
}

constexpr Reader readers[] = {
    readReply<allSymbolListModelClass::AllSymbolListModel>,
    readReply<alluserWiseProfitandLossModelClass::AllUserWiseProfitAndLossModel>,
    readReply<announcementListModelClass::AnnouncementListModel>,
    readReply<backOfficeActivityReportListModelClass::BackOfficeActivityReportListModel>,
    readReply<billGenerateModelClass::BillGenerateModel>,
    readReply<billSummaryListModelClass::BillSummaryListModel>,
    readReply<bulkBillGenerateModelClass::BulkBillGenerateModel>,
    readReply<bulkTradeModelClass::BulkTradeModel>,
    readReply<chatMessageListModelClass::ChatMessageListModel>,
    readReply<chatMessageSendModelClass::ChatMessageSendModel>,
    readReply<chatUserListModelClass::ChatUserListModel>,
    readReply<constantModelClass::ConstantListModel>,
    readReply<createUserModelClass::CreateUserModel>,
    readReply<creditListModelClass::CreditListModel>,
    readReply<dashbaordLisTModelClass::DashboardListModel>,
    readReply<exchangeListModelClass::ExchangeListModel>,
    readReply<expiryListModelClass::ExpiryListmodel>,
    readReply<groupListModelClass::GroupListModel>,
    readReply<groupSettingListModelClass::GroupSettingListModel>,
    readReply<holidayListModelClass::HolidayListModel>,
    readReply<intradayHistoryListModelClass::IntradayHistoryListModel>,
    readReply<loginHistoryModelClass::LoginHistoryModel>,
    readReply<loginModelClass::LoginModel>,
    readReply<marketTimingModelClass::MarketTimingModel>,
    readReply<myTradeListModelClass::MyTradeListModel>,
    readReply<myUserListModelClass::UserListModel>,
    readReply<notificationListModelClass::NotificationListModel>,
    readReply<notificationSettingModelClass::NotificationSettingModel>,
    readReply<positionModelClass::PositionModel>,
    readReply<positionTrackListModelClass::PositionTrackListModel>,
    readReply<profileInfoModelClass::ViewProfileModel>,
    readReply<quantitySettingListMmodelClass::QuantitySettingListModel>,
    readReply<rejectLogLisTModelClass::RejectLogListModel>,
    readReply<sameIpListModelClass::SameIpListModel>,
    readReply<scriptQuantityModelClass::ScriptQuantityModel>,
    readReply<settelementListModelClass::SettlementListModel>,
    readReply<settingsModelClass::SetttingsModel>,
    readReply<shiftMasterModelClass::ShiftMasterModelModel>,
    readReply<strikePriceListModelClass::StrikePriceListModel>,
    readReply<tabListModelClass::TabListModel>,
    readReply<tabWiseSymbolListModelClass::TabWiseSymbolListModel>,
    readReply<totalVolumeModelClass::TotalVolumeModel>,
    readReply<tradeExcelDownloadModelClass::TradeExcelDownloadModel>,
    readReply<tradeLogsModelClass::TradeLogsModel>,
    readReply<tradeMarginListModelClass::TradeMarginListModel>,
    readReply<updatedBuildUrlModelClass::UpdatedBuildUrlModel>,
    readReply<userLogListModelClass::UserLogListModel>,
    readReply<userRoleListModelClass::UserRoleListModel>,
    readReply<userWiseProfitLossSummaryModelClass::UserWiseProfitLossSummaryModel>,
    readReply<userwiseBrokerageListModelClass::UserWiseBrokerageListModel>,
    readReply<accountSummaryNewListModelClass::AccountSummaryNewListModel>,
    readReply<addSymbolToTabModelClass::AddSymbolListModel>,
    readReply<changePasswordModelClass::ChangePasswordModel>,
    readReply<commonModelClass::CommonModel>,
    readReply<ipTradeAlertModelClass::IpTradeAlertModel>,
    readReply<superAdminPopUpModelClass::SuperAdminPopUpModel>,
    readReply<tableColumnsModelClass::ScreenTitleModel>,
    readReply<tradeExecuteModelClass::TradeExecuteModel>,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static json::Parser parser;
    const Reader read = readers[data[0] % std::size(readers)];
    read(parser, QByteArray(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1)));
    return 0;
}
