/*
 * Translates between websocket text frames and typed packets in both directions, keeping no state
 * between calls. Incoming text is peeled in layers: decodeEngine takes off the transport digit,
 * decodePacket reads the data of a Message, and decodeEvent or connectErrorMessage reads that
 * packet's payload. The decoders answer malformed input with an empty optional, so the caller must
 * test each layer before going on to the next. The outgoing builders return whole frames with both
 * type digits in place, and endpoint and reconnectDelayMs are plain calculations.
 */
#include "net/socketio/SocketIoPacket.h"

#include <QUrlQuery>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "model/Json.h"

namespace socketio {

namespace {

// A text that is not UTF-8 must not throw on its way out.
constexpr auto replaceBadUtf8 = nlohmann::ordered_json::error_handler_t::replace;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The raw texts of the elements of a JSON array that is known to be valid, in order.
std::vector<std::string_view> arrayElements(std::string_view text) {
    // The views point into `text` and copy nothing, so its buffer must outlive the result. For
    // `["a", {"b":[1,2]} ]` they are `"a"` and `{"b":[1,2]}`.
    std::vector<std::string_view> out;
    // Depth 1 means directly inside the outer array; commas deeper down belong to a nested value.
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    std::size_t start = std::string_view::npos;
    // Closes the element that began at `start`, without trailing white space. Does nothing when
    // none has begun, which is how `[]` yields no elements.
    auto take = [&](std::size_t end) {
        if (start == std::string_view::npos) return;
        while (end > start && isSpace(text[end - 1])) --end;
        out.push_back(text.substr(start, end - start));
        start = std::string_view::npos;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string.
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        // Must come before the depth changes below: a nested `[` or `{` is then part of its
        // element, while the outer `[` is still seen at depth 0 and starts none.
        if (depth == 1 && start == std::string_view::npos && !isSpace(c) && c != ',' && c != ']') start = i;
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            ++depth;
        } else if (c == ']' || c == '}') {
            if (--depth == 0) {
                take(i);
                break;
            }
        } else if (c == ',' && depth == 1) {
            take(i);
        }
    }
    return out;
}

std::string_view viewOf(const QByteArray& bytes) { return {bytes.constData(), static_cast<std::size_t>(bytes.size())}; }

}  // namespace

// Slashes are evened out at the joint: an address path "/app/" with `path` "socket.io" gives
// "/app/socket.io/". Schemes other than http and https stay as they are, and a query or fragment
// in the address is replaced.
QUrl endpoint(const QUrl& address, const QString& path) {
    QUrl url(address);
    const QString scheme = address.scheme().toLower();
    if (scheme == QLatin1String("http")) url.setScheme(QStringLiteral("ws"));
    if (scheme == QLatin1String("https")) url.setScheme(QStringLiteral("wss"));
    QString base = address.path();
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    QString tail = path;
    if (!tail.startsWith(QLatin1Char('/'))) tail.prepend(QLatin1Char('/'));
    if (!tail.endsWith(QLatin1Char('/'))) tail.append(QLatin1Char('/'));
    url.setPath(base + tail);
    url.setQuery(QStringLiteral("EIO=4&transport=websocket"));
    url.setFragment(QString());
    return url;
}

std::optional<EnginePacket> decodeEngine(const QByteArray& frame) {
    if (frame.isEmpty()) return std::nullopt;
    const char t = frame.at(0);
    // The enumerators cover '0' to '6' without a gap, so this check is what makes the cast below
    // yield a named type.
    if (t < '0' || t > '6') return std::nullopt;
    return EnginePacket{static_cast<EngineType>(t), frame.mid(1)};
}

std::optional<OpenInfo> decodeOpen(const QByteArray& data, json::Parser& parser) {
    const std::optional<json::Object> o = parser.parseObject(data);
    if (!o) return std::nullopt;
    try {
        OpenInfo info;
        info.sid = o->text("sid").value_or(QString());
        const std::optional<std::int64_t> interval = o->integer("pingInterval");
        const std::optional<std::int64_t> timeout = o->integer("pingTimeout");
        // Both times must be present and positive, or the handshake is refused; a missing sid is
        // tolerated and reads as an empty string.
        if (!interval || !timeout || *interval <= 0 || *timeout <= 0) return std::nullopt;
        info.pingInterval = *interval;
        info.pingTimeout = *timeout;
        return info;
    } catch (const json::ReadError&) {
        return std::nullopt;
    }
}

