#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "model/Observable.h"
#include "model/Envelope.h"
#include "model/Json.h"
#include "model/Meta.h"
#include "model/Num.h"
#include "model/groupListModelClass.h"

// The exchanges of the server or of one user, with the per-exchange choices of the user form.
namespace exchangeListModelClass {

using Meta = meta::PagedRealCountMeta;
using groupListModelClass::groupListModelData;

// The group picked for one exchange on the client form, watched by the form row. It always exists and
// starts as the unnamed placeholder group. A copied record gets an observable of its own holding the
// same group and no listeners, so picking in one never changes the other; a moved record keeps the
// very observable its row watches, and the record moved from is fit only to be assigned or destroyed.
class GroupChoice {
public:
    GroupChoice() : group_(std::make_unique<Observable<groupListModelData>>(groupListModelData::placeholder())) {}
    GroupChoice(const GroupChoice& other)
        : group_(std::make_unique<Observable<groupListModelData>>(other.group_ ? other.group_->value()
                                                                               : groupListModelData::placeholder())) {}
    GroupChoice& operator=(const GroupChoice& other) {
        if (this != &other) *this = GroupChoice(other);
        return *this;
    }
    GroupChoice(GroupChoice&&) noexcept = default;
    GroupChoice& operator=(GroupChoice&&) noexcept = default;

    Observable<groupListModelData>* operator->() const { return group_.get(); }
    Observable<groupListModelData>& operator*() const { return *group_; }
    const groupListModelData& value() const { return group_->value(); }

private:
    std::unique_ptr<Observable<groupListModelData>> group_;
};

// A key no other exchange record made in this process has; copies keep theirs, being the same row.
std::uint64_t freshRowKey();

// One exchange. Built by designated initializers, e.g. the drop-downs' "ALL" entry
// ExchangeData{.exchangeId = Num::integer(-1), .name = QString("ALL")}; whatever the wire fields,
// the form state below starts fresh.
struct ExchangeData {
    std::optional<Num> exchangeId;
    std::optional<QString> name;
    std::optional<QString> tradeAttribute;
    std::optional<std::int64_t> highLowBetweenTradeLimit;
    std::optional<QString> highLowBetweenTradeLimitValue;
    std::optional<std::int64_t> oddLotTrade;
    std::optional<QString> oddLotTradeValue;
    std::optional<QString> brokarageType;  // read from "brokerageType", written as "brokarageType"
    std::optional<std::int64_t> autoTickSize;
    std::optional<QString> autoTickSizeValue;
    std::optional<std::int64_t> size;
    std::vector<QString> orderType;
    std::optional<std::int64_t> autoLotSize;
    std::optional<QString> autoLotSizeValue;
    std::optional<std::int64_t> status;

    // The user form's state for this exchange; never read nor written.
    GroupChoice selectedGroup;  // client form
    std::optional<bool> isHighLowTradeSelected;
    std::optional<bool> isTurnOverSelected;
    std::optional<bool> isSymbolSelected;
    bool isExchangeSelected = false;
    std::vector<groupListModelData> selectedGroupList;  // master form
    // Ids gathered from the picks at save, in the form the master request sends them.
    std::vector<nlohmann::ordered_json> selectedGroupIds;
    std::vector<groupListModelData> exchangeGroups;  // what group/list offers here
    std::uint64_t key = freshRowKey();
    QPointer<QObject> highLowFocusNode;  // the row's high-low switch, registered by the view

    bool isCallPut = false;  // options: the symbol pickers add expiry, call/put and strike

    // Fails when "isCallPut" is missing or null. The three switches read as false, not absent.
    static ExchangeData fromJson(const json::Object& o);
    // The wire fields only, the exchange id as text.
    nlohmann::ordered_json toJson() const;

    // One exchange is one exchange id, compared by value (5 equals 5.0); two records without an id
    // are the same, so the filters' empty selection matches any id-less record.
    friend bool operator==(const ExchangeData& a, const ExchangeData& b);
};

using ExchangeListModel = envelope::ListReply<Meta, ExchangeData>;

}  // namespace exchangeListModelClass
