/*
 * Stores watch lists and column settings in one SQLite file per user, reached through a Qt
 * connection registered under a name of its own. initDatabase must come first: it removes files of
 * an older schema, closes the previous connection, opens the user's file and adds the tables it
 * lacks. Until that succeeds, the row methods return quietly, with empty results for reads.
 * Database errors go to the debug log rather than to the caller. Writes of several rows run in a
 * transaction, so they take effect as a whole or not at all.
 */
#include "storage/DbService.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QVariant>

#include <atomic>

#include <QLoggingCategory>

// Off by default, like the other debug output of the program.
Q_LOGGING_CATEGORY(dbLog, "zoliq.db", QtWarningMsg)

namespace {

const QString kDriver = QStringLiteral("QSQLITE");

QString defaultDirectory() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/databases");
}

QString nextConnectionName() {
    // Qt's connection names are shared by the whole process, so each instance needs its own; the
    // atomic counter keeps them distinct across threads too.
    static std::atomic<int> counter{0};
    return QStringLiteral("zoliq-db-%1").arg(++counter);
}

// The user id becomes a file name: it must stay a plain name inside the databases folder.
bool isPlainFileName(const QString& name) {
    // The first character may not be a dot, which rules out "." and ".."; a slash is not accepted
    // anywhere, and an empty id fails as well.
    static const QRegularExpression plain(QStringLiteral("^[0-9A-Za-z_+-][0-9A-Za-z_.+-]*$"));
    return plain.match(name).hasMatch();
}

QVariant orNull(const std::optional<QString>& value) {
    // A null that still carries its type is bound as SQL NULL, which keeps "not set" apart from an
    // empty text or a zero.
    return value ? QVariant(*value) : QVariant(QMetaType::fromType<QString>());
}

QVariant orNull(const std::optional<double>& value) {
    return value ? QVariant(*value) : QVariant(QMetaType::fromType<double>());
}

// Integers go as 64-bit integers: the driver would write any other integer type as text.
QVariant orNull(const std::optional<std::int64_t>& value) {
    return value ? QVariant(qlonglong(*value)) : QVariant(QMetaType::fromType<qlonglong>());
}

std::optional<QString> textOf(const QVariant& v) {
    if (v.isNull()) return std::nullopt;
    return v.toString();
}

std::optional<std::int64_t> integerOf(const QVariant& v) {
    if (v.isNull()) return std::nullopt;
    bool ok = false;
    const qlonglong n = v.toLongLong(&ok);
    // A cell that cannot be converted, such as the text "abc", reads like a NULL one.
    return ok ? std::optional<std::int64_t>(n) : std::nullopt;
}

std::optional<double> realOf(const QVariant& v) {
    if (v.isNull()) return std::nullopt;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

// Only an integer cell counts; anything else stored there reads as a value other than 1 (hidden).
std::optional<std::int64_t> flagOf(const QVariant& v) {
    if (v.isNull()) return std::nullopt;
    const int type = v.metaType().id();
    if (type == QMetaType::LongLong || type == QMetaType::Int || type == QMetaType::ULongLong ||
        type == QMetaType::UInt)
        return v.toLongLong();
    // Text "1" and real 1.0 both end here, although they would convert to 1.
    return 0;
}

bool run(QSqlQuery& query) {
    if (query.exec()) return true;
    qCDebug(dbLog).noquote() << "Database error:" << query.lastError().text();
    return false;
}

bool run(QSqlQuery& query, const QString& statement) {
    if (query.exec(statement)) return true;
    qCDebug(dbLog).noquote() << "Database error:" << query.lastError().text();
    return false;
}

// Runs `body` inside one transaction: committed when it succeeds, rolled back otherwise.
template <class F>
void inTransaction(QSqlDatabase& db, F&& body) {
    // When the transaction cannot begin, `body` is not run at all, so nothing is written outside
    // one.
    if (!db.transaction()) {
        qCDebug(dbLog).noquote() << "Database error:" << db.lastError().text();
        return;
    }
    // A false from `body` skips the commit, and a failed commit also falls through to the
    // rollback. The bodies keep their queries local, so those are gone before either happens.
    if (body() && db.commit()) return;
    db.rollback();
}

}  // namespace

DbService::DbService(QString directory)
    : directory_(directory.isEmpty() ? defaultDirectory() : std::move(directory)),
      connectionName_(nextConnectionName()) {}

DbService::~DbService() { closeDatabase(); }

bool DbService::isOpen() const {
    // The `false` stops Qt from opening the connection as a side effect of asking about it.
    return QSqlDatabase::contains(connectionName_) && QSqlDatabase::database(connectionName_, false).isOpen();
}

QSqlDatabase DbService::database() const {
    // The row methods test isOpen() beforehand and so do not run into this exception; other
    // callers must be ready for it.
    if (!isOpen()) throw NotOpen();
    return QSqlDatabase::database(connectionName_, false);
}

