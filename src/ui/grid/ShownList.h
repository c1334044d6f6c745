#pragma once

#include <optional>
#include <utility>

// What the list on screen was asked with, beside what the load out was asked with. A load notes its
// query as it goes out; the list shown takes it only when that load's rows come, so a failed or
// superseded load leaves the rows on screen with their own query (the filter events are judged
// against, the marks, the dates of the next pages, the user an action acts for).
template <class Query>
class ShownList {
public:
    // A load goes out with `query`.
    void ask(Query query) {
        asked_ = std::move(query);
        shownAgain_ = false;
    }
    // The list shown goes out again (a reload after an action or for events); before any list came,
    // an empty query.
    void askShownAgain() {
        asked_ = shownOrEmpty();
        shownAgain_ = true;
    }
    // The rows of the load out came: its query is the list shown's.
    const Query& landed() {
        shown_ = asked_;
        return *shown_;
    }

    const Query& asked() const { return asked_; }
    // The load out asks the list shown again.
    bool asksShownAgain() const { return shownAgain_; }
    // None before a list came.
    const std::optional<Query>& shown() const { return shown_; }
    Query shownOrEmpty() const { return shown_.value_or(Query{}); }

private:
    Query asked_{};
    std::optional<Query> shown_;
    bool shownAgain_ = false;
};
