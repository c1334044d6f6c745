// Every reply record read the way the client reads a large reply on its worker: parsed in place,
// the text and the parser's working memory freed, then the record read from the document alone.
// The same inputs as the small-reply target: the first byte picks the record.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ReplyRecordTable.h"
#include "model/Json.h"
#include "net/ApiService.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    json::PaddedText text;
    text.append(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    (void)ApiService::readReleasing(text, replyRecordTable::at(data[0]));
    return 0;
}
