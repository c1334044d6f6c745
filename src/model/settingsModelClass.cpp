/*
 * Reads and writes the server settings in two levels: an outer record with the socket flag, and
 * the inner settings nested under settingData.
 */
#include "model/settingsModelClass.h"

namespace settingsModelClass {

using json::orNull;
using nlohmann::ordered_json;

innerSettingData innerSettingData::fromJson(const json::Object& o) {
    innerSettingData s;
    s.banMessage = o.text("banMessage");
    s.settingId = o.number("settingId");
    s.status = o.integer("status");
    s.rulesAndRegulations = o.text("rulesAndRegulations");
    // Kept as integers, not flags: a stored 2 is written back as 2, though restrictsClientVpn
    // counts it as no restriction.
    s.vpnRestrictionForClient = o.integer("vpnRestrictionForClient");
    s.vpnRestrictionForMaster = o.integer("vpnRestrictionForMaster");
    return s;
}

ordered_json innerSettingData::toJson() const {
    return {{"banMessage", orNull(banMessage)},
            {"settingId", orNull(settingId)},
            {"status", orNull(status)},
            {"rulesAndRegulations", orNull(rulesAndRegulations)},
            {"vpnRestrictionForClient", orNull(vpnRestrictionForClient)},
            {"vpnRestrictionForMaster", orNull(vpnRestrictionForMaster)}};
}

mainSettingData mainSettingData::fromJson(const json::Object& o) {
    // The values are matched by position, so they must stay in the order the struct declares its
    // fields.
    return {o.record<innerSettingData>("settingData"), o.boolean("isSocketConnect")};
}

ordered_json mainSettingData::toJson() const {
    return {{"settingData", orNull(settingData)}, {"isSocketConnect", orNull(isSocketConnect)}};
}

}  // namespace settingsModelClass
