/*
 * Keeps the list of writes under way and derives one status line from it by timers. started()
 * lists a write and arms the timer that marks it due; that mark, a write's end and the end of a
 * line's hold each lead to refresh(), which works out the wanted text anew and shows it unless a
 * hold is on.
 */
#include "core/WritesOnTheirWay.h"

#include <algorithm>
#include <utility>

WritesOnTheirWay::WritesOnTheirWay(std::shared_ptr<TimeSource> clock, QObject* parent)
    : QObject(parent), clock_(clock ? std::move(clock) : TimeSource::system()) {}

void WritesOnTheirWay::setTimeSource(std::shared_ptr<TimeSource> clock) {
    clock_ = clock ? std::move(clock) : TimeSource::system();
}

void WritesOnTheirWay::started(std::uint64_t id, const QString& description) {
    writes_.push_back({id, description, false});
    clock_->singleShot(showAfterMs, this, [this, id] {
        // Looked up again by id, as the write may have ended meanwhile and the vector may have
        // moved its entries.
        const auto write = std::find_if(writes_.begin(), writes_.end(), [id](const Write& w) { return w.id == id; });
        if (write == writes_.end()) return;
        write->due = true;
        // Writes sent together fall due together: one line for all of them, not one for the first.
        if (refreshDue_) return;
        refreshDue_ = true;
        clock_->singleShot(0, this, [this] {
            refreshDue_ = false;
            refresh();
        });
    });
}

void WritesOnTheirWay::ended(std::uint64_t id) {
    if (std::erase_if(writes_, [id](const Write& w) { return w.id == id; }) == 0) return;
    refresh();
}

void WritesOnTheirWay::clear() {
    writes_.clear();
    holding_ = false;
    // The timer of the hold cut off here still fires; the new number makes it return instead of
    // ending a later line's hold early.
    ++hold_;
    line.set(QString());
}

QString WritesOnTheirWay::lineFor(const std::vector<QString>& descriptions) {
    const QChar ellipsis(0x2026);
    if (descriptions.empty()) return {};
    if (descriptions.size() == 1) return QStringLiteral("Sending: ") + descriptions.front() + ellipsis;
    return QStringLiteral("Sending %1 requests").arg(descriptions.size()) + ellipsis;
}

QString WritesOnTheirWay::leaveQuestion(int count, const QString& leaving) {
    const QString out = count == 1 ? QStringLiteral("1 request is still on its way")
                                   : QStringLiteral("%1 requests are still on their way").arg(count);
    return out + QStringLiteral(": ") + leaving + QStringLiteral(" anyway?");
}

QString WritesOnTheirWay::wanted() const {
    std::vector<QString> due;
    for (const Write& w : writes_)
        if (w.due) due.push_back(w.description);
    return lineFor(due);
}

void WritesOnTheirWay::refresh() {
    const QString next = wanted();
    // A change during a hold is not queued: the hold's timer calls refresh() again, which reads
    // writes_ as it is then.
    if (next == line() || holding_) return;
    line.set(next);
    // An empty line needs no reading time, so the next write due can show at once.
    if (next.isEmpty()) return;
    holding_ = true;
    clock_->singleShot(shownAtLeastMs, this, [this, hold = ++hold_] {
        if (hold != hold_) return;
        holding_ = false;
        refresh();
    });
}