// Reads the parts in their fixed order: type, attachment count, namespace, acknowledgement id,
// payload. `2/chat,12["x"]` gives Event, "/chat", 12 and `["x"]`; without a namespace it stays
// "/". The payload is not checked here.
std::optional<Packet> decodePacket(const QByteArray& message) {
    if (message.isEmpty()) return std::nullopt;
    const char t = message.at(0);
    if (t < '0' || t > '6') return std::nullopt;
    Packet p{static_cast<PacketType>(t), QStringLiteral("/"), std::nullopt, {}};
    qsizetype i = 1;
    if (p.type == PacketType::BinaryEvent || p.type == PacketType::BinaryAck) {
        // The attachment count; the attachments themselves would follow as binary frames.
        while (i < message.size() && message.at(i) != '-') ++i;
        if (i >= message.size()) return std::nullopt;
        ++i;
    }
    if (i < message.size() && message.at(i) == '/') {
        const qsizetype comma = message.indexOf(',', i);
        // Without a comma the namespace runs to the end of the message and the payload is empty.
        const qsizetype end = comma < 0 ? message.size() : comma;
        p.nsp = QString::fromUtf8(message.mid(i, end - i));
        i = comma < 0 ? message.size() : comma + 1;
    }
    qsizetype digits = i;
    while (digits < message.size() && message.at(digits) >= '0' && message.at(digits) <= '9') ++digits;
    if (digits > i) {
        bool ok = false;
        const qlonglong id = message.mid(i, digits - i).toLongLong(&ok);
        // Fails when the digits exceed 64 bits; the whole packet is then dropped.
        if (!ok) return std::nullopt;
        p.ackId = id;
        i = digits;
    }
    p.data = message.mid(i);
    return p;
}

std::optional<Event> decodeEvent(const QByteArray& data, json::Parser& parser) {
    // The reading kit reads objects: the array is read as the one member of an object around it.
    const QByteArray wrapped = QByteArrayLiteral("{\"a\":") + data + '}';
    const std::optional<json::Object> root = parser.parseObject(wrapped);
    if (!root) return std::nullopt;
    try {
        const std::optional<json::Value> value = root->get("a");
        if (!value || value->kind() != json::Kind::Array) return std::nullopt;
        const json::Array items = value->asArray();
        const std::vector<std::string_view> raw = arrayElements(viewOf(data));
        // An empty array has no event name. The equal sizes let `raw[k]` and `items.at(k)` be read
        // as the same element in the loop below.
        if (items.size() == 0 || raw.size() != items.size()) return std::nullopt;
        const json::Value first = items.at(0);
        if (first.kind() != json::Kind::Text) return std::nullopt;
        Event event{first.asText(), {}};
        for (std::size_t k = 1; k < items.size(); ++k) {
            const json::Value item = items.at(k);
            // Copies the bytes, so the argument does not depend on `data` after the return. The
            // text comes from the raw slice because a parsed value would not keep the spelling as
            // received.
            Argument argument{QByteArray(raw[k].data(), static_cast<qsizetype>(raw[k].size())), std::nullopt};
            if (item.kind() == json::Kind::Text) argument.string = item.asText();
            event.arguments.push_back(std::move(argument));
        }
        return event;
    } catch (const json::ReadError&) {
        return std::nullopt;
    }
}

QString connectErrorMessage(const QByteArray& data, json::Parser& parser) {
    if (const std::optional<json::Object> o = parser.parseObject(data)) {
        try {
            if (std::optional<QString> message = o->text("message")) return *message;
        } catch (const json::ReadError&) {
        }
    }
    // Reached when the payload is no object, has no "message", or has one that cannot be read as
    // text.
    return QString::fromUtf8(data);
}

QByteArray pongFrame() { return QByteArrayLiteral("3"); }

QByteArray connectFrame(const nlohmann::ordered_json& auth) {
    // '4' is the Engine.IO message type and '0' the Socket.IO CONNECT inside it; the other
    // two-digit frames are built the same way.
    QByteArray frame = QByteArrayLiteral("40");
    if (!auth.is_null()) frame += QByteArray::fromStdString(auth.dump(-1, ' ', false, replaceBadUtf8));
    return frame;
}

QByteArray disconnectFrame() { return QByteArrayLiteral("41"); }

QByteArray eventFrame(const QString& name, const QString& text) {
    // Building the array through the JSON library takes care of quoting: name `msg` with text
    // `a"b` is sent as `42["msg","a\"b"]`.
    const nlohmann::ordered_json array = nlohmann::ordered_json::array({name.toStdString(), text.toStdString()});
    return QByteArrayLiteral("42") + QByteArray::fromStdString(array.dump(-1, ' ', false, replaceBadUtf8));
}

int reconnectDelayMs(int attempt, int initialMs, int maxMs, double randomization, double unit) {
    // The exponent is held to 0..30 and the product is a double, so a long run of failures cannot
    // overflow an int. With 1000 and 5000, attempt 0 gives 1000 and attempt 3 gives 8000, cut to
    // 5000.
    const double base = std::min(static_cast<double>(maxMs), initialMs * std::pow(2.0, std::clamp(attempt, 0, 30)));
    const double moved = base * (1.0 + randomization * (2.0 * unit - 1.0));
    // The random shift can pass the limit again, hence a second clamp: base 5000 with
    // randomization 0.5 spans 2500 to 7500 and ends within 2500 to 5000.
    return static_cast<int>(std::clamp(moved, 0.0, static_cast<double>(maxMs)));
}

}  // namespace socketio
