#pragma once

#include <QSqlDatabase>
#include <QString>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

// One row of a watch-list tab: which symbol stands in which row.
struct StoredScript {
    std::int64_t position = 0;
    QString scriptId;
};

// One row of dynamicColumn, as written and as read back; a NULL cell is absent.
struct StoredColumn {
    std::optional<QString> columnId;
    std::optional<QString> title;
    std::optional<std::int64_t> screenId;
    std::optional<std::int64_t> position;
    std::optional<double> width;
    std::optional<double> updatedWidth;
    std::optional<std::int64_t> isSelected;  // 1 shown, 0 hidden
};

// The signed-in user's local SQLite database: the row order of every watch-list tab (watchList1 ..
// watchList<N>) and the grid column layouts (dynamicColumn). One file per user, named by the user id,
// in a folder of its own. Statements run at once on the calling (UI) thread, so they run in call
// order. No operation reports a failure: writes then do nothing and reads give an empty list.
class DbService {
public:
    static constexpr int schemaVersion = 16;
    static constexpr int defaultTabCount = 5;

    class NotOpen : public std::runtime_error {
    public:
        NotOpen() : std::runtime_error("no local database is open") {}
    };

    // An empty directory means the program's own data folder + "/databases".
    explicit DbService(QString directory = {});
    ~DbService();
    DbService(const DbService&) = delete;
    DbService& operator=(const DbService&) = delete;

    QString directory() const { return directory_; }
    // The open file's name (the user id); empty while none is open.
    QString fileName() const { return fileName_; }
    int tabCount() const { return tabCount_; }
    bool isOpen() const;

    // Sets the tab count, deletes the files of older versions, closes the open file and opens the
    // user's. Without a user id (no own profile, or a profile without one) nothing is opened.
    void initDatabase(int tabCount, const std::optional<QString>& userId);
    // Deletes every file of the folder whose schema version is below 16; ".bak" and ".gs" files and
    // files that do not read as a database stay.
    void deleteOlderVersionDatabases();
    void closeDatabase();
    // The open database; throws NotOpen when none is.
    QSqlDatabase database() const;

    // `tab` is the tab number as text (the tab index plus 1).
    void addScript(const QString& tab, const QString& scriptId, std::int64_t position);
    std::vector<StoredScript> readScripts(const QString& tab);
    // Replaces the tab's rows by `rows` in one transaction; each pair is one {position: scriptId}
    // entry, the position as text. A repeated position keeps the later entry.
    void bulkUpdate(const QString& tab, const std::vector<std::pair<QString, QString>>& rows);

    // Inserts or replaces each column by its columnId, in one transaction.
    void addColumns(const std::vector<StoredColumn>& columns);
    std::vector<StoredColumn> readColumns(std::int64_t screenId);
    void deleteColumn(const QString& columnId);

    // "watchList<N>" for a tab number text holding a positive integer; nothing otherwise.
    static std::optional<QString> watchListTable(const QString& tab);

private:
    void open(const QString& path);
    void createMissingTables();

    QString directory_;
    QString connectionName_;
    QString fileName_;
    int tabCount_ = defaultTabCount;
};
