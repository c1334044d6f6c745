/*
 * Reads and writes a role, and compares two roles by id alone, ignoring name, status and dates.
 */
#include "model/userRoleListModelClass.h"

namespace userRoleListModelClass {

using json::orNull;
using nlohmann::ordered_json;

userRoleListData userRoleListData::fromJson(const json::Object& o) {
    userRoleListData r;
    r.status = o.integer("status");
    r.roleId = o.number("roleId");
    r.name = o.text("name");
    r.createdAt = o.dateTime("createdAt");
    r.updatedAt = o.dateTime("updatedAt");
    return r;
}

ordered_json userRoleListData::toJson() const {
    return {{"status", orNull(status)},
            {"roleId", orNull(roleId)},
            {"name", orNull(name)},
            {"createdAt", orNull(createdAt)},
            {"updatedAt", orNull(updatedAt)}};
}

bool operator==(const userRoleListData& a, const userRoleListData& b) {
    // Both ids must be present before the lines below dereference them; an empty id against 3
    // gives false.
    if (!a.roleId || !b.roleId) return !a.roleId && !b.roleId;
    // Integers are compared as integers because doubles merge large neighbours, such as
    // 9007199254740992 and 9007199254740993.
    if (a.roleId->isInteger() && b.roleId->isInteger()) return a.roleId->toInt() == b.roleId->toInt();
    return a.roleId->toDouble() == b.roleId->toDouble();
}

}  // namespace userRoleListModelClass
