/*
 * Opens and replaces the user window, fills the table of its tabs, and connects its controllers to
 * the day's events and request outcomes. registerUserDetailWindows sets this up: it installs the
 * tabs, adds the followers and makes open the way to the window. open then either builds a window
 * at once through udwOpenFresh or first tears the old one down and builds afterwards. The clock,
 * the frame of the last window and the count of pending openings are shared through function
 * statics, so there is one of each for the whole program.
 */
#include "ui/userdetails/UserDetailWindows.h"

#include <cstdint>

#include "core/AppCore.h"
#include "core/OpeningSteps.h"
#include "net/DayFollowers.h"
#include "ui/shell/ScreenRegistrations.h"
#include "ui/userdetails/BrkPopUpController.h"
#include "ui/userdetails/BrkPopUpScreen.h"
#include "ui/userdetails/CreditPopUpController.h"
#include "ui/userdetails/CreditPopUpScreen.h"
#include "ui/userdetails/GroupSettingPopUpController.h"
#include "ui/userdetails/GroupSettingPopUpScreen.h"
#include "ui/userdetails/OrderListPopUpController.h"
#include "ui/userdetails/OrderListPopUpScreen.h"
#include "ui/userdetails/PositionPopUpController.h"
#include "ui/userdetails/PositionPopUpScreen.h"
#include "ui/userdetails/QuantitySettingPopUpController.h"
#include "ui/userdetails/QuantitySettingPopUpScreen.h"
#include "ui/userdetails/RejectionLogPopUpController.h"
#include "ui/userdetails/RejectionLogPopUpScreen.h"
#include "ui/userdetails/ShareDetailPopUpController.h"
#include "ui/userdetails/ShareDetailPopUpScreen.h"
#include "ui/userdetails/ShiftMasterPopUpController.h"
#include "ui/userdetails/ShiftMasterPopUpScreen.h"
#include "ui/userdetails/TradeListPopUpController.h"
#include "ui/userdetails/TradeListPopUpScreen.h"
#include "ui/userdetails/TradeMarginPopUpController.h"
#include "ui/userdetails/TradeMarginPopUpScreen.h"
#include "ui/userdetails/UserDetailTabs.h"
#include "ui/userdetails/UserDetailsPopUpController.h"
#include "ui/userdetails/UserDetailsPopUpScreen.h"
#include "ui/userdetails/UserListPopUpController.h"
#include "ui/userdetails/UserListPopUpScreen.h"
#include "ui/widgets/PopUpFunctions.h"
#include "ui/widgets/WindowStack.h"

