/*
 * Reads and writes the single optional spreadsheet URL that the download reply carries.
 */
#include "model/tradeExcelDownloadModelClass.h"

namespace tradeExcelDownloadModelClass {

Data Data::fromJson(const json::Object& o) { return {o.text("excelUrl")}; }

nlohmann::ordered_json Data::toJson() const { return {{"excelUrl", json::orNull(excelUrl)}}; }

}  // namespace tradeExcelDownloadModelClass
