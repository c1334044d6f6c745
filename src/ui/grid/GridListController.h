#pragma once

#include <QSet>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/BaseController.h"
#include "core/EventReloads.h"
#include "core/Toasts.h"
#include "core/UnaskedLoads.h"
#include "model/Num.h"
#include "model/Observable.h"
#include "ui/grid/FilterBoxes.h"
#include "ui/grid/GridPaging.h"
#include "ui/grid/GridRowModel.h"

// One page of a list as the screen's request gives it.
template <class Row>
struct ListPage {
    std::vector<Row> rows;
    std::optional<std::int64_t> totalPage;
    std::optional<std::int64_t> totalCount;
};

// What one page request ends with: the page, or a failure and what it says (empty: the usual words).
// A request that asked nothing (no record chosen to ask for) fails saying nothing. It reads as the page
// it may hold, so a screen can mend a page it was given without losing what a failure says.
template <class Row>
struct PageOutcome {
    PageOutcome(std::nullopt_t) {}
    PageOutcome(std::optional<ListPage<Row>> loaded) : page(std::move(loaded)) {}
    PageOutcome(ListPage<Row> loaded) : page(std::move(loaded)) {}
    static PageOutcome failed(QString message) {
        PageOutcome outcome(std::nullopt);
        outcome.failure = std::move(message);
        return outcome;
    }
    // A reply (or none) that brought no page: in the words of the server's refusal, when it had some.
    template <class Reply>
    static PageOutcome refusal(const std::optional<Reply>& reply) {
        return failed(listLoads::refusalText(reply));
    }
    static PageOutcome askedNothing() {
        PageOutcome outcome(std::nullopt);
        outcome.silent = true;
        return outcome;
    }

    explicit operator bool() const { return page.has_value(); }
    ListPage<Row>* operator->() { return &*page; }
    const ListPage<Row>* operator->() const { return &*page; }
    // No page after all (one that cannot be shown), saying what the reply said.
    void reset() { page.reset(); }

    std::optional<ListPage<Row>> page;
    QString failure;
    bool silent = false;
};

namespace listPages {

inline std::optional<std::int64_t> count(const std::optional<std::int64_t>& n) { return n; }
inline std::optional<std::int64_t> count(const std::optional<Num>& n) {
    return n ? std::optional<std::int64_t>(n->toInt()) : std::nullopt;
}

// A list that comes whole in one reply: its only page, counting its rows.
template <class Row>
ListPage<Row> whole(std::vector<Row> rows) {
    ListPage<Row> page;
    page.totalCount = static_cast<std::int64_t>(rows.size());
    page.rows = std::move(rows);
    page.totalPage = 1;
    return page;
}

// The page of a list reply (envelope::ListReply with paging metadata): a failure when no reply came or
// its statusCode is not 200, in the words of the server's refusal when it had some.
template <class Reply>
auto fromReply(std::optional<Reply> reply) -> PageOutcome<typename decltype(Reply::data)::value_type> {
    using Row = typename decltype(Reply::data)::value_type;
    if (!reply || !reply->isSuccess()) return PageOutcome<Row>::refusal(reply);
    ListPage<Row> page;
    page.rows = std::move(reply->data);
    if (reply->meta) {
        page.totalPage = count(reply->meta->totalPage);
        page.totalCount = count(reply->meta->totalCount);
    }
    return page;
}

}  // namespace listPages

// The controller of a list screen: its rows (the grid's data source), the paging rules and the
// selection by record id. A screen derives from it, names its column set and row id, and gives the
// request of a new list in listRequest; the grid frame (commonWidgets::customGridTable) does the rest.
//
//   class UserListController : public GridListController<UserData, qint64> { ...
//       PageRequest listRequest() override {
//           return [this, search = searchText()](std::int64_t page, PageDone done) {
//               service.getChildUserListCall("", page, roleId, status, search, this,
//                   [done](auto reply) { done(listPages::fromReply(std::move(reply))); });
//           };
//       }
//   };
template <class Row, class Key>
class GridListController : public BaseController {
public:
    using Rows = GridRowModel<Row, Key>;
    using Page = ListPage<Row>;
    using Outcome = PageOutcome<Row>;
    using PageDone = std::function<void(Outcome)>;
    // Asks for one page of a list (with the screen as the call's context); `done` gets the page, or
    // the failure.
    using PageRequest = std::function<void(std::int64_t page, PageDone done)>;

    GridListController(GridColumnSet<Row> columns, typename Rows::KeyOf keyOf, QObject* parent = nullptr)
        : BaseController(parent), rows(std::move(columns), std::move(keyOf)) {
        rows.setLoadMoreHandler([this](std::function<void()> finished) { loadMore(std::move(finished)); });
        filterBoxes.addText([this] { return userSearchController; });
    }