namespace userDetailWindows {

namespace {

// The clock is made on first use and returned by reference, so that setTimeSource can replace it
// for later windows.
std::shared_ptr<TimeSource>& udwClock() {
    static std::shared_ptr<TimeSource> clock = TimeSource::system();
    return clock;
}

// A QPointer turns null when the frame is destroyed, so shownWindow can test it after the window
// is gone.
QPointer<QWidget>& udwFrame() {
    static QPointer<QWidget> frame;
    return frame;
}

// Counts the openings asked for while a window was still there; only the last one opens.
std::uint64_t& udwLastOpening() {
    // Starts at 0 and goes up by one in open, which keeps the new number to compare with later.
    static std::uint64_t opening = 0;
    return opening;
}

// -1 is the lists' "all users", never one user.
bool udwNamesAUser(const std::optional<Num>& userId) { return userId && userId->toDouble() >= 0; }

// Builds controller, screen and popup in that order, for a user id of 0 or above. The caller has
// to make sure that no older user window controller is still registered.
void udwOpenFresh(const popUpFunctions::UserDetailsArgs& args, const std::function<void()>& shown) {
    // Checked again although open has checked: after a teardown this runs later, when the core may
    // be gone.
    if (!AppCore::exists() || !udwNamesAUser(args.userId)) return;
    const Num userId = *args.userId;
    auto fresh = std::make_unique<UserDetailsPopUpController>(udwClock());
    // Known before the window registers its first tab.
    fresh->userId = userId;
    // Ownership passes to the registration here; `c` is a plain pointer and must not be kept past
    // the controller's removal.
    auto* c = popUpFunctions::registerController<UserDetailsPopUpController>(std::move(fresh));
    // The menu and the view start on the same tab. The name is set as well because the tabs
    // compare it with their own label to know whether they are shown.
    c->selectedMenuIndex = args.selectedCurrentTab;
    c->selectedViewIndex = args.selectedCurrentTab;
    c->selectedMenuName = args.selectedMenuName;
    c->update();
    // A caller that passed a place for the controller gets it here, before the loader has started
    // and before `shown` runs.
    if (args.window) *args.window = c;
    QPointer<UserDetailsPopUpController> owner(c);
    // The loader starts loadDelayMs later, when the window may already be closed or closing, hence
    // the guarded pointer and the teardown test. The arguments are copied because the caller's
    // reference may be gone by then.
    openingSteps::schedule(*udwClock(), UserDetailsPopUpController::loadDelayMs, c, [owner, userId, args] {
        if (owner && !owner->isTearingDown()) owner->loader(userId, args.userName, args.roll);
    });

    auto* screen = new UserDetailsPopUpScreen;
    screen->build();
    popUpFunctions::Popup popup;
    popup.name = QString::fromLatin1(windowName);
    popup.width = popUpFunctions::Length::widthPercent(95);
    popup.height = popUpFunctions::Length::heightPercent(80);
    popup.box = {.border = true, .white = true};
    // A tap beside the window must not close it, since closing starts the teardown of its
    // controllers.
    popup.tapOutsideCloses = false;
    popup.kind = MainState::WindowKind::UserDetail;
    // The teardown removes the controllers in its own order, so the window names none; it is not
    // waited for here.
    popup.onClose = [owner] {
        if (owner) owner->deleteAllController();
    };
    // The frame is remembered so that shownWindow and a later open can find this window again.
    udwFrame() = popUpFunctions::showPopup(screen, std::move(popup));
    // Runs once the popup is up, not once its data is loaded.
    if (shown) shown();
}

}  // namespace

// A null clock brings back the system clock, so udwClock is not left empty by this call.
void setTimeSource(std::shared_ptr<TimeSource> clock) { udwClock() = clock ? std::move(clock) : TimeSource::system(); }
std::shared_ptr<TimeSource> timeSource() { return udwClock(); }

// Answers nullptr unless the remembered frame both exists and is still open on the stack. A frame
// that is closed but not yet destroyed does not count as shown.
QWidget* shownWindow() {
    WindowStack* stack = WindowStack::current();
    QWidget* frame = udwFrame();
    return frame && stack && stack->isOpen(frame) ? frame : nullptr;
}

void open(const popUpFunctions::UserDetailsArgs& args, std::function<void()> shown) {
    // A window is always of one user: without the id there is nothing it could show or ask for, and
    // the window already open stays.
    if (!AppCore::exists() || !udwNamesAUser(args.userId)) return;
    // The controller is what tells whether an older window is still there: it can stay registered
    // for the length of the teardown, after the window itself has closed.
    auto* old = AppCore::current().registry().find<UserDetailsPopUpController>();
    if (!old) {
        udwOpenFresh(args, shown);
        return;
    }
    // Only the user window itself closes, and only while it is shown; a teardown already running
    // (the second after a close) is only waited for.
    if (QWidget* frame = shownWindow()) WindowStack::current()->close(frame);
    // Two taps within the teardown: the later user is the one wanted, over a controller of its own.
    const std::uint64_t opening = ++udwLastOpening();
    // The new window is built in the teardown's callback, so the old and the new controller are
    // not registered together. The arguments are copied because that callback may run after open
    // has returned.
    old->deleteAllController([args, shown, opening] {
        // With users A and B tapped during one teardown, A's callback holds 1 and B's holds 2. The
        // count is then 2, so A's does nothing and B's opens the window.
        if (opening == udwLastOpening()) udwOpenFresh(args, shown);
    });
}

// Fills the tab table. Each entry starts from tabOf, which supplies the label, the maker, the view
// and the filter button, and then gets what differs. loadStep, registerOrder and teardownOrder are
// three separate orders: within each, a place is used once, so a new tab needs a free place in all
// three. The casts hold because an entry's callbacks are meant for the controller that its own
// `make` builds.
void installTabs() {
    userDetailTabs::Tab position =
        userDetailTabs::tabOf<PositionPopUpController, PositionPopUpScreen>(PositionPopUpController::tabLabel);
    // Position has no registerOrder, so it stays 0 and the window registers this controller
    // itself. It has the first load step and the first place in the teardown.
    position.loadStep = 4;
    position.viewUser = [](BaseController& c, const Num& id) { static_cast<PositionPopUpController&>(c).userId = id; };
    position.teardownOrder = 1;
    position.buttons = userDetailTabs::Buttons::Show;
    // Keeps the tab's copy of the profile current, also when the window loads the profile again
    // later.
    position.profileLoaded = [](BaseController& c, const myUserListModelClass::UserData& profile) {
        static_cast<PositionPopUpController&>(c).viewedUser.set(profile);
    };
    position.load = [](BaseController& c, const userDetailTabs::LoadArgs& args, userDetailTabs::Done done) {
        auto& tab = static_cast<PositionPopUpController&>(c);
        // Set again although viewUser has set it, so that the load asks for exactly the user the
        // loader was given.
        tab.userId = args.userId;
        // `done` is passed on rather than run here: the window shows its loading view until it is
        // called, so it belongs to the end of the request.
        tab.getPositionList(false, false, std::move(done));
    };
    position.pdf = [](BaseController& c) { static_cast<PositionPopUpController&>(c).onClickPDF(); };
    position.excel = [](BaseController& c) { static_cast<PositionPopUpController&>(c).onClickExcel(); };
    userDetailTabs::add(std::move(position));

    userDetailTabs::Tab share =
        userDetailTabs::tabOf<ShareDetailPopUpController, ShareDetailPopUpScreen>(ShareDetailPopUpController::tabLabel);
    share.loadStep = 13;
    share.viewUser = [](BaseController& c, const Num& id) { static_cast<ShareDetailPopUpController&>(c).userId = id; };
    share.registerOrder = 7;
    share.teardownOrder = 10;
    share.buttons = userDetailTabs::Buttons::Hide;
    // tabOf has set a filter callback; clearing it makes the button do nothing for this tab, in
    // line with the hidden buttons.
    share.filter = nullptr;
    share.load = [](BaseController& c, const userDetailTabs::LoadArgs& args, userDetailTabs::Done done) {
        auto& tab = static_cast<ShareDetailPopUpController&>(c);
        tab.userId = args.userId;
        tab.getUSerInfo(std::move(done));
    };
    userDetailTabs::add(std::move(share));

    // The rejection log loads at step 8 but is registered sixth and torn down ninth: the places of
    // one order say nothing about those of another.
    userDetailTabs::Tab rejection = userDetailTabs::tabOf<RejectionLogPopUpController, RejectionLogPopUpScreen>(
        RejectionLogPopUpController::tabLabel);
    rejection.loadStep = 8;
    rejection.viewUser = [](BaseController& c, const Num& id) {
        static_cast<RejectionLogPopUpController&>(c).userId = id;
    };
    rejection.registerOrder = 6;
    rejection.teardownOrder = 9;
    rejection.buttons = userDetailTabs::Buttons::Show;
    rejection.load = [](BaseController& c, const userDetailTabs::LoadArgs& args, userDetailTabs::Done done) {
        auto& tab = static_cast<RejectionLogPopUpController&>(c);
        tab.userId = args.userId;
        tab.rejectLogList(std::move(done));
    };
    rejection.pdf = [](BaseController& c) { static_cast<RejectionLogPopUpController&>(c).onClickPDF(); };
    rejection.excel = [](BaseController& c) { static_cast<RejectionLogPopUpController&>(c).onClickExcel(); };
    userDetailTabs::add(std::move(rejection));

    // The user list offers no exports and no filter, so both button callbacks stay empty and the
    // filter one is cleared.
    userDetailTabs::Tab users =
        userDetailTabs::tabOf<UserListPopUpController, UserListPopUpScreen>(UserListPopUpController::tabLabel);
    users.loadStep = 12;
    users.viewUser = [](BaseController& c, const Num& id) { static_cast<UserListPopUpController&>(c).userId = id; };
    users.registerOrder = 4;
    users.teardownOrder = 7;
    users.buttons = userDetailTabs::Buttons::Hide;
    users.filter = nullptr;
    users.load = [](BaseController& c, const userDetailTabs::LoadArgs& args, userDetailTabs::Done done) {
        auto& tab = static_cast<UserListPopUpController&>(c);
        tab.userId = args.userId;
        tab.getUserList(false, std::move(done));
    };
    userDetailTabs::add(std::move(users));

    // This tab has a step but no load callback: the loader has nothing to call for it, and
    // viewUser alone tells it the user.
    userDetailTabs::Tab shift =
        userDetailTabs::tabOf<ShiftMasterPopUpController, ShiftMasterPopUpScreen>(ShiftMasterPopUpController::tabLabel);
    shift.loadStep = 14;
    shift.viewUser = [](BaseController& c, const Num& id) { static_cast<ShiftMasterPopUpController&>(c).userId = id; };
    shift.registerOrder = 8;
    shift.teardownOrder = 11;
    shift.buttons = userDetailTabs::Buttons::Hide;
    shift.filter = nullptr;
    // Left out of the rebuild after a selection change, unlike the other tabs here, which keep the
    // default of true.
    shift.rebuildOnSelection = false;
    userDetailTabs::add(std::move(shift));

    userDetailTabs::Tab credit =
        userDetailTabs::tabOf<CreditPopUpController, CreditPopUpScreen>(CreditPopUpController::tabLabel);
    credit.loadStep = 7;
    credit.viewUser = [](BaseController& c, const Num& id) { static_cast<CreditPopUpController&>(c).userId = id; };
    credit.registerOrder = 5;
    credit.teardownOrder = 8;
    // Shown just when managesViewedUser says yes, so the answer depends on the signed-in user's
    // role and on the viewed user's parent.
    credit.buttons = userDetailTabs::Buttons::WhenManaged;
    credit.load = [](BaseController& c, const userDetailTabs::LoadArgs& args, userDetailTabs::Done done) {
        auto& tab = static_cast<CreditPopUpController&>(c);
        tab.userId = args.userId;
        // The history is not waited for; the profile is.
        tab.getCreditList();
        // `done` goes to this call alone. Handed to both requests it would run twice, and a load
        // must call it once.
        tab.getUSerInfo(std::move(done));
    };
    credit.pdf = [](BaseController& c) { static_cast<CreditPopUpController&>(c).onClickPDF(); };
    credit.excel = [](BaseController& c) { static_cast<CreditPopUpController&>(c).onClickExcel(); };
    userDetailTabs::add(std::move(credit));

    userDetailTabs::Tab brk = userDetailTabs::tabOf<BrkPopUpController, BrkPopUpScreen>(BrkPopUpController::tabLabel);
    brk.loadStep = 11;
    brk.viewUser = [](BaseController& c, const Num& id) { static_cast<BrkPopUpController&>(c).userId = id; };
    brk.registerOrder = 10;
    brk.teardownOrder = 6;
    brk.buttons = userDetailTabs::Buttons::Hide;
    brk.filter = nullptr;
    // Loads in two steps: the exchanges first, and from their callback the brokerage list. `done`
    // travels through both and runs at the end of whichever step is the last.
    brk.load = [](BaseController& c, const userDetailTabs::LoadArgs& args, userDetailTabs::Done done) {
        auto& tab = static_cast<BrkPopUpController&>(c);
        tab.userId = args.userId;
        QPointer<BrkPopUpController> owner(&tab);
        // The mode is noted before the first request, so that a switch made while it runs can be
        // seen in the callback.
        const int askedMode = tab.mode;
        // `mutable` lets the captured `done` be moved on to the second step; in a constant closure
        // std::move would copy it. The guarded pointer covers a controller removed while the
        // exchanges load.
        tab.getExchangeListUserWise(args.userId, [owner, askedMode, done = std::move(done)]() mutable {
            // After a mode switch the list is the user's to ask for (the symbol mode needs an exchange).
            if (!owner || owner->mode != askedMode) {
                // `done` has to run on this way out too, or the window would keep showing its
                // loading view for this tab.
                done();
                return;
            }
            owner->exchangeWiseBrkList(false, std::move(done));
        });
    };
    userDetailTabs::add(std::move(brk));

    // Group settings load once through the loader and have neither exports nor a filter panel.
    userDetailTabs::Tab group = userDetailTabs::tabOf<GroupSettingPopUpController, GroupSettingPopUpScreen>(
        GroupSettingPopUpController::tabLabel);
    group.loadStep = 9;
    group.viewUser = [](BaseController& c, const Num& id) { static_cast<GroupSettingPopUpController&>(c).userId = id; };
    group.registerOrder = 3;
    group.teardownOrder = 4;
    group.buttons = userDetailTabs::Buttons::Hide;
    group.filter = nullptr;
    group.load = [](BaseController& c, const userDetailTabs::LoadArgs& args, userDetailTabs::Done done) {
        auto& tab = static_cast<GroupSettingPopUpController&>(c);
        tab.userId = args.userId;
        tab.groupSettingList(std::move(done));
    };
    userDetailTabs::add(std::move(group));

    // No load callback here: the rows depend on a group, and the loader hands over just the user.
    // The exports are still set, because the title bar shows its buttons for this tab.
    userDetailTabs::Tab quantity = userDetailTabs::tabOf<QuantitySettingPopUpController, QuantitySettingPopUpScreen>(
        QuantitySettingPopUpController::tabLabel);
    quantity.loadStep = 10;
    quantity.viewUser = [](BaseController& c, const Num& id) {
        static_cast<QuantitySettingPopUpController&>(c).userId = id;
    };
    quantity.registerOrder = 9;
    quantity.teardownOrder = 5;
    quantity.buttons = userDetailTabs::Buttons::Show;
    quantity.pdf = [](BaseController& c) { static_cast<QuantitySettingPopUpController&>(c).onClickPDF(); };
    quantity.excel = [](BaseController& c) { static_cast<QuantitySettingPopUpController&>(c).onClickExcel(); };
    userDetailTabs::add(std::move(quantity));

    // No load callback here: the list needs a chosen exchange, so its first request comes from
    // View. The place 15 is the last load step, and 12 is the last in the teardown.
    userDetailTabs::Tab margin =
        userDetailTabs::tabOf<TradeMarginPopUpController, TradeMarginPopUpScreen>(TradeMarginPopUpController::tabLabel);
    margin.loadStep = 15;
    margin.viewUser = [](BaseController& c, const Num& id) {
        // userId is an Observable in this controller, not a plain Num as in the others, so it is
        // changed through set.
        static_cast<TradeMarginPopUpController&>(c).userId.set(id);
    };
    margin.registerOrder = 11;
    margin.teardownOrder = 12;
    margin.buttons = userDetailTabs::Buttons::Show;
    margin.pdf = [](BaseController& c) { static_cast<TradeMarginPopUpController&>(c).onClickPDF(); };
    margin.excel = [](BaseController& c) { static_cast<TradeMarginPopUpController&>(c).onClickExcel(); };
    userDetailTabs::add(std::move(margin));

    // Trades are registered first and torn down second, right after the positions.
    userDetailTabs::Tab trades =
        userDetailTabs::tabOf<TradeListPopUpController, TradeListPopUpScreen>(TradeListPopUpController::tabLabel);
    trades.loadStep = 5;
    trades.viewUser = [](BaseController& c, const Num& id) { static_cast<TradeListPopUpController&>(c).userId = id; };
    trades.registerOrder = 1;
    trades.teardownOrder = 2;
    trades.buttons = userDetailTabs::Buttons::Show;
    // No flag is set for this first load: it is neither a clear nor a filter nor a request for the
    // next page. `done` is handed to the list, which has to run it when the load ends.
    trades.load = [](BaseController& c, const userDetailTabs::LoadArgs& args, userDetailTabs::Done done) {
        auto& tab = static_cast<TradeListPopUpController&>(c);
        tab.userId = args.userId;
        tab.getTradeList(false, false, false, std::move(done));
    };
    trades.pdf = [](BaseController& c) { static_cast<TradeListPopUpController&>(c).onClickPDF(); };
    trades.excel = [](BaseController& c) { static_cast<TradeListPopUpController&>(c).onClickExcel(); };
    userDetailTabs::add(std::move(trades));

    // Pending orders follow the trades in each of the three orders: step 6 after 5, registration 2
    // after 1, teardown 3 after 2.
    userDetailTabs::Tab orders =
        userDetailTabs::tabOf<OrderListPopUpController, OrderListPopUpScreen>(OrderListPopUpController::tabLabel);
    orders.loadStep = 6;
    orders.viewUser = [](BaseController& c, const Num& id) { static_cast<OrderListPopUpController&>(c).userId = id; };
    orders.registerOrder = 2;
    orders.teardownOrder = 3;
    orders.buttons = userDetailTabs::Buttons::Show;
    orders.load = [](BaseController& c, const userDetailTabs::LoadArgs& args, userDetailTabs::Done done) {
        auto& tab = static_cast<OrderListPopUpController&>(c);
        tab.userId = args.userId;
        tab.getTradeList(false, false, false, std::move(done));
    };
    orders.pdf = [](BaseController& c) { static_cast<OrderListPopUpController&>(c).onClickPDF(); };
    orders.excel = [](BaseController& c) { static_cast<OrderListPopUpController&>(c).onClickExcel(); };
    userDetailTabs::add(std::move(orders));
}

}  // namespace userDetailWindows

