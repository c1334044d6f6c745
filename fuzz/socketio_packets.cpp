// One event-channel frame through the Engine.IO and Socket.IO decoders as the client applies them:
// the frame, then an open packet's handshake or a message's packet and its event or error payload.

#include <cstdlib>

#include "FuzzEntry.h"
#include "FuzzSupport.h"
#include "model/Json.h"
#include "net/socketio/SocketIoPacket.h"

namespace socketio_packets_fuzz {

ZOLIQ_FUZZ_TARGET(socketio_packets) {
    static json::Parser parser;
    const QByteArray frame = fuzzSupport::bytes(data, size);
    const std::optional<socketio::EnginePacket> engine = socketio::decodeEngine(frame);
    if (!engine) return 0;
    if (engine->data.size() >= frame.size()) std::abort();  // the type digit is never part of the data

    if (engine->type == socketio::EngineType::Open) {
        (void)socketio::decodeOpen(engine->data, parser);
        return 0;
    }
    if (engine->type != socketio::EngineType::Message) return 0;
    const std::optional<socketio::Packet> packet = socketio::decodePacket(engine->data);
    if (!packet) return 0;
    switch (packet->type) {
        case socketio::PacketType::Event:
        case socketio::PacketType::Ack:
            if (const auto event = socketio::decodeEvent(packet->data, parser)) {
                for (const socketio::Argument& a : event->arguments) (void)a.text();
            }
            break;
        case socketio::PacketType::ConnectError: (void)socketio::connectErrorMessage(packet->data, parser); break;
        default: break;
    }
    return 0;
}

}  // namespace socketio_packets_fuzz
