#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/ListsOnScreen.h"

namespace list_on_screen_test {

using namespace lists_on_screen;

class ListOnScreenTest : public ListsOnScreen {};

// A View that fails leaves the list as it was: its rows, their count, their filtered mark (which live
// events follow) and their next page, all of the query shown.
TEST_F(ListOnScreenTest, AFailedViewLeavesTheListOfTheQueryShown) {
    signIn(user);
    ASSERT_TRUE(channel->start(server()));
    for (const ListKind& kind : losLists()) {
        SCOPED_TRACE(kind.name);
        list = kind.make();
        const bool events = !list->event(0).is_null();
        open({1, 2, 3}, 3, 9);
        Ids shown = {1, 2, 3};
        if (list->pages()) {
            queue(reply({4, 5, 6}, 3, 9));
            nextPage();
            shown = losRange(1, 6);
        }

        // A filtered View fails.
        list->setFilter(true);
        queueFailure();
        view();
        EXPECT_EQ(list->ids(), shown) << "the rows shown stay";
        if (list->recordCount() >= 0) {
            EXPECT_EQ(list->recordCount(), 9);
        }
        EXPECT_FALSE(list->isFilterApplied());
        if (events) {
            push(10);
            shown.insert(shown.begin(), 10);
            EXPECT_EQ(list->ids(), shown) << "an unfiltered list takes a new record";
        }
        if (list->pages()) {
            queue(reply({7, 8, 9}, 3, 9));
            nextPage();
            shown = losJoin(shown, {7, 8, 9});
            EXPECT_EQ(list->ids(), shown) << "page 3 of the list shown, after its rows";
        }

        // The filtered View goes through (its filter chosen again: the boxes went back to the list
        // shown); then an unfiltered one fails.
        list->setFilter(true);
        queue(reply({11, 12}, 2, 4));
        view();
        EXPECT_EQ(list->ids(), (Ids{11, 12}));
        EXPECT_EQ(list->isFilterApplied(), list->marks());
        list->setFilter(false);
        queueFailure();
        view();
        shown = {11, 12};
        EXPECT_EQ(list->ids(), shown);
        EXPECT_EQ(list->isFilterApplied(), list->marks());
        if (events) {
            push(13);
            if (list->joinsUnderItsFilter()) shown.insert(shown.begin(), 13);
            EXPECT_EQ(list->ids(), shown) << "a filtered list takes a new record of its filter";
        }
        list.reset();
    }
}

// Every way a new list starts (View, Apply, Clear, the reload after an action), failing, leaves the
// list of the query shown: its rows, their count, its filtered mark and, in Net Position, the user
// whose rows they are. Clear empties the filter boxes at once. Succeeding, it shows only its own
// rows; a reload after an action asks the query shown again, not the filter boxes as they stand.
TEST_F(ListOnScreenTest, AFailedLoadOfAnyKindLeavesTheListOfTheQueryShown) {
    signIn("admin1");
    struct Way {
        std::string name;
        std::function<void(const Ids& shown)> start;  // starts the load
        const char* action = nullptr;                 // the action's request, when the load follows one
        bool reload = false;                          // a reload after an action
    };
    for (const ListKind& kind : losLists()) {
        list = kind.make();
        std::vector<Way> ways = {
            {"View",
             [&](const Ids&) {
                 list->setFilter(false);
                 list->view();
             }},
        };
        // A Clear that asks for nothing is no load.
        if (list->clearLoads()) {
            ways.push_back({"Clear", [&](const Ids&) {
                                list->clear();
                                EXPECT_FALSE(list->filterSet()) << "Clear empties the filter boxes at once";
                            }});
        }
        const std::vector<List::Action> actions = list->actions();
        for (std::size_t i = 0; i < actions.size(); ++i) {
            ways.push_back({std::string("the reload after ") + actions[i].name,
                            [&, i](const Ids& shown) {
                                // A filter chosen without View waits for the next View.
                                list->setFilter(false);
                                if (shown.empty()) {
                                    ADD_FAILURE() << "no row to act on";
                                    return;
                                }
                                list->actions()[i].run(shown);
                            },
                            actions[i].path, true});
        }
        list.reset();
        for (const Way& way : ways) {
            SCOPED_TRACE(std::string(kind.name) + ", " + way.name);
            list = kind.make();
            auto* positions = dynamic_cast<NetPosition*>(list.get());
            open({1, 2, 3}, 3, 9);
            list->setFilter(true);
            queue(reply({11, 12}, 2, 4));
            view();
            ASSERT_EQ(list->ids(), (Ids{11, 12}));
            ASSERT_EQ(list->isFilterApplied(), list->marks());
            if (positions) {
                ASSERT_EQ(positions->actingUser(), NetPosition::client);
                ASSERT_TRUE(positions->checkBoxesShown());
            }
            const auto sent = [&](const char* path) { return server().requests(QString("/api/v1/") + path).size(); };
            // Runs `way` to its end; the body of the list request it made.
            const auto load = [&]() -> Js {
                const std::size_t before = sent(list->path());
                const std::size_t actionsBefore = way.action ? sent(way.action) : 0;
                if (way.action) {
                    server().queue({{"method", "POST"},
                                    {"path", std::string("/api/v1/") + way.action},
                                    {"status", 200},
                                    {"body", {{"statusCode", 200}, {"meta", {{"message", "done"}}}}}});
                }
                way.start(list->ids());
                // Replies queued and not asked for would answer the next case.
                if (!waitUntil([&] { return sent(list->path()) == before + 1; })) {
                    ADD_FAILURE() << "the list does not load again";
                    return nullptr;
                }
                EXPECT_TRUE(settled());
                if (way.action) {
                    EXPECT_EQ(sent(way.action), actionsBefore + 1);
                    const Js request = server().requests(QString("/api/v1/") + way.action).back();
                    if (positions) {
                        EXPECT_EQ(Js::parse(request["body"].get<std::string>())["userId"], NetPosition::client)
                            << "it acts for the user whose rows are shown";
                    }
                }
                const Js request = server().requests(QString("/api/v1/") + list->path()).back();
                return Js::parse(request["body"].get<std::string>());
            };

            queueFailure();
            Js asked = load();
            if (asked.is_null()) return;
            if (way.reload) {
                EXPECT_TRUE(list->asksFilter(asked)) << "the reload asks the query shown: " << asked.dump();
            }
            EXPECT_EQ(list->ids(), (Ids{11, 12})) << "the rows shown stay";
            if (list->recordCount() >= 0) {
                EXPECT_EQ(list->recordCount(), 4);
            }
            EXPECT_EQ(list->isFilterApplied(), list->marks()) << "the mark is the list shown's";
            if (positions) {
                EXPECT_EQ(positions->actingUser(), NetPosition::client);
                EXPECT_TRUE(positions->checkBoxesShown());
            }
            if (list->pages()) {
                queue(reply({13, 14}, 2, 4));
                nextPage();
                const Js page = server().requests(QString("/api/v1/") + list->path()).back();
                EXPECT_TRUE(list->asksFilter(Js::parse(page["body"].get<std::string>())));
                EXPECT_EQ(list->ids(), (Ids{11, 12, 13, 14})) << "page 2 of the list shown, after its rows";
            }

            queue(reply({21, 22}, 1, 2));
            asked = load();
            if (asked.is_null()) return;
            EXPECT_EQ(list->asksFilter(asked), way.reload) << asked.dump();
            EXPECT_EQ(list->ids(), (Ids{21, 22}));
            if (list->recordCount() >= 0) {
                EXPECT_EQ(list->recordCount(), 2);
            }
            EXPECT_EQ(list->isFilterApplied(), list->marks() && way.reload);
            if (positions) {
                if (way.reload) {
                    EXPECT_EQ(positions->actingUser(), NetPosition::client);
                } else {
                    EXPECT_EQ(positions->actingUser(), std::nullopt);
                }
                EXPECT_EQ(positions->checkBoxesShown(), way.reload);
            }
            list.reset();
        }
    }
}

// An action that ends while a View is out reloads the list the View asked for, not the one it will
// replace: the View's filter is not lost, and the list that comes is marked as filtered.
TEST_F(ListOnScreenTest, AReloadAfterAnActionDuringAViewAsksTheViewsQuery) {
    signIn("admin1");
    const auto sent = [&](const char* path) { return server().requests(QString("/api/v1/") + path).size(); };
    for (const ListKind& kind : losLists()) {
        list = kind.make();
        const std::size_t actionCount = list->actions().size();
        list.reset();
        for (std::size_t i = 0; i < actionCount; ++i) {
            list = kind.make();
            const List::Action action = list->actions()[i];
            SCOPED_TRACE(std::string(kind.name) + ", " + action.name);
            auto* positions = dynamic_cast<NetPosition*>(list.get());
            open({1, 2, 3}, 3, 9);
            const std::size_t before = sent(list->path());

            list->setFilter(true);
            queue(reply({11, 12}, 1, 2), held);
            list->view();
            ASSERT_TRUE(waitUntil([&] { return sent(list->path()) == before + 1; }));
            queue(reply({21, 22}, 1, 2));
            if (action.path) {
                server().queue({{"method", "POST"},
                                {"path", std::string("/api/v1/") + action.path},
                                {"status", 200},
                                {"body", {{"statusCode", 200}, {"meta", {{"message", "done"}}}}}});
            }
            const std::size_t toastsBefore = toasts.shown.size();
            action.run(list->ids());
            if (action.path) {
                ASSERT_TRUE(waitUntil([&] { return toasts.shown.size() > toastsBefore; })) << "the action's reply";
                EXPECT_EQ(toasts.shown.back().kind, ToastKind::Success);
            }
            server().release(QString::fromLatin1(held));
            ASSERT_TRUE(waitUntil([&] { return sent(list->path()) == before + 2; })) << "the reload";
            ASSERT_TRUE(settled());
            const Js asked =
                Js::parse(server().requests(QString("/api/v1/") + list->path()).back()["body"].get<std::string>());
            EXPECT_TRUE(list->asksFilter(asked)) << asked.dump();
            EXPECT_EQ(list->ids(), (Ids{21, 22}));
            EXPECT_EQ(list->isFilterApplied(), list->marks());
            if (positions) {
                EXPECT_EQ(positions->actingUser(), NetPosition::client);
            }
            list.reset();
        }
    }
}

// Events and pages come over two connections, in either order: the list shows each record once, where
// the list's rules put it (a new pending order at the top; a trade or a position the list holds stays
// where it is).
TEST_F(ListOnScreenTest, EachRecordShowsOnceWhicheverOfItsEventAndItsPageCameFirst) {
    signIn(user);
    ASSERT_TRUE(channel->start(server()));
    struct Step {
        enum What { Page, Event, ViewHoldingEvent } what;
        Ids ids;                 // the page's rows
        std::int64_t event = 0;  // the event's record
    };
    const auto page = [](Ids ids) { return Step{Step::Page, std::move(ids), 0}; };
    const auto event = [](std::int64_t id) { return Step{Step::Event, {}, id}; };
    // A View whose page 1 comes after the event.
    const auto viewAfter = [](std::int64_t id, Ids ids) { return Step{Step::ViewHoldingEvent, std::move(ids), id}; };
    struct Case {
        const char* name;
        std::function<std::unique_ptr<List>()> make;
        std::vector<Step> steps;  // after page 1 of {1, 2, 3}
        Ids after;
    };
    const auto pending = [] { return std::make_unique<PendingOrders>(); };
    const auto trades = [] { return std::make_unique<Trades>(); };
    const auto positions = [] { return std::make_unique<NetPosition>(); };
    const std::vector<Case> cases = {
        {"a pending order placed after page 1 brought it", pending, {event(2)}, {2, 1, 3}},
        {"a pending order placed after page 2 brought it", pending, {page({4, 5}), event(5)}, {5, 1, 2, 3, 4}},
        {"a pending order placed before page 2 brings it", pending, {event(5), page({4, 5})}, {5, 1, 2, 3, 4}},
        {"a pending order placed while a View loads, the View bringing it",
         pending,
         {viewAfter(5, {1, 2, 5})},
         {5, 1, 2}},
        {"a pending order placed before a View is asked for that brings it",
         pending,
         {event(5), viewAfter(0, {1, 2, 5})},
         {1, 2, 5}},
        {"a pending order placed twice", pending, {event(5), event(5)}, {5, 1, 2, 3}},
        {"a trade executed after page 2 brought it", trades, {page({4, 5}), event(5)}, {1, 2, 3, 4, 5}},
        {"a trade executed before page 2 brings it", trades, {event(5), page({4, 5})}, {5, 1, 2, 3, 4}},
        {"a trade executed while a View loads, the View bringing it", trades, {viewAfter(5, {1, 2, 5})}, {1, 2, 5}},
        {"a position changed after the list brought it", positions, {event(2)}, {1, 2, 3}},
        {"a position changed while an Apply loads, the Apply bringing it",
         positions,
         {viewAfter(2, {1, 2, 3})},
         {1, 2, 3}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        list = k.make();
        open({1, 2, 3}, 2, 5);
        for (const Step& step : k.steps) {
            switch (step.what) {
                case Step::Page:
                    queue(reply(step.ids, 2, 5));
                    nextPage();
                    break;
                case Step::Event:
                    push(step.event);
                    break;
                case Step::ViewHoldingEvent:
                    queue(reply(step.ids, 1, 3), held);
                    list->view();
                    if (step.event) push(step.event);
                    ASSERT_FALSE(list->settled()) << "the event came while the list loaded";
                    server().release(QString::fromLatin1(held));
                    ASSERT_TRUE(settled());
                    break;
            }
            ASSERT_FALSE(HasFatalFailure());
        }
        EXPECT_EQ(list->ids(), k.after);
        list.reset();
    }
}

}  // namespace list_on_screen_test