void registerUserDetailWindows() {
    // The tabs go in first: a window opened through the opener set below finds its tabs in this
    // table.
    userDetailWindows::installTabs();
    using callKinds::Touch;
    using tradeEventTargets::Kind;
    // A hidden tab loads for events, after a gap and after an unknown outcome once it is shown, the query of
    // the rows shown (not the filter boxes as they stand), through its bound.
    dayFollowers::add<Kind::UserPendingOrders, OrderListPopUpController>(
        {.catchUp = [](OrderListPopUpController& c) { c.loadAgainForEvent(); },
         .outcomes = Touch::Orders,
         .outcomeReload = [](OrderListPopUpController& c) { c.loadAgainForEvent(); }});
    dayFollowers::add<Kind::UserTrades, TradeListPopUpController>(
        {.catchUp = [](TradeListPopUpController& c) { c.loadAgainForEvent(); },
         .outcomes = Touch::Orders,
         .outcomeReload = [](TradeListPopUpController& c) { c.loadAgainForEvent(); }});
    // Positions, trades and pending orders share one set-up because the outcome of an order can
    // change each of them. loadAgainForEvent also makes the window follow, which loadAgain alone
    // would not do.
    dayFollowers::add<Kind::UserPositions, PositionPopUpController>(
        {.catchUp = [](PositionPopUpController& c) { c.loadAgainForEvent(); },
         .outcomes = Touch::Orders,
         .outcomeReload = [](PositionPopUpController& c) { c.loadAgainForEvent(); }});
    // No event kind and no catch-up are given here: this log is loaded again after order outcomes
    // alone.
    dayFollowers::add<RejectionLogPopUpController>(
        {.outcomes = Touch::Orders, .outcomeReload = [](RejectionLogPopUpController& c) { c.reloadForEvent(); }});
    // The two flags are joined, so an outcome touching balances or users is enough to load the
    // window's user information again.
    dayFollowers::add<UserDetailsPopUpController>(
        {.outcomes = Touch::Balances | Touch::Users,
         .outcomeReload = [](UserDetailsPopUpController& c) { c.getUSerInfo(); }});
    dayFollowers::add<CreditPopUpController>(
        {.outcomes = Touch::Balances, .outcomeReload = [](CreditPopUpController& c) { c.reloadForEvent(); }});
    dayFollowers::add<BrkPopUpController>(
        {.outcomes = Touch::Brokerage, .outcomeReload = [](BrkPopUpController& c) { c.reloadForEvent(); }});
    // Its rows come with a group; before one was handed over there is nothing shown to load.
    dayFollowers::add<QuantitySettingPopUpController>(
        {.outcomes = Touch::Quantities, .outcomeReload = [](QuantitySettingPopUpController& c) {
             if (!c.groupId.isEmpty()) c.reloadForEvent();
         }});
    // Tied to margin outcomes, so a margin changed elsewhere in the program can reach this list as
    // well as one saved in the tab.
    dayFollowers::add<TradeMarginPopUpController>(
        {.outcomes = Touch::Margins, .outcomeReload = [](TradeMarginPopUpController& c) { c.reloadForEvent(); }});
    // The other per-user openers stay as their areas installed them.
    popUpFunctions::UserWindowOpeners openers = popUpFunctions::setUserWindowOpeners({});
    // Just this one opener is replaced. Calls arriving here pass no `shown` callback, so nothing
    // is told when the window is up.
    openers.userDetails = [](const popUpFunctions::UserDetailsArgs& args) { userDetailWindows::open(args); };
    // Taking the set out left an empty one installed, so the whole set has to go back; without
    // this line the other openers would be lost.
    popUpFunctions::setUserWindowOpeners(std::move(openers));
}
