#pragma once

#include "core/AppCore.h"
#include "net/SocketIOService.h"
#include "net/socketio/SocketIoClient.h"

// The session's event channel is in its rooms, or failing, or off: no first connection is still to come
// that would catch up the lists a test opens next and gather the reloads it counts into later loads.
inline bool channelSettled(AppCore& core) {
    SocketIOService& channel = SocketIOService::of(core);
    const SocketIoClient* socket = channel.socket();
    return channel.isOff() || channel.isDown() || (socket && socket->isConnected());
}
