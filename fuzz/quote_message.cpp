// A quote-stream message through the stream's own dispatch into a receiver, then written and read
// again: a message the stream accepts must survive its own writer.

#include <cstdlib>

#include "FuzzEntry.h"
#include "FuzzSupport.h"
#include "model/Json.h"
#include "net/SocketService.h"

namespace quote_message_fuzz {

namespace {

class QuoteSink : public BaseController {
public:
    void listen(SocketService::Message m) { last = std::move(m); }
    std::optional<SocketService::Message> last;
};

QuoteSink* quoteSink() {
    static QuoteSink* sink = [] {
        AppCore& core = fuzzSupport::core();
        SocketService::shared().attachReceiver(QuoteReceiver::MarketWatch, &QuoteSink::listen);
        return core.registry().put(std::make_unique<QuoteSink>());
    }();
    return sink;
}

}  // namespace

ZOLIQ_FUZZ_TARGET(quote_message) {
    QuoteSink* sink = quoteSink();
    sink->last.reset();
    SocketService::shared().dispatch(fuzzSupport::bytes(data, size));
    if (!sink->last) return 0;

    const std::string written = sink->last->toJson().dump();
    static json::Parser parser;
    std::string error;
    const auto again = parser.read<SocketService::Message>(QByteArray::fromStdString(written), &error);
    if (!again || again->toJson() != sink->last->toJson()) std::abort();
    return 0;
}

}  // namespace quote_message_fuzz
