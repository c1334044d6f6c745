#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "model/Envelope.h"
#include "model/Json.h"
#include "model/Meta.h"
#include "model/loginModelClass.h"

// Users who share one IP address or one device, from the four same-IP and same-device lists.
namespace sameIpListModelClass {

using Meta = meta::PagedMeta;

struct SameIPData {
    std::vector<QString> userNames;
    std::vector<loginModelClass::SignInData> userDetails;
    std::optional<QString> userCount;
    std::optional<QString> userNamesCSV;
    std::optional<QString> ipAddress;  // the lists by IP
    std::optional<QString> deviceId;   // the lists by device

    // A reply holds up to tens of thousands of rows: read in one walk over the keys, in wire order.
    static constexpr json::Keys<6> keys{
        {"userNames", "userCount", "userNamesCSV", "ipAddress", "deviceId", "userDetails"}};
    static SameIPData fromFields(const json::FieldSet& f);
    static SameIPData fromJson(const json::Object& o);
    nlohmann::ordered_json toJson() const;
};

using SameIpListModel = envelope::ListReply<Meta, SameIPData>;

}  // namespace sameIpListModelClass
