/*
 * Converts the bulk bill record, a single optional URL, to and from JSON.
 */
#include "model/bulkBillGenerateModelClass.h"

namespace bulkBillGenerateModelClass {

Data Data::fromJson(const json::Object& o) { return {o.text("zipUrl")}; }

// Both brace levels matter: {"zipUrl", x} alone would build a two-element array, not an object.
nlohmann::ordered_json Data::toJson() const { return {{"zipUrl", json::orNull(zipUrl)}}; }

}  // namespace bulkBillGenerateModelClass
