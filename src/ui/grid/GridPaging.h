#pragma once

#include <cstdint>
#include <functional>
#include <optional>

class QObject;

// The paging rules every list shares. Each load gets a ticket; a reply is applied only when its
// ticket is of the current load generation, which View, Clear, Apply, a tab switch or a new
// type-ahead text raise. The next page is asked for when totalPage is above 1, the page is below
// totalPage and no load runs; a failed next page steps the counter back, so the next scroll asks
// for it again.
class GridPaging {
public:
    struct Ticket {
        std::uint64_t generation = 0;
        std::int64_t page = 1;
        bool isFromPaging = false;
        bool keepsPages = false;
    };

    std::int64_t currentPage() const { return currentPage_; }
    std::int64_t totalPage() const { return totalPage_; }
    std::int64_t totalCount() const { return totalCount_; }
    // A load of the current generation runs.
    bool isPageLoading() const { return loading_; }
    std::uint64_t generation() const { return generation_; }

    // Page 1 of a new generation; a reply for any earlier ticket is ignored from now on.
    Ticket restart();
    // The same for page 1 of the list shown, whose rows go over the rows of its first page: once it
    // came, the counter stays on the pages shown while the list still has more than one.
    Ticket refresh();
    // The next page, when the rules allow one now.
    std::optional<Ticket> next();
    bool isCurrent(const Ticket& ticket) const { return ticket.generation == generation_; }
    // Ends the current load of `ticket`; false (and nothing changes) for a superseded ticket. A reply
    // keeps its paging numbers; a failed next page gives its page back, and a failed page 1 leaves
    // the counter on the pages still shown.
    bool finish(const Ticket& ticket, bool succeeded, std::optional<std::int64_t> totalPage = std::nullopt,
                std::optional<std::int64_t> totalCount = std::nullopt);
    // Ends the load still running, if any, without starting one: a reply for any earlier ticket is
    // ignored from now on, and the counter goes back to the pages shown.
    void stop();

private:
    std::uint64_t generation_ = 0;
    std::int64_t currentPage_ = 1;
    std::int64_t totalPage_ = 0;
    std::int64_t totalCount_ = 0;
    bool loading_ = false;
    bool ticketIsFirst_ = false;
    std::int64_t pagesShown_ = 1;  // the pages the rows on screen came from, while page 1 loads
};

namespace gridPaging {

// Runs `work` on a worker thread, then `done` on the thread of `context`, unless `context` is gone
// by then (`done` is then dropped without running).
void offUiThread(QObject* context, std::function<void()> work, std::function<void()> done);

}  // namespace gridPaging