    // A new list of this many rows or more is indexed off the UI thread before it is shown.
    static constexpr std::size_t largeListRows = 4096;

    // The grid's data source.
    Rows rows;
    GridPaging paging;
    // The server's count of the whole list, for the record-count strip.
    Observable<std::int64_t> totalRecord{0};

    // View, Clear, Apply, a tab switch: page 1 with the current filters, in a new load generation, so
    // a reply to any earlier load is ignored. The rows shown stay until the new page arrives, and
    // stay on a failure, which says so and puts each filter box the trader left as this load took it
    // back to the query of those rows. `busy` (isLoading when none is given) is raised until this load
    // ends, on every outcome; a load superseded by a newer one ends at once, busy state and all.
    void reload(Observable<bool>* busy = nullptr) { startLoad(paging.restart(), busy ? busy : &isLoading, {}); }

    // The reload after an action: page 1 again of the query of the list shown (of the list being asked
    // for, when one is out), whatever the filter boxes hold now, in a new load generation; the rows
    // shown stay until it comes. Before any list came, the filter boxes' query.
    void reloadShown(Observable<bool>* busy = nullptr) {
        startLoad(paging.restart(), busy ? busy : &isLoading, {}, true);
    }

    // An event this list cannot follow row by row: page 1 again of the query of the list shown, at
    // most once per EventReloads::spanMs and never superseding a load that is out. Nobody asked for
    // it, so it raises no busy state and keeps what the trader sees: its rows go over the rows of
    // page 1 (the rows of later pages stay, and so does their counter), the grid keeps its place and
    // the screen carries over what it keeps by record id.
    void reloadForEvent() { eventReloads_.ask(); }
    EventReloads& eventReloads() { return eventReloads_; }
    // The rows as the program's own write left them (a cancel's removal, a switch's new value): `edit` is
    // made now and once more on the rows of each load out now, asked before the write's reply, when they
    // land (after what the screen makes again of events). A load asked after the reply holds the
    // server's truth.
    void editByWrite(const std::function<void()>& edit) {
        for (const std::shared_ptr<Pending>& load : pending_) load->writeEdits.push_back(edit);
        edit();
    }
    // Whether the rows shown are of the day: marked while a load the trader did not ask for failed.
    const unaskedLoads::ListFreshness& freshness() const { return freshness_; }

    // The grid reached its end: the next page when the paging rules allow one. `finished` runs once
    // the step ends, whatever its outcome.
    void loadMore(std::function<void()> finished = {}) {
        const std::optional<GridPaging::Ticket> ticket = paging.next();
        if (!ticket) {
            if (finished) finished();
            return;
        }
        startLoad(*ticket, nullptr, std::move(finished));
    }

    // Ends every load still out without starting one (a Clear that asks for nothing): their replies
    // are dropped and their busy states and load-more steps end now.
    void endLoads() {
        paging.stop();
        std::vector<std::shared_ptr<Pending>> old = std::move(pending_);
        pending_.clear();
        for (const std::shared_ptr<Pending>& load : old) end(*load, nullptr);
        eventReloads_.loadEnded();
    }

    // The screen emptied its rows without asking for a list (a mode switch, a Clear that asks for
    // nothing): the filter boxes as they stand name what is shown, should a later list fail.
    void listEmptied() { shownBoxes_ = filterBoxes.take(); }

    // Runs `action` on the selected record, found by its id now; when no row holds it any more (or
    // none was selected), shows `pleaseSelect` as a warning toast instead.
    bool withSelected(const QString& pleaseSelect, const std::function<void(Row&)>& action) {
        Row* row = rows.selectedRow();
        if (!row) {
            utilities::showWarningToast(pleaseSelect);
            return false;
        }
        action(*row);
        return true;
    }

protected:
    // The screen's filter boxes and choices (the user type-ahead's text is one already): a derived
    // screen adds its own.
    FilterBoxes filterBoxes;

    // The request of a new list, holding the screen's filters as they stand now. Every page of that
    // list goes through it, so one list never mixes two queries: a filter changed after page 1 waits
    // for the next list, and a new list that fails leaves the one shown paging as it did.
    virtual PageRequest listRequest() = 0;
    // The page of `ticket` is in: rows [firstRow, rows.rowCount()) are new.
    virtual void pageLoaded(const GridPaging::Ticket& ticket, int firstRow) {
        (void)ticket;
        (void)firstRow;
    }
    // The load of `ticket` failed; the rows shown stay.
    virtual void pageFailed(const GridPaging::Ticket& ticket) { (void)ticket; }
    // A new list (page 1 of a new load generation) is about to be asked for; its reply or failure
    // comes to pageLoaded or pageFailed unless a newer list is asked for first.
    virtual void listRequested() {}
    // reloadShown asks the query of the list shown again (not one still out, nor the filter boxes'):
    // what the screen marks a list with goes with it.
    virtual void shownListAskedAgain() {}
    // A next page is in, its rows not yet shown: a screen leaves out here what it must not show twice.
    virtual void trimNextPage(std::vector<Row>& pageRows) { (void)pageRows; }
    // A new list is in, its rows not yet shown (the rows of the list before are still held): a screen
    // carries over here what it keeps by record id. A row's id must not change.
    virtual void newListArriving(std::vector<Row>& pageRows) { (void)pageRows; }

