#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

namespace json {
class Parser;
}

// Engine.IO 4 and Socket.IO 5 text packets as they travel in websocket text frames. Binary
// packets are not supported: the event channel carries JSON only.
namespace socketio {

// The websocket address of a server's Engine.IO endpoint: http becomes ws, https wss, and
// `path` + "/?EIO=4&transport=websocket" is appended to the address's own path.
QUrl endpoint(const QUrl& address, const QString& path = QStringLiteral("/socket.io"));

enum class EngineType : char {
    Open = '0',
    Close = '1',
    Ping = '2',
    Pong = '3',
    Message = '4',
    Upgrade = '5',
    Noop = '6',
};

struct EnginePacket {
    EngineType type;
    QByteArray data;  // what follows the type digit
};

// One frame; nothing when it is empty or its type is unknown.
std::optional<EnginePacket> decodeEngine(const QByteArray& frame);

// The handshake values of an Engine.IO open packet.
struct OpenInfo {
    QString sid;
    std::int64_t pingInterval = 0;
    std::int64_t pingTimeout = 0;
};
std::optional<OpenInfo> decodeOpen(const QByteArray& data, json::Parser& parser);

enum class PacketType : char {
    Connect = '0',
    Disconnect = '1',
    Event = '2',
    Ack = '3',
    ConnectError = '4',
    BinaryEvent = '5',
    BinaryAck = '6',
};

// A Socket.IO packet, read from the data of an Engine.IO message.
struct Packet {
    PacketType type;
    QString nsp = QStringLiteral("/");
    std::optional<std::int64_t> ackId;
    QByteArray data;  // the JSON payload as received, empty when none
};
std::optional<Packet> decodePacket(const QByteArray& message);

// One argument of an event, as it came.
struct Argument {
    QByteArray json;                // its JSON text, exactly as received
    std::optional<QString> string;  // its text, when it is a JSON string

    // The string itself for a string, the JSON text otherwise.
    QString text() const { return string ? *string : QString::fromUtf8(json); }
};

struct Event {
    QString name;
    std::vector<Argument> arguments;
};
// The payload of an event packet: a JSON array whose first element is the event's name.
std::optional<Event> decodeEvent(const QByteArray& data, json::Parser& parser);

// The "message" of a CONNECT_ERROR payload; the raw payload when there is none.
QString connectErrorMessage(const QByteArray& data, json::Parser& parser);

// Whole frames, ready to send.
QByteArray pongFrame();
// CONNECT to the default namespace, with the auth payload when it is not null.
QByteArray connectFrame(const nlohmann::ordered_json& auth);
QByteArray disconnectFrame();
// An event with one text argument and no acknowledgement.
QByteArray eventFrame(const QString& name, const QString& text);

// The wait before reconnection attempt `attempt` (0 for the first): `initialMs` doubled per
// attempt, then moved by up to `randomization` of itself either way, never above `maxMs`.
// `unit` is a random number in [0, 1).
int reconnectDelayMs(int attempt, int initialMs, int maxMs, double randomization, double unit);

}  // namespace socketio
