#pragma once

#include <QString>
#include <optional>

#include "model/DateTime.h"
#include "model/Observable.h"

// Loads the program starts by itself (for events, after a gap in the event channel, after a write's
// outcome was not known), as against the loads the trader asked for. One that fails keeps the rows,
// marks its list as not updated, with the time of the rows shown, until one of its loads lands, and is
// said once while the mark stands, behind the trader's own words: an outage with events flowing would
// otherwise queue one failure a list every few seconds ahead of the outcome of the trader's order.
namespace unaskedLoads {

// Loads started while one lives are unasked.
class Scope {
public:
    Scope();
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
};

// A load started now is unasked.
bool isUnasked();

inline const QString notUpdatedMessage =
    QStringLiteral("A list could not be updated: it keeps its earlier rows until the server answers.");

// Whether a list shows the day: the time its rows came, and the mark of a failed unasked load.
class ListFreshness {
public:
    ListFreshness() = default;
    ~ListFreshness();
    ListFreshness(const ListFreshness&) = delete;
    ListFreshness& operator=(const ListFreshness&) = delete;

    // A new list landed: its rows are of now, and the mark goes.
    void landed();
    // An unasked load of the list failed: the list is marked, and says so once while the mark stands.
    // (A failed load the trader asked for says so as ever, and leaves the mark as it is.)
    void failedUnasked();

    bool isMarked() const { return marked_; }
    // The time of the rows shown, while the list is marked (none before any rows came).
    std::optional<DateTime> notUpdatedSince() const { return marked_ ? rowsAt_ : std::nullopt; }

private:
    std::optional<DateTime> rowsAt_;
    bool marked_ = false;
};

// What the status bar says while any list is marked: "Not updated since 10:42:05" with the oldest
// rows' time; empty while none is.
Observable<QString>& statusLine();

}  // namespace unaskedLoads