    // What a screen derives from a new list (page 1 of a load) by reading its rows alone, such as an
    // index of its own; made with the rows' index, off the UI thread for a large list. While
    // pageLoaded runs for that list, listDigest() holds it (null for an appended page or when the
    // screen has no digester).
    using Digest = std::shared_ptr<const void>;
    using Digester = std::function<Digest(const std::vector<Row>&)>;
    virtual Digester listDigester() const { return {}; }
    const Digest& listDigest() const { return digest_; }

private:
    // A load of the current generation that has not ended yet.
    struct Pending {
        GridPaging::Ticket ticket;
        Observable<bool>* busy = nullptr;
        std::function<void()> finished;
        PageRequest request;
        // What the filter boxes held when its query was taken from them; none for the query shown.
        std::optional<FilterBoxes::Held> boxes;
        // Its page 1 goes over the rows shown (refreshShown).
        bool merges = false;
        // Started by the program itself, not by the trader.
        bool unasked = false;
        // What writes replied while it was out did to the rows (editByWrite).
        std::vector<std::function<void()>> writeEdits;
    };

    // The event's reload: page 1 of the query shown, merged over the rows shown.
    void refreshShown() { startLoad(paging.refresh(), nullptr, {}, true); }

    void startLoad(GridPaging::Ticket ticket, Observable<bool>* busy, std::function<void()> finished,
                   bool shownQuery = false) {
        // A next page is of the list shown (the paging rules ask for one only after its page 1 came).
        PageRequest request = shownRequest_;
        std::optional<FilterBoxes::Held> boxes;
        if (!ticket.isFromPaging) {
            PageRequest asked;
            bool askedIsShown = false;
            if (shownQuery) {
                // The newest list asked for is the one about to be shown.
                const auto newest = std::find_if(pending_.rbegin(), pending_.rend(),
                                                 [](const auto& load) { return !load->ticket.isFromPaging; });
                askedIsShown = newest == pending_.rend();
                asked = askedIsShown ? shownRequest_ : (*newest)->request;
                if (!askedIsShown) boxes = (*newest)->boxes;
            }
            // A new generation supersedes every load still running: their busy states and load-more
            // steps end now, and their replies will be ignored.
            for (const std::shared_ptr<Pending>& old : pending_) end(*old, busy);
            pending_.clear();
            listRequested();
            if (!asked) {
                boxes = filterBoxes.take();
                request = listRequest();
            } else {
                if (askedIsShown) shownListAskedAgain();
                request = std::move(asked);
            }
        }
        auto load = std::make_shared<Pending>(Pending{ticket, busy, std::move(finished), request, std::move(boxes),
                                                      ticket.keepsPages, unaskedLoads::isUnasked()});
        pending_.push_back(load);
        if (busy) busy->set(true);
        request(ticket.page, [this, load](Outcome outcome) {
            if (std::find(pending_.begin(), pending_.end(), load) == pending_.end()) return;
            std::optional<Page>& page = outcome.page;
            if (!page || load->ticket.isFromPaging || page->rows.size() < largeListRows) {
                land(load, std::move(outcome), nullptr);
                return;
            }
            // Still pending meanwhile: a newer load drops it as it would drop its reply.
            auto made = std::make_shared<Prepared>(Prepared{std::move(*page), {}, {}});
            gridPaging::offUiThread(
                this,
                [made, keyOf = rows.keyOf(), digester = listDigester()] {
                    made->index = Rows::indexOf(made->page.rows, keyOf);
                    if (digester) made->digest = digester(made->page.rows);
                },
                [this, load, made] {
                    if (std::find(pending_.begin(), pending_.end(), load) == pending_.end()) return;
                    land(load, Outcome(std::move(made->page)), made.get());
                });
        });
    }

    // A new list with what was made of it off the UI thread.
    struct Prepared {
        Page page;
        typename Rows::Index index;
        Digest digest;
    };