std::optional<QString> DbService::watchListTable(const QString& tab) {
    // A table name cannot be bound as a parameter and is pasted into the SQL, so only a plain
    // number of up to nine digits passes: "3" gives "watchList3", while "0", "03" and "3;" give
    // nothing.
    static const QRegularExpression number(QStringLiteral("^[1-9][0-9]{0,8}$"));
    if (!number.match(tab).hasMatch()) return std::nullopt;
    return QStringLiteral("watchList") + tab;
}

void DbService::initDatabase(int tabCount, const std::optional<QString>& userId) {
    // Set before open(), because createMissingTables reads it to know how many tables to make.
    tabCount_ = tabCount;
    deleteOlderVersionDatabases();
    closeDatabase();
    // With no usable user id the service stays closed, since the previous connection has already
    // gone.
    if (!userId || !isPlainFileName(*userId)) return;
    if (!QDir().mkpath(directory_)) return;
    const QString path = QDir(directory_).filePath(*userId);
    qCDebug(dbLog).noquote() << "pathaaaaaaa : " + path;
    open(path);
    // The name is recorded only for a database that really opened; closeDatabase clears it again.
    if (isOpen()) fileName_ = *userId;
}

void DbService::deleteOlderVersionDatabases() {
    const QDir dir(directory_);
    if (!dir.exists()) return;
    // A separate name, so that probing files does not replace the service's own connection.
    const QString probeName = connectionName_ + QStringLiteral("-probe");
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo& entry : entries) {
        const QString path = entry.filePath();
        // Files with these endings are neither opened nor deleted, whatever they contain.
        if (path.endsWith(QStringLiteral(".bak")) || path.endsWith(QStringLiteral(".gs"))) continue;
        const QString name = entry.fileName();

        std::optional<int> version;
        QString error;
        {
            // `db` and `query` live in this inner block because removeDatabase below needs every
            // handle on the connection to be gone first.
            QSqlDatabase db = QSqlDatabase::addDatabase(kDriver, probeName);
            db.setDatabaseName(path);
            if (db.open()) {
                QSqlQuery query(db);
                if (query.exec(QStringLiteral("PRAGMA user_version")) && query.next()) {
                    version = query.value(0).toInt();
                } else {
                    error = query.lastError().text();
                }
            } else {
                error = db.lastError().text();
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(probeName);

        // Without a version the age of the file is unknown, so an unreadable or foreign file is
        // left in place.
        if (!version) {
            qCDebug(dbLog).noquote() << "Failed to open or process database: " + name + ". Error: " + error;
            continue;
        }
        qCDebug(dbLog).noquote() << "Database: " + name + " | Version: " + QString::number(*version);
        // SQLite reports 0 for a file whose version was not set, so such a file counts as older
        // than any positive schemaVersion. Equal and newer versions are kept.
        if (*version >= schemaVersion) continue;
        qCDebug(dbLog).noquote() << "Deleting database: " + name + " (Old Version: " + QString::number(*version) + ")";
        QFile::remove(path);
    }
}

void DbService::closeDatabase() {
    // Makes repeated calls harmless, including the one from the destructor after an earlier close.
    if (!QSqlDatabase::contains(connectionName_)) return;
    fileName_.clear();
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName_);
}

void DbService::open(const QString& path) {
    // Declared outside the block so that the outcome can be acted on once the handles are
    // released; closeDatabase removes the connection and needs that.
    bool usable = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(kDriver, connectionName_);
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery query(db);
            // Reading the version also tells a database from a file that is none.
            usable = query.exec(QStringLiteral("PRAGMA user_version")) && query.next();
            if (!usable) qCDebug(dbLog).noquote() << "Database error:" << query.lastError().text();
        } else {
            qCDebug(dbLog).noquote() << "Database error:" << db.lastError().text();
        }
    }
    if (!usable) {
        // Also takes the name out of Qt's registry, so isOpen() is false and a later open() can
        // add it afresh.
        closeDatabase();
        return;
    }
    createMissingTables();
}

// Creates what the file lacks for the current tab count in one transaction, so a file made for fewer
// tabs gains the new tabs' tables; a new file also gets its schema version. A failure leaves the
// file as it was, still open.
void DbService::createMissingTables() {
    QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
    inTransaction(db, [&] {
        QSqlQuery query(db);
        if (!run(query, QStringLiteral("PRAGMA user_version")) || !query.next()) return false;
        const int version = query.value(0).toInt();
        // Tabs count from 1, matching the names watchListTable builds: a count of 3 gives
        // watchList1 to watchList3. Tables of tabs beyond a smaller count are not dropped.
        for (int i = 1; i <= tabCount_; ++i) {
            if (!run(query, QStringLiteral("CREATE TABLE IF NOT EXISTS watchList%1 (position INTEGER PRIMARY KEY, "
                                           "scriptId TEXT)")
                                .arg(i)))
                return false;
        }
        if (!run(query,
                 QStringLiteral("CREATE TABLE IF NOT EXISTS dynamicColumn (columnId TEXT PRIMARY KEY, title TEXT, "
                                "screenId INTEGER, position INTEGER, width DOUBLE, updatedWidth DOUBLE, "
                                "isSelected INTEGER)")))
            return false;
        // Written in the same transaction as the tables, so a file is not marked current without
        // them. An unmarked file would be taken for an old one and deleted by the next
        // initDatabase. A higher version is left as it is.
        if (version < schemaVersion && !run(query, QStringLiteral("PRAGMA user_version = %1").arg(schemaVersion)))
            return false;
        return true;
    });
}

