// The event channel's "trade" event through the real dispatcher into windows that hold rows. The
// first byte picks the signed-in role (0: none) and which windows are open and filtered; the rest is
// the event's JSON.

#include <QCoreApplication>
#include <QEvent>
#include <QLoggingCategory>

#include "FuzzEntry.h"
#include "FuzzSupport.h"
#include "model/constantModelClass.h"
#include "model/myUserListModelClass.h"
#include "net/TradeEventDispatcher.h"
#include "support/FakeTradeEventTargets.h"
#include "support/RecordingToasts.h"

namespace trade_event_fuzz {

namespace {

using namespace fakeTargets;

// Lives for the whole run and must stay where it is, since the openers below capture its address.
// The core reference is declared before the dispatcher because members initialise in that order
// and the dispatcher is built from it.
struct EventRun {
    EventRun() : core(fuzzSupport::core()), dispatcher(core) {
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.warning=false"));
        dispatcher.setSubscribeAll([] {});
        addAll();
        tradeEventTargets::Openers& o = tradeEventTargets::openers();
        o.showAnnouncementPopup = [](const QString&) {};
        // The alert openers put real entries in the registry, so a handled event can leave a
        // window behind; open() removes these along with the others.
        o.showIPTradeAlertPopUp = [this] { core.registry().put(std::make_unique<FakeIpAlert>()); };
        o.showSuperAdminTradePopUp = [this] { core.registry().put(std::make_unique<FakeBulkAlert>()); };
        o.showAdminSupportChatPopup = [] {};
        o.showUserSupportChatPopup = [] {};
        auto constants = std::make_shared<constantModelClass::ConstantData>();
        constants->superAdminId = Num::integer(1);
        core.state().constants = constants;
    }

    // Fresh windows with a few rows each, as the first byte says.
    void open(std::uint8_t setup) {
        ControllerRegistry& registry = core.registry();
        registry.remove<FakePending>();
        registry.remove<FakeTrades>();
        registry.remove<FakePositions>();
        registry.remove<FakeAdminChat>();
        registry.remove<FakeUserChat>();
        registry.remove<FakeIpAlert>();
        registry.remove<FakeBulkAlert>();
        // Removed windows go at the next turn of the event loop, which a fuzz run never takes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Drops what the previous input recorded, so that records do not pile up or carry over
        // during a long run.
        journal.clear();
        toasts.shown.clear();

        // The role shares its byte with the window bits, yet the low three bits alone can reach
        // all six values. For example 0x58 is 88: role 4, filtered, with pending and trades open
        // and no positions or chat.
        const int role = setup % 6;
        if (role == 0) {
            // The core outlives each input, so the profile of an earlier one has to be cleared.
            core.state().ownProfile.reset();
        } else {
            auto me = std::make_shared<myUserListModelClass::UserData>();
            me->userId = Num::integer(40);
            me->parentId = Num::integer(30);
            me->role = Num::integer(role);
            core.state().ownProfile = me;
        }
        // Has an effect only when at least one of the three row windows below is open.
        const bool filtered = setup & 0x40;
        if (setup & 0x08) {
            auto* w = registry.put(std::make_unique<FakePending>());
            w->filtered = filtered;
            for (int id = 1; id <= 3; ++id) w->rows.push_back(tradeRow(id));
        }
        if (setup & 0x10) {
            auto* w = registry.put(std::make_unique<FakeTrades>());
            w->filtered = filtered;
            for (int id = 1; id <= 3; ++id) w->rows.push_back(tradeRow(id));
        }
        if (setup & 0x20) {
            auto* w = registry.put(std::make_unique<FakePositions>());
            w->filtered = filtered;
            for (int id = 1; id <= 3; ++id) w->rows.push_back(positionRow(id));
        }
        // The ids 40 and 30 repeat the user and parent ids given to the profile above.
        if (setup & 0x80) {
            auto* chat = registry.put(std::make_unique<FakeAdminChat>());
            chat->all.push_back(conversation(40, 1, 2));
            chat->shown = chat->all;
            chat->open = chat->all.front();
            registry.put(std::make_unique<FakeUserChat>())->list.push_back(messageRow(30));
        }
    }

    AppCore& core;
    TradeEventDispatcher dispatcher;
    RecordingToasts toasts;
};

}  // namespace

ZOLIQ_FUZZ_TARGET(trade_event) {
    if (size == 0) return 0;
    // Built on the first input that is not empty, then reused; open() must run before each
    // handle() to reset it.
    static EventRun run;
    run.open(data[0]);
    run.dispatcher.handle(fuzzSupport::bytes(data + 1, size - 1));
    return 0;
}

}  // namespace trade_event_fuzz
