/*
 * Converts one bill record between JSON and four optional strings; fromJson's braces fill the
 * fields by position, so both orders must stay matched.
 */
#include "model/billGenerateModelClass.h"

namespace billGenerateModelClass {

using json::orNull;

BillGenerateData BillGenerateData::fromJson(const json::Object& o) {
    return {o.text("pdfUrl"), o.text("excelUrl"), o.text("htmlUrl"), o.text("html")};
}

nlohmann::ordered_json BillGenerateData::toJson() const {
    return {{"pdfUrl", orNull(pdfUrl)},
            {"excelUrl", orNull(excelUrl)},
            {"htmlUrl", orNull(htmlUrl)},
            {"html", orNull(html)}};
}

}  // namespace billGenerateModelClass