void DbService::addScript(const QString& tab, const QString& scriptId, std::int64_t position) {
    const std::optional<QString> table = watchListTable(tab);
    if (!table || !isOpen()) return;
    QSqlQuery query(database());
    // The position is the primary key, so adding at a taken position replaces the script there;
    // other rows do not move.
    query.prepare(QStringLiteral("INSERT OR REPLACE INTO %1 (position, scriptId) VALUES (?, ?)").arg(*table));
    query.addBindValue(QVariant::fromValue(qlonglong(position)));
    query.addBindValue(scriptId);
    run(query);
}

std::vector<StoredScript> DbService::readScripts(const QString& tab) {
    std::vector<StoredScript> rows;
    const std::optional<QString> table = watchListTable(tab);
    if (!table || !isOpen()) return rows;
    QSqlQuery query(database());
    // The query asks for no order; each row carries its position for callers that depend on one.
    if (!run(query, QStringLiteral("SELECT position, scriptId FROM %1").arg(*table))) return rows;
    while (query.next()) rows.push_back({query.value(0).toLongLong(), query.value(1).toString()});
    return rows;
}

// Replaces the tab's whole list. The delete and the inserts share a transaction, so a bad row
// brings the old list back. No rows at all empties the list, and of two rows with the same
// position the later one stays.
void DbService::bulkUpdate(const QString& tab, const std::vector<std::pair<QString, QString>>& rows) {
    const std::optional<QString> table = watchListTable(tab);
    if (!table || !isOpen()) return;
    QSqlDatabase db = database();
    inTransaction(db, [&] {
        QSqlQuery query(db);
        if (!run(query, QStringLiteral("DELETE FROM %1").arg(*table))) return false;
        // The position goes as the text it came as; the integer key column turns it into its number
        // and refuses text that is none, which fails the whole update.
        query.prepare(QStringLiteral("INSERT OR REPLACE INTO %1 (position, scriptId) VALUES (?, ?)").arg(*table));
        for (const auto& [position, scriptId] : rows) {
            // Binding by index overwrites the values of the previous round, so one prepared
            // statement serves the whole loop.
            query.bindValue(0, position);
            query.bindValue(1, scriptId);
            if (!run(query)) return false;
        }
        return true;
    });
}

// Adds or replaces by columnId and leaves other columns alone. A replaced row is rewritten in
// full, so an unset field becomes NULL instead of keeping its stored value. One failing row undoes
// the whole batch.
void DbService::addColumns(const std::vector<StoredColumn>& columns) {
    if (!isOpen()) return;
    QSqlDatabase db = database();
    inTransaction(db, [&] {
        QSqlQuery query(db);
        query.prepare(
            QStringLiteral("INSERT OR REPLACE INTO dynamicColumn (title, width, screenId, updatedWidth, columnId, "
                           "position, isSelected) VALUES (?, ?, ?, ?, ?, ?, ?)"));
        for (const StoredColumn& c : columns) {
            // The indexes follow the column list of the INSERT, which differs from the order in
            // the table and in readColumns: width is 1 here but 4 there.
            query.bindValue(0, orNull(c.title));
            query.bindValue(1, orNull(c.width));
            query.bindValue(2, orNull(c.screenId));
            query.bindValue(3, orNull(c.updatedWidth));
            query.bindValue(4, orNull(c.columnId));
            query.bindValue(5, orNull(c.position));
            query.bindValue(6, orNull(c.isSelected));
            if (!run(query)) return false;
        }
        return true;
    });
}

std::vector<StoredColumn> DbService::readColumns(std::int64_t screenId) {
    std::vector<StoredColumn> rows;
    if (!isOpen()) return rows;
    QSqlQuery query(database());
    query.prepare(
        QStringLiteral("SELECT columnId, title, screenId, position, width, updatedWidth, isSelected FROM dynamicColumn "
                       "WHERE screenId = ?"));
    // A row whose screenId is NULL equals no number and is therefore not returned for any screen.
    query.addBindValue(QVariant::fromValue(qlonglong(screenId)));
    if (!run(query)) return rows;
    while (query.next()) {
        // The order must match both the SELECT list and the fields of StoredColumn. isSelected
        // goes through flagOf, so a non-integer cell reads as 0.
        rows.push_back({textOf(query.value(0)), textOf(query.value(1)), integerOf(query.value(2)),
                        integerOf(query.value(3)), realOf(query.value(4)), realOf(query.value(5)),
                        flagOf(query.value(6))});
    }
    return rows;
}

void DbService::deleteColumn(const QString& columnId) {
    if (!isOpen()) return;
    QSqlQuery query(database());
    query.prepare(QStringLiteral("DELETE FROM dynamicColumn WHERE columnId = ?"));
    // Bound as a value, so the id may hold any characters; one that matches no row deletes nothing
    // and is not an error.
    query.addBindValue(columnId);
    run(query);
}
