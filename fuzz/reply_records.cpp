// Every reply record read through its envelope: the first byte picks the record, the rest is the
// reply, parsed as the client parses a small reply. A reply that reads is written again.

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "FuzzEntry.h"
#include "ReplyRecordTable.h"
#include "model/Json.h"

namespace reply_records_fuzz {

ZOLIQ_FUZZ_TARGET(reply_records) {
    if (size == 0) return 0;
    static json::Parser parser;
    const std::optional<json::Object> root =
        parser.parseObject(QByteArray(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1)));
    replyRecordTable::at(data[0])(root ? &*root : nullptr);
    return 0;
}

}  // namespace reply_records_fuzz
