#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <unordered_map>
#include <vector>

#include "model/Num.h"

class AppCore;

// The writes on their way to the server, for the whole program, by the records they change. Every
// window asks here to show a record busy, and the API layer refuses a write on a busy record: while one
// is on its way from any window, a second one on the same record is not sent (its button shows it is
// busy where it has one). The API layer enters a write's records when it sends it and takes them out
// when its call ends, whatever the outcome (reply, refusal, no reply, time-out) and whether or not the
// window that sent it is still open; the end of a session takes them all out.
class WritesInFlight : public QObject {
    Q_OBJECT
public:
    // The registry of the run: its core holds it (AppCore::writesInFlight()).
    static WritesInFlight& shared();

    bool isBusy(const QString& record) const { return counts_.contains(record); }
    bool anyBusy(const QStringList& records) const;
    bool isEmpty() const { return counts_.isEmpty(); }
    // The ids of the records of one kind busy now (writeRecords::orderKind), as the records name them: a
    // few, however long the lists that ask.
    QStringList busyIds(QLatin1StringView kind) const;

    // The API layer's side. A write of no records holds nothing (ticket 0).
    std::uint64_t enter(const QStringList& records);
    // Once per ticket; a ticket of a session already cleared changes nothing.
    void leave(std::uint64_t ticket);
    // At the end of a session: its writes' replies go nowhere.
    void clear();

signals:
    // A record's write went out or ended: a busy button looks again.
    void changed();

private:
    // One a run, so a new run (or test) starts with none.
    friend class AppCore;
    WritesInFlight() = default;

    QHash<QString, int> counts_;
    std::unordered_map<std::uint64_t, QStringList> tickets_;
    std::uint64_t last_ = 0;
};

// The name of each record a write may change: its kind, a space and its id as received (never through
// a double's text), so two ids always have two names.
namespace writeRecords {

inline constexpr QLatin1StringView orderKind{"order"};

// An order or trade, by its tradeId; the texts as the lists hold them.
QString order(const Num& tradeId);
QString order(const QString& tradeId);
QStringList orders(const QStringList& tradeIds);
QString user(const Num& userId);
// The id as a body holds it (a number or a numeric text).
QString user(const nlohmann::ordered_json& userId);
// A net position: the user's (none: the signed-in user's) position in a symbol.
QString position(const std::optional<Num>& userId, const Num& symbolId);
QStringList positions(const std::optional<Num>& userId, const std::vector<Num>& symbolIds);
QStringList positions(const std::optional<Num>& userId, const QStringList& symbolIds);
// A watch tab's contract: the one an add puts in the tab, the row a Delete takes out.
QString tabContract(const Num& userTabId, const Num& symbolId);
QString tabRow(const Num& userTabSymbolId);
// What a record is, as a trader calls it ("order", "user", "position", "contract").
QString kind(const QString& record);

}  // namespace writeRecords
