/*
 * Checks the functions that turn Socket.IO traffic into typed packets and back, without opening a
 * connection. Incoming text is peeled in layers: decodeEngine takes off the transport type,
 * decodePacket splits the message that remains, and decodeEvent splits an event's payload into a
 * name and arguments. The frame builders go the other way, adding both type digits at once.
 * Undecodable input gives an empty optional. The connection address and the wait before a
 * reconnect are computed by plain functions and tested here too.
 */
#include <gtest/gtest.h>

#include "model/Json.h"
#include "net/socketio/SocketIoPacket.h"
#include "support/Printers.h"

namespace socket_io_packet_test {

namespace {

using socketio::EngineType;
using socketio::PacketType;

struct EndpointCase {
    const char* address;
    const char* path;
    const char* expected;
};

TEST(SocketIoPacketTest, TheEndpointIsTheWebsocketTransportOfTheAddress) {
    // http becomes ws and https becomes wss, while ws and wss stay as they are. Slashes at the
    // joins are evened out, so /base/ with socket.io gives /base/socket.io/, and a port or base
    // path is kept. EIO=4 selects revision 4 of the Engine.IO protocol.
    const EndpointCase cases[] = {
        {"http://127.0.0.1:8080", "/socket.io", "ws://127.0.0.1:8080/socket.io/?EIO=4&transport=websocket"},
        {"http://127.0.0.1:8080/", "/socket.io", "ws://127.0.0.1:8080/socket.io/?EIO=4&transport=websocket"},
        {"https://events.example.com", "/socket.io", "wss://events.example.com/socket.io/?EIO=4&transport=websocket"},
        {"https://example.com/base/", "socket.io", "wss://example.com/base/socket.io/?EIO=4&transport=websocket"},
        {"ws://localhost:9000", "/rt/", "ws://localhost:9000/rt/?EIO=4&transport=websocket"},
        {"wss://h", "/socket.io", "wss://h/socket.io/?EIO=4&transport=websocket"},
    };
    for (const EndpointCase& c : cases) {
        EXPECT_EQ(socketio::endpoint(QUrl(c.address), c.path).toString(), QString(c.expected)) << c.address;
    }
}

struct EngineCase {
    const char* frame;
    std::optional<EngineType> type;
    const char* data;
};

TEST(SocketIoPacketTest, EngineFramesSplitIntoTypeAndData) {
    // The first character is the type and the rest is passed on untouched: "40" is a message whose
    // data "0" is itself a packet for decodePacket. An empty frame, a digit above 6 or a letter
    // gives no packet.
    const EngineCase cases[] = {
        {R"(0{"sid":"a"})", EngineType::Open, R"({"sid":"a"})"},
        {"1", EngineType::Close, ""},
        {"2", EngineType::Ping, ""},
        {"3", EngineType::Pong, ""},
        {"40", EngineType::Message, "0"},
        {R"(42["x"])", EngineType::Message, R"(2["x"])"},
        {"6", EngineType::Noop, ""},
        {"", std::nullopt, ""},
        {"7", std::nullopt, ""},
        {"x", std::nullopt, ""},
    };
    for (const EngineCase& c : cases) {
        const auto packet = socketio::decodeEngine(c.frame);
        ASSERT_EQ(packet.has_value(), c.type.has_value()) << c.frame;
        // Nothing more to compare when no packet was expected; the assertion above has already
        // settled that both sides agree.
        if (!packet) continue;
        EXPECT_EQ(packet->type, *c.type) << c.frame;
        EXPECT_EQ(packet->data, QByteArray(c.data)) << c.frame;
    }
}

struct OpenCase {
    const char* data;
    bool reads;
    std::int64_t interval;
    std::int64_t timeout;
};

TEST(SocketIoPacketTest, TheOpenPacketGivesThePingTimes) {
    // Both times must be there as integers, in either order, and an interval of 0 is refused. The
    // sid is not needed, as the second case shows.
    const OpenCase cases[] = {
        {R"({"sid":"s","upgrades":[],"pingInterval":25000,"pingTimeout":20000,"maxPayload":1000000})", true, 25000,
         20000},
        {R"({"pingTimeout":200,"pingInterval":300})", true, 300, 200},
        {R"({"sid":"s","pingInterval":25000})", false, 0, 0},
        {R"({"sid":"s","pingInterval":"25000","pingTimeout":20000})", false, 0, 0},
        {R"({"sid":"s","pingInterval":0,"pingTimeout":20000})", false, 0, 0},
        {"not json", false, 0, 0},
    };
    json::Parser parser;
    for (const OpenCase& c : cases) {
        const auto info = socketio::decodeOpen(c.data, parser);
        ASSERT_EQ(info.has_value(), c.reads) << c.data;
        if (!info) continue;
        EXPECT_EQ(info->pingInterval, c.interval);
        EXPECT_EQ(info->pingTimeout, c.timeout);
    }
}

struct PacketCase {
    const char* message;
    std::optional<PacketType> type;
    const char* nsp;
    std::optional<std::int64_t> ackId;
    const char* data;
};

TEST(SocketIoPacketTest, SocketPacketsGiveTypeNamespaceAckIdAndPayload) {
    // The parts come in a fixed order: type digit, attachment count with a dash, namespace with a
    // comma, ack id, payload. So 212["trade"] is type 2 with ack id 12, and 2/admin,7["x"] is type
    // 2 in /admin with ack id 7. In 51-[...] the 1 counts attachments and is not an ack id;
    // without the dash, "51" is refused. The namespace is "/" when none is given.
    const PacketCase cases[] = {
        {R"(0{"sid":"abc"})", PacketType::Connect, "/", std::nullopt, R"({"sid":"abc"})"},
        {"1", PacketType::Disconnect, "/", std::nullopt, ""},
        {R"(2["trade",{"a":1}])", PacketType::Event, "/", std::nullopt, R"(["trade",{"a":1}])"},
        {R"(212["trade"])", PacketType::Event, "/", 12, R"(["trade"])"},
        {R"(2/admin,["x"])", PacketType::Event, "/admin", std::nullopt, R"(["x"])"},
        {R"(2/admin,7["x"])", PacketType::Event, "/admin", 7, R"(["x"])"},
        {"35[]", PacketType::Ack, "/", 5, "[]"},
        {R"(4{"message":"Invalid token"})", PacketType::ConnectError, "/", std::nullopt,
         R"({"message":"Invalid token"})"},
        {R"(51-["x",{"_placeholder":true,"num":0}])", PacketType::BinaryEvent, "/", std::nullopt,
         R"(["x",{"_placeholder":true,"num":0}])"},
        {"", std::nullopt, "", std::nullopt, ""},
        {"9", std::nullopt, "", std::nullopt, ""},
        {"51", std::nullopt, "", std::nullopt, ""},
    };
    for (const PacketCase& c : cases) {
        const auto packet = socketio::decodePacket(c.message);
        ASSERT_EQ(packet.has_value(), c.type.has_value()) << c.message;
        if (!packet) continue;
        EXPECT_EQ(packet->type, *c.type) << c.message;
        EXPECT_EQ(packet->nsp, QString(c.nsp)) << c.message;
        EXPECT_EQ(packet->ackId, c.ackId) << c.message;
        EXPECT_EQ(packet->data, QByteArray(c.data)) << c.message;
    }
}

struct ArgumentCase {
    // The argument's exact bytes from the payload; the decoded string beside it is set only when
    // the argument is a JSON string.
    QByteArray json;
    std::optional<QString> string;
};

struct EventCase {
    const char* data;
    bool reads;
    const char* name;
    std::vector<ArgumentCase> arguments;
};

TEST(SocketIoPacketTest, EventArgumentsArriveAsTheyCame) {
    // Arguments keep their source text: 1.50 does not become 1.5, key order stays, and "[ ]" keeps
    // its inner space while space around an argument is dropped. Brackets, commas and escaped
    // quotes inside strings must not end an argument, which "x,]" and "a\\" test. The payload must
    // be a complete array that starts with a string, the event name; a name alone is enough and
    // gives no arguments.
    const EventCase cases[] = {
        {R"(["trade",{"b":[1.50,"x,]"],"a":{"c":null}}])",
         true,
         "trade",
         {{R"({"b":[1.50,"x,]"],"a":{"c":null}})", std::nullopt}}},
        {R"(["trade","text \"q\" \u00e9"])",
         true,
         "trade",
         {{R"("text \"q\" \u00e9")", QString::fromUtf8("text \"q\" \xc3\xa9")}}},
        {R"(["e"])", true, "e", {}},
        {R"([ "e" , 1 , null ,true, -2.5e3 , [ ] , { } ])",
         true,
         "e",
         {{"1", std::nullopt},
          {"null", std::nullopt},
          {"true", std::nullopt},
          {"-2.5e3", std::nullopt},
          {"[ ]", std::nullopt},
          {"{ }", std::nullopt}}},
        {R"(["e","a\\",{"k":"}\"]"}])", true, "e", {{R"("a\\")", QString("a\\")}, {R"({"k":"}\"]"})", std::nullopt}}},
        {"[]", false, "", {}},
        {R"([1,"x"])", false, "", {}},
        {R"({"a":1})", false, "", {}},
        {R"("trade")", false, "", {}},
        {R"(["trade",)", false, "", {}},
        {"", false, "", {}},
    };
    json::Parser parser;
    for (const EventCase& c : cases) {
        const auto event = socketio::decodeEvent(c.data, parser);
        ASSERT_EQ(event.has_value(), c.reads) << c.data;
        if (!event) continue;
        EXPECT_EQ(event->name, QString(c.name)) << c.data;
        ASSERT_EQ(event->arguments.size(), c.arguments.size()) << c.data;
        for (std::size_t i = 0; i < c.arguments.size(); ++i) {
            EXPECT_EQ(event->arguments[i].json, c.arguments[i].json) << c.data << " #" << i;
            EXPECT_EQ(event->arguments[i].string, c.arguments[i].string) << c.data << " #" << i;
        }
    }
}

