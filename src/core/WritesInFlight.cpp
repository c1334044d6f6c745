/*
 * Counts the writes under way per record name, and builds those names. enter() raises the count of
 * each record and files the list under a new ticket; leave() looks the ticket up and lowers the
 * same counts, so a record is busy exactly while its key is in counts_. Both maps change before
 * changed() is emitted, so a listener sees them in step. Busy checks compare text alone, so a
 * record must be named the same way wherever it is asked about.
 */
#include "core/WritesInFlight.h"

#include <algorithm>

#include "core/AppCore.h"
#include "model/NumText.h"
#include "model/myUserListModelClass.h"

WritesInFlight& WritesInFlight::shared() { return AppCore::current().writesInFlight(); }

bool WritesInFlight::anyBusy(const QStringList& records) const {
    return std::any_of(records.begin(), records.end(), [this](const QString& r) { return isBusy(r); });
}

QStringList WritesInFlight::busyIds(QLatin1StringView kind) const {
    QStringList ids;
    for (auto at = counts_.cbegin(); at != counts_.cend(); ++at) {
        const QString& record = at.key();
        // The size test keeps at() in range, and the space test keeps out a longer word that
        // merely begins with the kind. For "order", the record "order 17" gives "17".
        if (record.size() > kind.size() && record.startsWith(kind) && record.at(kind.size()) == QLatin1Char(' '))
            ids.push_back(record.mid(kind.size() + 1));
    }
    return ids;
}

std::uint64_t WritesInFlight::enter(const QStringList& records) {
    QStringList named = records;
    // An empty name identifies no record (user() returns one for JSON that is neither number nor
    // text); if counted, it would make unrelated writes look busy to each other.
    named.removeAll(QString());
    if (named.isEmpty()) return 0;
    // Incremented before use, so the first ticket is 1 and 0 stays free to mean that nothing is
    // held.
    const std::uint64_t ticket = ++last_;
    for (const QString& record : named) ++counts_[record];
    tickets_.emplace(ticket, std::move(named));
    emit changed();
    return ticket;
}

void WritesInFlight::leave(std::uint64_t ticket) {
    const auto found = tickets_.find(ticket);
    // Ticket 0, a ticket already left and one from before clear() all stop here. clear() does not
    // reset last_, so an old ticket cannot match a later write.
    if (found == tickets_.end()) return;
    for (const QString& record : found->second) {
        const auto count = counts_.find(record);
        // The key must go at zero, because isBusy() only asks whether it exists. With two writes
        // on "order 17", the first to leave lowers 2 to 1 and the record stays busy.
        if (count != counts_.end() && --*count <= 0) counts_.erase(count);
    }
    tickets_.erase(found);
    emit changed();
}

void WritesInFlight::clear() {
    if (tickets_.empty()) return;
    tickets_.clear();
    counts_.clear();
    emit changed();
}

namespace writeRecords {

QString order(const Num& tradeId) { return order(numText::asReceived(tradeId)); }
QString order(const QString& tradeId) { return QString(orderKind) + QLatin1Char(' ') + tradeId; }

QStringList orders(const QStringList& tradeIds) {
    QStringList records;
    for (const QString& id : tradeIds) records.push_back(order(id));
    return records;
}

QString user(const Num& userId) { return QStringLiteral("user ") + numText::asReceived(userId); }

QString user(const nlohmann::ordered_json& userId) {
    // Tested before is_number(), which also accepts integers: a large id would lose digits as a
    // double.
    if (userId.is_number_integer()) return user(Num::integer(userId.get<std::int64_t>()));
    if (userId.is_number()) return user(Num::real(userId.get<double>()));
    if (userId.is_string()) return QStringLiteral("user ") + QString::fromStdString(userId.get<std::string>());
    return {};
}

namespace {

// Fills in the signed-in user's id when none is given, so both ways of naming the same position
// give one record: with own id 42 and symbol 7, "position 42 7". Without a profile id the owner is
// empty.
QString positionOwner(const std::optional<Num>& userId) {
    if (userId) return numText::asReceived(*userId);
    // The server reads none as the caller.
    const auto& profile = AppCore::current().state().ownProfile;
    return profile && profile->userId ? numText::asReceived(*profile->userId) : QString();
}

}  // namespace

QString position(const std::optional<Num>& userId, const Num& symbolId) {
    return QStringLiteral("position %1 %2").arg(positionOwner(userId), numText::asReceived(symbolId));
}

QStringList positions(const std::optional<Num>& userId, const std::vector<Num>& symbolIds) {
    QStringList records;
    for (const Num& id : symbolIds) records.push_back(position(userId, id));
    return records;
}

QStringList positions(const std::optional<Num>& userId, const QStringList& symbolIds) {
    const QString owner = positionOwner(userId);
    QStringList records;
    for (const QString& id : symbolIds) records.push_back(QStringLiteral("position %1 %2").arg(owner, id));
    return records;
}

QString tabContract(const Num& userTabId, const Num& symbolId) {
    return QStringLiteral("tab contract %1 %2").arg(numText::asReceived(userTabId), numText::asReceived(symbolId));
}

QString tabRow(const Num& userTabSymbolId) { return QStringLiteral("tab row ") + numText::asReceived(userTabSymbolId); }

// "tab contract 3 7" and "tab row 5" are caught first, since cutting at the first space would call
// both "tab". A name with no space, or starting with one, gives "record".
QString kind(const QString& record) {
    if (record.startsWith(QLatin1String("tab "))) return QStringLiteral("contract");
    const qsizetype space = record.indexOf(QLatin1Char(' '));
    return space > 0 ? record.left(space) : QStringLiteral("record");
}

}  // namespace writeRecords
