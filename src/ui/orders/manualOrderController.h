#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/BaseController.h"
#include "core/TimeSource.h"
#include "model/DateTime.h"
#include "model/Observable.h"
#include "model/allSymbolListModelClass.h"
#include "model/constantModelClass.h"
#include "model/exchangeListModelClass.h"
#include "model/myUserListModelClass.h"

// The Manual Order window: an administrator books an executed trade for a user, at the rate and
// execution time typed, with the brokerage and display choices and the device details to record.
// Lives exactly as long as its window.
class manualOrderController : public BaseController {
    Q_OBJECT
public:
    using GlobalSymbolData = allSymbolListModelClass::GlobalSymbolData;
    using ExchangeData = exchangeListModelClass::ExchangeData;
    using Type = constantModelClass::Type;
    using UserData = myUserListModelClass::UserData;

    static inline const QString enterUserName = QStringLiteral("Please Enter User Name.");
    static inline const QString selectExchange = QStringLiteral("Please select exchange.");
    static inline const QString selectScript = QStringLiteral("Please select script.");
    static inline const QString noScriptPrice = QStringLiteral("No price for the selected script.");
    static inline const QString enterPrice = QStringLiteral("Please Enter Price.");
    static inline const QString enterQuantity = QStringLiteral("Please Enter Quantity.");
    static inline const QString validQuantity = QStringLiteral("Please Enter valid Quantity.");
    static inline const QString selectLot = QStringLiteral("Please select lot.");
    static inline const QString brokerageRequired = QStringLiteral("Is Brokerage Calculated Or Not required");
    static inline const QString selectDisplayFor = QStringLiteral("Please select trade display for");
    static inline const QString enterDeviceId = QStringLiteral("Please enter Device ID");
    static inline const QString enterDevice = QStringLiteral("Please enter Device");
    static inline const QString enterIpAddress = QStringLiteral("Please enter IP Address");
    static inline const QString superAdminId = QStringLiteral("superAdmin");

    explicit manualOrderController(std::shared_ptr<TimeSource> clock = TimeSource::system());

    // Texts and focus flags of the boxes; the view keeps both in step with its fields.
    Observable<QString> priceController;
    Observable<bool> priceFocus{false};
    Observable<QString> exchangeSearchController;
    Observable<bool> exchangeSearchFocus{false};
    Observable<QString> scriptSearchController;
    Observable<bool> scriptSearchFocus{false};
    // 0 no choice, 1 Yes, 2 No.
    Observable<std::int64_t> brokerageCalculatedOption{0};
    Observable<GlobalSymbolData> selectedSymbol;
    Observable<Type> selectedTradeDisplayFor;
    Observable<ExchangeData> selectedExchange;
    // The side of the last pressed button.
    Observable<bool> isBuy{true};
    Observable<std::vector<GlobalSymbolData>> arrScriptList;
    Observable<bool> isBuyLoading{false};
    Observable<bool> isSellLoading{false};
    Observable<UserData> selectedUser;
    Observable<bool> buyFocus{false};
    Observable<bool> sellFocus{false};
    Observable<bool> clearFocus{false};
    // False while the typed quantity is no whole number of lots.
    Observable<bool> isValidQuantity{true};
    Observable<QString> qtyController;
    Observable<bool> qtyFocus{false};
    Observable<QString> lotController{QStringLiteral("1")};
    Observable<QString> deviceIdController;
    Observable<bool> deviceIdFocus{false};
    Observable<QString> deviceController;
    Observable<bool> deviceFocus{false};
    Observable<QString> ipAddressController;
    Observable<bool> ipAddressFocus{false};
    Observable<DateTime> executionTime;
    // The shared exchanges without "ALL".
    std::vector<ExchangeData> arrExchangeList;
    // Set while a symbol list is loading.
    Observable<bool> isScriptListLoading{false};

    void onInit() override;

    // Loads the symbols of the chosen exchange (-1 while none); a reply for an older pick is dropped.
    void getScriptList();

    // The picks and edits of the form.
    void onExchangePicked(const ExchangeData& exchange);
    void onSymbolPicked(const GlobalSymbolData& symbol);
    // A quantity typed into its box (texts the program sets do not come here).
    void onQuantityEdited(const QString& quantity);
    // After the Lot stepper's minus or plus changed the lot.
    void onLotStepped();
    void onBrokerageTapped(std::int64_t option);
    // A date and a time chosen in the execution-time pickers; seconds 0, local time.
    void setExecutionTime(const QDate& date, int hour, int minute);

    // The message of the first failing check, "" when the form is complete.
    QString validateForm() const;
    // The confirmation's question for the form as it is now.
    QString confirmationText() const;
    // Buy (true) or Sell: the checks, then the confirmation, whose "Yes" sends the trade it named,
    // whatever became of the form meanwhile.
    void initiateManualTrade(bool buy);
    // Sends the trade the form describes for the side of `isBuy`; a form the checks refuse sends nothing
    // and says why.
    void sendManualTrade();
    void onClear();

private:
    // One trade as the form described it when it was checked.
    struct Trade {
        bool buy = true;
        Num userId;
        QString userName;
        GlobalSymbolData symbol;
        Num exchangeId;
        double lotSize = 0;
        double quantity = 0;
        double price = 0;
        Num reference;
        QString executionTime;
        std::int64_t brokerage = 0;
        std::optional<QString> displayFor;
        QString deviceId;
        QString device;
        QString ipAddress;
    };
    // The trade of the form now, for the side of `isBuy`; none when the form does not pass its checks.
    std::optional<Trade> tradeOfForm() const;
    void sendTrade(const Trade& trade);

    void onLotChanged(const QString& lots);
    // Every field of the trade counts its edits, so a reply knows whether the trader typed since its send.
    void countEdits();

    std::shared_ptr<TimeSource> clock_;
    std::uint64_t scriptGeneration_ = 0;
    // The form's entry: its number goes up at each edit. The window stays open while a trade is on its way;
    // its success empties the form only while it holds the entry that was sent.
    std::uint64_t entry_ = 0;
};