    // Applies the outcome of a pending load; `prepared`: the index and digest of page's rows, made.
    void land(const std::shared_ptr<Pending>& load, Outcome outcome, Prepared* prepared) {
        std::optional<Page>& page = outcome.page;
        const auto at = std::find(pending_.begin(), pending_.end(), load);
        if (at == pending_.end()) return;
        pending_.erase(at);
        const GridPaging::Ticket& loaded = load->ticket;
        paging.finish(loaded, page.has_value(), page ? page->totalPage : std::nullopt,
                      page ? page->totalCount : std::nullopt);
        if (page) {
            if (!loaded.isFromPaging) {
                shownRequest_ = std::move(load->request);
                if (load->boxes) shownBoxes_ = std::move(load->boxes);
                freshness_.landed();
            }
            const int firstRow = loaded.isFromPaging ? rows.rowCount() : 0;
            if (loaded.isFromPaging) {
                trimNextPage(page->rows);
                rows.appendRows(std::move(page->rows));
            } else {
                std::vector<Row> kept;
                if (load->merges) kept = laterPagesKept(page->rows);
                newListArriving(page->rows);
                std::optional<typename Rows::Index> index;
                if (prepared) {
                    index = std::move(prepared->index);
                    // Made of page 1 alone: with rows kept after it the screen reads the rows shown.
                    if (kept.empty()) digest_ = std::move(prepared->digest);
                } else if (const Digester digester = listDigester(); digester && kept.empty()) {
                    digest_ = digester(page->rows);
                }
                if (kept.empty())
                    show(std::move(page->rows), std::move(index), load->merges);
                else
                    rows.refreshRowsKeeping(std::move(page->rows), std::move(index), std::move(kept));
            }
            totalRecord.set(paging.totalCount());
            pageLoaded(loaded, firstRow);
            digest_ = nullptr;
            for (const std::function<void()>& edit : load->writeEdits) edit();
        } else {
            // The boxes the trader left as this list took them name the rows shown again (before any list
            // came there is none to name).
            if (!loaded.isFromPaging && load->boxes && shownBoxes_ && !outcome.silent)
                filterBoxes.show(*shownBoxes_, *load->boxes);
            pageFailed(loaded);
            if (outcome.silent) {
            } else if (load->unasked) {
                freshness_.failedUnasked();
            } else {
                listLoads::sayFailed(outcome.failure);
            }
        }
        end(*load, nullptr);
        update();
        eventReloads_.loadEnded();
    }

    // Page 1 of the list shown came again while later pages are shown (the counter stayed on them):
    // its rows go in place of the rows shown down to the last of its records they held, and the rows
    // after that one stay, given back here; a row above it that page 1 no longer brings has left the
    // list. Kept apart from page 1, which a long day's list fills to the row: added to it, they would
    // move the whole page to a buffer twice its size while the list it replaces is still held.
    std::vector<Row> laterPagesKept(const std::vector<Row>& page) const {
        if (paging.currentPage() <= 1) return {};
        const typename Rows::KeyOf& keyOf = rows.keyOf();
        QSet<Key> brought;
        int last = -1;
        for (const Row& row : page) {
            const std::optional<Key> key = keyOf(row);
            if (!key) continue;
            brought.insert(*key);
            last = std::max(last, rows.rowOf(*key));
        }
        std::vector<Row> kept;
        for (int at = last + 1; at < rows.rowCount(); ++at) {
            const Row& row = *rows.rowAt(at);
            const std::optional<Key> key = keyOf(row);
            if (!key || !brought.contains(*key)) kept.push_back(row);
        }
        return kept;
    }

    // A new list, or the list shown again (`keepsView`) as an event's reload brings it.
    void show(std::vector<Row> list, std::optional<typename Rows::Index> index, bool keepsView) {
        if (index && keepsView) {
            rows.refreshRows(std::move(list), std::move(*index));
        } else if (index) {
            rows.setRows(std::move(list), std::move(*index));
        } else if (keepsView) {
            rows.refreshRows(std::move(list));
        } else {
            rows.setRows(std::move(list));
        }
    }

    // Ends a load's busy state (unless `keep`, which the next load raises again) and its step.
    static void end(Pending& load, Observable<bool>* keep) {
        if (load.busy && load.busy != keep) load.busy->set(false);
        load.busy = nullptr;
        if (load.finished) {
            const std::function<void()> finished = std::move(load.finished);
            load.finished = nullptr;
            finished();
        }
    }

    std::vector<std::shared_ptr<Pending>> pending_;
    unaskedLoads::ListFreshness freshness_;
    EventReloads eventReloads_{this, [this] { return !pending_.empty(); }, [this] { refreshShown(); }};
    // The request of the list on screen, which its next pages go through.
    PageRequest shownRequest_;
    // What the filter boxes held when the query of the list on screen was taken from them.
    std::optional<FilterBoxes::Held> shownBoxes_;
    Digest digest_;
};
