#include "net/SocketIOService.h"

#include <QLoggingCategory>
#include <memory>
#include <utility>

#include "core/AppCore.h"
#include "model/Json.h"
#include "model/constantModelClass.h"
#include "model/myUserListModelClass.h"

Q_LOGGING_CATEGORY(eventChannelLog, "zoliq.events", QtWarningMsg)

namespace {

bool isUsableAddress(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("ws") ||
            scheme == QLatin1String("wss"));
}

}  // namespace

SocketIOService& SocketIOService::shared() { return of(AppCore::current()); }

SocketIOService& SocketIOService::of(AppCore& core) {
    MainState& state = core.state();
    if (!state.socketIO) state.socketIO = std::make_shared<SocketIOService>(core);
    return *state.socketIO;
}

void SocketIOService::installSessionHooks(AppCore& core) {
    SessionHooks& hooks = core.sessionHooks();
    hooks.startEventChannel = [&core] { of(core).init(); };
    hooks.leaveEventChannel = [&core] {
        if (const auto& service = core.state().socketIO) service->leaveAndClose();
    };
    hooks.releaseEventChannel = [&core] {
        if (const auto& service = core.state().socketIO) service->closeWithoutLeaving();
    };
}

SocketIOService::SocketIOService(AppCore& core, QObject* parent)
    : QObject(parent), core_(core), address_(core.settings().eventUrl) {}

// The socket is a child: it goes with the service, saying goodbye to the server if connected.
SocketIOService::~SocketIOService() = default;

std::optional<QString> SocketIOService::userRoom(const myUserListModelClass::UserData& profile) {
    const std::int64_t role = profile.role ? profile.role->toInt() : 0;
    return role == 2 ? profile.parentUser : profile.userName;
}

std::optional<QString> SocketIOService::announcementChannel(const myUserListModelClass::UserData& profile,
                                                            const constantModelClass::ConstantData& constants) {
    switch (profile.role ? profile.role->toInt() : 0) {
        case 1:
        case 2:
            return constants.announcementBroadcastChannel;
        case 3:
            return constants.announcementBroadcastMasterChannel;
        default:
            return constants.announcementBroadcastClientChannel;
    }
}

SocketIOService& SocketIOService::init() {
    const auto& constants = core_.state().constants;
    if (!constants || !isUsableAddress(address_)) {
        qCDebug(eventChannelLog) << (constants ? "no usable event server address" : "no server constants")
                                 << ": the event channel is not started";
        isOff.set(!socket_);
        return *this;
    }
    // Every sign-in gets its own connection; one still held from before goes without a word.
    release();

    SocketIoClient::Options options;
    options.address = address_;
    options.auth = nlohmann::ordered_json::object();
    options.auth["token"] = json::orNull(constants->socketIoToken);
    options.reconnectClock = reconnectClock_;
    auto* socket = new SocketIoClient(std::move(options), this);
    socket_ = socket;

    // The handlers go in while the connection is on its way, all before it can complete.
    socket->onConnecting([] {});
    socket->open();
    // Held outside the handler: the socket may call a copy of it.
    auto connectedBefore = std::make_shared<bool>(false);
    socket->onConnect([this, socket, connectedBefore] {
        const bool afterGap = std::exchange(*connectedBefore, true) || isDown();
        joinRooms(*socket);
        isDown.set(false);
        emit joined(afterGap);
    });
    socket->on(tradeEvent, [this](const SocketIoClient::Arguments& arguments) {
        if (arguments.empty()) {
            qCDebug(eventChannelLog) << "a trade event without its argument";
            return;
        }
        tradeEvents_.push_back(arguments.front().json);
        tradeTurns_.schedule();
    });
    socket->onDisconnect([this](const QString& reason) {
        qCDebug(eventChannelLog) << "disconnected:" << reason;
        isDown.set(true);
    });
    socket->onConnectError([this](const QString& error) {
        qCDebug(eventChannelLog) << "connect error:" << error;
        isDown.set(true);
    });
    return *this;
}

void SocketIOService::joinRooms(SocketIoClient& socket) {
    const MainState& state = core_.state();
    if (!state.ownProfile) {
        qCDebug(eventChannelLog) << "no own profile: no room joined";
        return;
    }
    const std::optional<QString> room = userRoom(*state.ownProfile);
    if (!room) {
        qCDebug(eventChannelLog) << "the own profile names no room: no room joined";
        return;
    }
    socket.send(unsubscribeEvent, *room);
    socket.send(subscribeEvent, *room);
    const std::optional<QString> channel =
        state.constants ? announcementChannel(*state.ownProfile, *state.constants) : std::nullopt;
    if (!channel) {
        qCDebug(eventChannelLog) << "no announcement channel for the role";
        return;
    }
    socket.send(subscribeEvent, *channel);
}

void SocketIOService::leaveAndClose() {
    if (!socket_) {
        isOff.set(false);
        return;
    }
    const auto& profile = core_.state().ownProfile;
    // Without a profile there is no room to name; the socket still closes.
    if (const std::optional<QString> room = profile ? userRoom(*profile) : std::nullopt) {
        socket_->send(unsubscribeEvent, *room);
    }
    release();
}

void SocketIOService::closeWithoutLeaving() { release(); }

bool SocketIOService::applyNextTradeEvent() {
    if (tradeEvents_.empty()) return false;
    const QByteArray event = std::move(tradeEvents_.front());
    tradeEvents_.pop_front();
    if (tradeHandler_) tradeHandler_(event);
    return true;
}

void SocketIOService::release() {
    // The events of a session that ended are not applied to what comes next.
    tradeEvents_.clear();
    tradeTurns_.cancel();
    // Closed on purpose: nothing is down or off.
    isOff.set(false);
    SocketIoClient* socket = socket_;
    socket_ = nullptr;
    if (!socket) return;
    socket->close();
    socket->clearListeners();
    // Later: a release may come from inside one of the socket's own handlers.
    socket->deleteLater();
    // Closed on purpose: nothing is down.
    isDown.set(false);
}