TEST(SocketIoPacketTest, AnArgumentsTextIsTheStringOrTheJson) {
    // The extra parentheses keep the commas inside the braces from being taken as separate macro
    // arguments.
    EXPECT_EQ((socketio::Argument{R"("a\"b")", QString("a\"b")}.text()), QString("a\"b"));
    EXPECT_EQ((socketio::Argument{R"({"x":1})", std::nullopt}.text()), QString(R"({"x":1})"));
}

TEST(SocketIoPacketTest, AConnectErrorSaysItsMessage) {
    json::Parser parser;
    // The message field is used if there is one. Otherwise the payload is shown as it came,
    // whether it is JSON without a message or not JSON at all.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"message":"Invalid token"})", "Invalid token"},
        {R"({"message":"Not allowed","data":{"code":4}})", "Not allowed"},
        {R"({"data":1})", R"({"data":1})"},
        {"plain words", "plain words"},
    };
    for (const auto& [data, message] : cases) {
        EXPECT_EQ(socketio::connectErrorMessage(data, parser), QString(message)) << data;
    }
}

TEST(SocketIoPacketTest, FramesGoOutAsTheServerReadsThem) {
    // The leading 4 marks an engine message and the next digit the packet type: 0 connect, 1
    // disconnect, 2 event. A null payload is left out, giving just "40", whereas a null token
    // inside an object is sent. Quotes, backslashes and newlines are escaped; other characters
    // stay as UTF-8.
    const std::pair<QByteArray, QByteArray> cases[] = {
        {socketio::pongFrame(), "3"},
        {socketio::connectFrame(nlohmann::ordered_json{{"token", "t-1"}}), R"(40{"token":"t-1"})"},
        {socketio::connectFrame(nlohmann::ordered_json{{"token", nullptr}}), R"(40{"token":null})"},
        {socketio::connectFrame(nullptr), "40"},
        {socketio::disconnectFrame(), "41"},
        {socketio::eventFrame("subscribe", "client1"), R"(42["subscribe","client1"])"},
        {socketio::eventFrame("unsubscribe", QString::fromUtf8("a \"b\"\\ \xc3\xa9\n")),
         "42[\"unsubscribe\",\"a \\\"b\\\"\\\\ \xc3\xa9\\n\"]"},
        {socketio::eventFrame("e", ""), R"(42["e",""])"},
    };
    for (const auto& [frame, expected] : cases) EXPECT_EQ(frame, expected);
}

