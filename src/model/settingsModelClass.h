#pragma once

#include <QString>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>

#include "model/Envelope.h"
#include "model/Json.h"
#include "model/Meta.h"
#include "model/Num.h"

// The server settings fetched at sign-in.
namespace settingsModelClass {

using Meta = meta::MessageMeta;

// Held once per session; only the two VPN restrictions are acted on.
struct innerSettingData {
    std::optional<QString> banMessage;
    std::optional<Num> settingId;
    std::optional<std::int64_t> status;
    std::optional<QString> rulesAndRegulations;
    std::optional<std::int64_t> vpnRestrictionForClient;
    std::optional<std::int64_t> vpnRestrictionForMaster;

    // Only 1 restricts; any other value, or none, leaves VPN and "other" connections allowed.
    bool restrictsClientVpn() const { return vpnRestrictionForClient == 1; }
    bool restrictsMasterVpn() const { return vpnRestrictionForMaster == 1; }

    static innerSettingData fromJson(const json::Object& o);
    nlohmann::ordered_json toJson() const;
};

struct mainSettingData {
    std::optional<innerSettingData> settingData;
    // Absent counts as false: the quote stream stays closed.
    std::optional<bool> isSocketConnect;

    static mainSettingData fromJson(const json::Object& o);
    nlohmann::ordered_json toJson() const;
};

using SetttingsModel = envelope::RecordReply<Meta, mainSettingData>;

}  // namespace settingsModelClass
