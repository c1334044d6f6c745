#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/TimeSource.h"
#include "model/Observable.h"

// The one line the status bar says of the writes on their way. A write is named once it has been out
// for showAfterMs, so one that ends sooner is never mentioned; several such are counted. A line once
// shown stays at least shownAtLeastMs, so it can be read, before it goes or changes.
class WritesOnTheirWay : public QObject {
    Q_OBJECT
public:
    static constexpr int showAfterMs = 1000;
    static constexpr int shownAtLeastMs = 1000;

    explicit WritesOnTheirWay(std::shared_ptr<TimeSource> clock = TimeSource::system(), QObject* parent = nullptr);

    // Steps already scheduled keep the clock they were scheduled on.
    void setTimeSource(std::shared_ptr<TimeSource> clock);

    void started(std::uint64_t id, const QString& description);
    // A write this did not see start is ignored.
    void ended(std::uint64_t id);
    // Forgets every write (the session ended): the line goes at once.
    void clear();

    // What the status bar shows; empty for nothing.
    Observable<QString> line;

    // "Sending: <description>…" for one write, "Sending <n> requests…" for more.
    static QString lineFor(const std::vector<QString>& descriptions);
    // What a step that leaves the session (`leaving`: "sign out", "close") asks first while `count` writes
    // are on their way: "1 request is still on its way: sign out anyway?".
    static QString leaveQuestion(int count, const QString& leaving);

private:
    struct Write {
        std::uint64_t id = 0;
        QString description;
        // Out for showAfterMs already.
        bool due = false;
    };

    QString wanted() const;
    void refresh();

    std::vector<Write> writes_;
    bool refreshDue_ = false;
    // The line shown has not stood shownAtLeastMs yet; the number tells a stale step from the current one.
    bool holding_ = false;
    std::uint64_t hold_ = 0;
    std::shared_ptr<TimeSource> clock_;
};