struct DelayCase {
    int attempt;
    // Where in the random spread the delay falls: 0 is the low end, 0.5 the middle, and values
    // just under 1 the high end.
    double unit;
    int expected;
};

TEST(SocketIoPacketTest, TheReconnectDelayDoublesToFiveSecondsWithinHalfEitherWay) {
    // The base doubles from 1000 and is capped at 5000 before the spread is applied: attempt 3 at
    // unit 0 gives half of 5000, 2500, not half of 8000. The result is capped again, so attempt 2
    // at 0.9 is 4000 times 1.4, or 5600, cut to 5000. Fractions are dropped, hence 1499. Attempt
    // 40 shows that a doubling far beyond the range of int still ends at the cap.
    const DelayCase cases[] = {
        {0, 0.5, 1000},  {0, 0.0, 500},    {0, 0.999999, 1499}, {1, 0.5, 2000},  {1, 0.0, 1000},
        {1, 0.75, 2500}, {2, 0.5, 4000},   {2, 0.0, 2000},      {2, 0.9, 5000},  {3, 0.5, 5000},
        {3, 0.0, 2500},  {3, 0.999, 5000}, {12, 0.25, 3750},    {40, 0.5, 5000},
    };
    for (const DelayCase& c : cases) {
        EXPECT_EQ(socketio::reconnectDelayMs(c.attempt, 1000, 5000, 0.5, c.unit), c.expected)
            << "attempt " << c.attempt << " unit " << c.unit;
    }
}

}  // namespace

}  // namespace socket_io_packet_test
