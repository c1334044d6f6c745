#pragma once

#include <QObject>
#include <QString>
#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "core/AppCore.h"
#include "core/TradeEventTargets.h"
#include "model/constantModelClass.h"
#include "net/AllApiCallService.h"
#include "net/SocketIOService.h"
#include "net/TradeEventDispatcher.h"
#include "support/RecordingToasts.h"
#include "support/TestServer.h"
#include "support/Wait.h"

// The session's event channel to the stand-in, with the real dispatcher behind it: a test pushes
// "trade" events to a user's room and knows when the terminal has handled them.
class LiveEventChannel {
public:
    static constexpr int waitMs = 15000;

    // Before the session's sign-in: the channel starts with the session, the dispatcher takes its events.
    explicit LiveEventChannel(AppCore& core) : core_(core) {
        SocketIOService::installSessionHooks(core);
        TradeEventDispatcher::install(core);
    }

    // Opens the signed-in session's channel (with the server's constants, which name its token and
    // rooms) and waits until it has joined its rooms.
    bool start(const TestServer& server) {
        if (!core_.state().constants) {
            AllApiCallService calls;
            QObject context;
            bool answered = false;
            calls.getConstantCall(&context, [&](std::optional<AllApiCallService::ConstantListModel> reply) {
                if (reply && reply->data)
                    core_.state().constants =
                        std::make_shared<constantModelClass::ConstantData>(std::move(*reply->data));
                answered = true;
            });
            if (!waitUntil([&] { return answered; }, waitMs) || !core_.state().constants) return false;
        }
        core_.sessionHooks().startEventChannel();
        return waitUntil(
            [&] {
                return server.send("GET", QStringLiteral("/__control/events"))
                           .json()
                           .value("events", nlohmann::json::array())
                           .size() >= 3;
            },
            waitMs);
    }

    // Sends each event to `room`, in order, and then a price alert whose toast comes only once all of
    // them have been handled (one socket delivers them in order); false when it never came.
    bool push(const TestServer& server, const QString& room, const std::vector<nlohmann::json>& events,
              const RecordingToasts& toasts) {
        const std::string marker = "events handled " + std::to_string(++pushes_);
        std::vector<nlohmann::json> all = events;
        all.push_back({{"symbolPriceAlertStatus", 1}, {"symbolPriceAlertData", {{"text", marker}}}});
        for (const nlohmann::json& data : all) {
            const nlohmann::json body = {{"room", room.toStdString()}, {"event", "trade"}, {"data", data}};
            if (server.send("POST", QStringLiteral("/__control/emit"), QByteArray::fromStdString(body.dump()))
                    .json()
                    .value("sent", 0) < 1)
                return false;
        }
        return waitUntil(
            [&] {
                return std::any_of(toasts.shown.begin(), toasts.shown.end(),
                                   [&](const ToastRequest& t) { return t.message == QString::fromStdString(marker); });
            },
            waitMs);
    }

private:
    AppCore& core_;
    int pushes_ = 0;
};

// A list window's fixture with the window as the event channel's target, for what happens while a
// new list of it loads: the stand-in holds the list's reply back until the events have come in.
template <class Base, tradeEventTargets::Kind kind, class Controller>
class DuringLoadFixture : public Base {
protected:
    // The list's reply, kept back by the stand-in until releaseList().
    void queueHeldList(const std::string& path, const nlohmann::json& body) {
        this->server().queue(
            {{"method", "POST"}, {"path", "/api/v1/" + path}, {"status", 200}, {"body", body}, {"hold", heldList}});
    }
    void releaseList() { this->server().release(QString::fromLatin1(heldList)); }
    static constexpr const char* heldList = "list during events";

    void SetUp() override {
        Base::SetUp();
        tradeEventTargets::clear();
        tradeEventTargets::add<kind, Controller>();
        channel = std::make_unique<LiveEventChannel>(*this->core);
    }
    void TearDown() override {
        channel.reset();
        Base::TearDown();
        tradeEventTargets::clear();
    }

    std::unique_ptr<LiveEventChannel> channel;
};
