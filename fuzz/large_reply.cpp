// Every reply record read the way the client reads a large reply on its worker: parsed in place,
// the text and the parser's working memory freed, then the record read from the document alone.
// The same inputs as the small-reply target: the first byte picks the record. A list reply is also
// read a slice of rows at a time, as the client reads a large one, and must come out as the whole
// parse reads it.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "FuzzEntry.h"
#include "ReplyRecordTable.h"
#include "model/Json.h"
#include "model/exchangeListModelClass.h"
#include "model/myTradeListModelClass.h"
#include "model/myUserListModelClass.h"
#include "model/positionModelClass.h"
#include "net/ApiService.h"

namespace large_reply_fuzz {

namespace {

template <class R>
std::optional<std::string> written(const std::shared_ptr<void>& value) {
    if (!value) return std::nullopt;
    return static_cast<const R*>(value.get())->toJson().dump();
}

// The list reply read in slices and read whole, written out: the two must be the same.
template <class R>
bool readsAlike(std::string_view input) {
    const ApiService::Reader read = [](const json::Object* root) -> std::shared_ptr<void> {
        if (!root) return nullptr;
        try {
            return std::make_shared<R>(R::fromJson(*root));
        } catch (const json::ReadError&) {
            return nullptr;
        }
    };
    json::PaddedText sliced;
    sliced.append(input);
    json::PaddedText whole;
    whole.append(input);
    return written<R>(ApiService::readLarge<R>(sliced, read)) == written<R>(ApiService::readReleasing(whole, read));
}

constexpr bool (*listReaders[])(std::string_view) = {
    readsAlike<myTradeListModelClass::MyTradeListModel>,
    readsAlike<myUserListModelClass::UserListModel>,
    readsAlike<positionModelClass::PositionModel>,
    readsAlike<exchangeListModelClass::ExchangeListModel>,
};

}  // namespace

ZOLIQ_FUZZ_TARGET(large_reply) {
    if (size == 0) return 0;
    const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
    json::PaddedText text;
    text.append(input);
    (void)ApiService::readReleasing(text, replyRecordTable::at(data[0]));
    if (!listReaders[data[0] % std::size(listReaders)](input)) std::abort();
    return 0;
}

}  // namespace large_reply_fuzz
