/*
 * Tracks which lists still show old rows after a load nobody asked for failed, and keeps one
 * status line in step with them. failedUnasked marks a list and warns; landed or the list's
 * destruction takes the mark away, and showMarks rewrites the line from the marks left.
 */
#include "core/UnaskedLoads.h"

#include <algorithm>
#include <vector>

#include "core/Toasts.h"

namespace unaskedLoads {

namespace {

int scopes = 0;

std::vector<const ListFreshness*>& marked() {
    static std::vector<const ListFreshness*> all;
    return all;
}

void showMarks() {
    std::optional<DateTime> oldest;
    // The oldest time wins: lists last updated at 10:05:00 and 09:58:07 give "Not updated since
    // 09:58:07". A list without a time is passed over, and the line goes without a time only when
    // no marked list has one.
    for (const ListFreshness* list : marked())
        if (const std::optional<DateTime> at = list->notUpdatedSince(); at && (!oldest || *at < *oldest)) oldest = at;
    if (marked().empty()) {
        statusLine().set(QString());
        return;
    }
    if (!oldest) {
        statusLine().set(QStringLiteral("Not updated"));
        return;
    }
    const DateTime local = oldest->toLocal();
    statusLine().set(QStringLiteral("Not updated since %1:%2:%3")
                         .arg(local.hour(), 2, 10, QLatin1Char('0'))
                         .arg(local.minute(), 2, 10, QLatin1Char('0'))
                         .arg(local.second(), 2, 10, QLatin1Char('0')));
}

void unmark(const ListFreshness* list) {
    // Only a real removal rewrites the line, so a list that was not marked leaves it alone.
    if (std::erase(marked(), list) > 0) showMarks();
}

}  // namespace

Scope::Scope() { ++scopes; }
Scope::~Scope() { --scopes; }

bool isUnasked() { return scopes > 0; }

// The marks are raw pointers, so a list has to leave them before it dies or showMarks would read
// freed memory.
ListFreshness::~ListFreshness() { unmark(this); }

void ListFreshness::landed() {
    rowsAt_ = DateTime::now();
    marked_ = false;
    unmark(this);
}

void ListFreshness::failedUnasked() {
    // Repeated failures warn once and add one mark, until landed clears the flag.
    if (marked_) return;
    marked_ = true;
    marked().push_back(this);
    showMarks();
    utilities::showWarningToast(notUpdatedMessage, {.background = true});
}

Observable<QString>& statusLine() {
    static Observable<QString> line;
    return line;
}

}  // namespace unaskedLoads
