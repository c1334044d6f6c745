/*
 * Exercises DbService against real SQLite files in a temporary folder that each test gets afresh.
 * The tests drive the service through initDatabase and its read and write calls, then look at the
 * outcome from up to three sides: what the service reads back, what a separate SQLite connection
 * finds in the file, and which file names lie in the folder. The database folder is not there at
 * the start, so a test that plants files before opening has to call mkpath first. The schema is
 * spelled out here as version 16, table names and column layouts, so a change to it must be made
 * in both places.
 */
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <QLoggingCategory>

#include <gtest/gtest.h>

#include <map>

#include "storage/DbService.h"
#include "support/Printers.h"

namespace db_service_test {

namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

// Looks at a database file through a connection of its own, beside the service's.
class Inspector {
public:
    // Qt keeps connections in one registry for the whole process, and adding a name again replaces
    // the connection already there. The counter gives each Inspector a name of its own:
    // inspector-1, inspector-2 and so on.
    explicit Inspector(const QString& path) : name_(QStringLiteral("inspector-%1").arg(++count_)) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db.setDatabaseName(path);
        // SQLite creates a missing file but not a missing folder, so the parent folder must exist
        // by now.
        db.open();
    }
    ~Inspector() {
        // Passing false fetches the connection without reopening it. The handle is a temporary
        // that dies with this statement, because removeDatabase warns about a connection that is
        // still in use while any handle to it lives.
        QSqlDatabase::database(name_, false).close();
        QSqlDatabase::removeDatabase(name_);
    }

    // Gives the first column of each row as text. A failing statement yields one "error: " entry
    // instead of an empty list, so a comparison fails with the statement in view and cannot pass
    // for a table without rows.
    QStringList column(const QString& statement) {
        QStringList values;
        QSqlQuery query(QSqlDatabase::database(name_, false));
        if (!query.exec(statement)) return {QStringLiteral("error: ") + statement};
        while (query.next()) values << query.value(0).toString();
        return values;
    }
    // A file whose version was never set reads as 0. A failed statement ends up as 0 too, since
    // its error text does not convert to a number.
    int version() { return column(QStringLiteral("PRAGMA user_version")).value(0).toInt(); }
    // Ordering by rowid lists the tables as they were created, so comparing the whole list also
    // pins the order of creation.
    QStringList tables() {
        return column(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid"));
    }
    void exec(const QString& statement) { QSqlQuery(QSqlDatabase::database(name_, false)).exec(statement); }

private:
    static inline int count_ = 0;
    QString name_;
};

void makeDatabase(const QString& path, int version) {
    Inspector db(path);
    db.exec(QStringLiteral("CREATE TABLE t (x INTEGER)"));
    db.exec(QStringLiteral("PRAGMA user_version = %1").arg(version));
}

// Must return void, since a failing ASSERT leaves the function by a plain return. That ends this
// helper only; the calling test goes on.
void writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// A Qt message handler is a plain function pointer and cannot capture anything, so the lines are
// gathered in a global that the test clears before use.
QStringList debugLines;
void recordDebug(QtMsgType, const QMessageLogContext&, const QString& message) { debugLines << message; }

// Keyed by position, so the comparisons do not depend on the order in which readScripts returns
// its rows.
std::map<std::int64_t, QString> scripts(DbService& db, const QString& tab) {
    std::map<std::int64_t, QString> rows;
    for (const StoredScript& row : db.readScripts(tab)) rows[row.position] = row.scriptId;
    return rows;
}

// The two widths differ on purpose of comparison: if width and updatedWidth were swapped on the
// way through the table, 100.0 and 120.5 would show it.
StoredColumn column(const QString& id, const QString& title, std::int64_t screenId, std::int64_t position,
                    bool selected = true) {
    return {id, title, screenId, position, 100.0, 120.5, selected ? 1 : 0};
}

class DbServiceTest : public testing::Test {
protected:
    // One level below the temporary folder, so a file that a name like "../42" placed outside
    // would still land where a test can find it.
    QString folder() const { return dir.filePath(QStringLiteral("databases")); }
    QString file(const QString& name) const { return folder() + QLatin1Char('/') + name; }
    // Sub-folders are left out and hidden files are included. A folder that does not exist gives
    // an empty list.
    QStringList files() const { return QDir(folder()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    // Has to stay above db: members are built in the order of declaration, and db's initializer
    // calls folder(), which needs dir. In the reverse order at the end, the service goes before
    // its folder is removed.
    QTemporaryDir dir;
    DbService db{folder()};
};

TEST_F(DbServiceTest, ANewUserFileHasEveryTableAndVersion16) {
    db.initDatabase(6, QStringLiteral("42"));
    ASSERT_TRUE(db.isOpen());
    EXPECT_EQ(db.fileName(), "42");
    EXPECT_EQ(db.tabCount(), 6);
    EXPECT_EQ(files(), QStringList{"42"});

    Inspector file42(file("42"));
    EXPECT_EQ(file42.version(), 16);
    // The outer parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ(file42.tables(), (QStringList{"watchList1", "watchList2", "watchList3", "watchList4", "watchList5",
                                            "watchList6", "dynamicColumn"}));
    // Each entry is name, type and place in the primary key: "columnId TEXT 1" is the key column,
    // and 0 marks a column outside the key.
    EXPECT_EQ(file42.column("SELECT name || ' ' || type || ' ' || pk FROM pragma_table_info('dynamicColumn')"),
              (QStringList{"columnId TEXT 1", "title TEXT 0", "screenId INTEGER 0", "position INTEGER 0",
                           "width DOUBLE 0", "updatedWidth DOUBLE 0", "isSelected INTEGER 0"}));
    EXPECT_EQ(file42.column("SELECT name || ' ' || type || ' ' || pk FROM pragma_table_info('watchList1')"),
              (QStringList{"position INTEGER 1", "scriptId TEXT 0"}));
}

TEST_F(DbServiceTest, CleanUpDeletesOnlyFilesBelowVersion16) {
    // The clean-up's report is debug output, off unless asked for.
    QLoggingCategory::setFilterRules(QStringLiteral("zoliq.db.debug=true"));
    QDir().mkpath(folder());
    makeDatabase(file("15"), 15);
    makeDatabase(file("16"), 16);
    makeDatabase(file("17"), 17);
    makeDatabase(file("x.bak"), 3);  // backups are never looked at
    makeDatabase(file("y.gs"), 3);
    writeFile(file("notes.txt"), "These are notes, not a database. They must survive the clean-up of old files.\n");
    // SQLite takes a file of zero bytes for an empty database with version 0, so this one counts
    // as old and is deleted, while the text file above fails to read and is kept.
    writeFile(file("empty"), "");
    QDir().mkpath(file("sub"));
    makeDatabase(file("sub/1"), 1);  // sub-folders are not entered

    debugLines.clear();
    // The handler is swapped for this one call only, so later messages go where they went before.
    const QtMessageHandler previous = qInstallMessageHandler(recordDebug);
    db.deleteOlderVersionDatabases();
    qInstallMessageHandler(previous);

    EXPECT_EQ(files(), (QStringList{"16", "17", "notes.txt", "x.bak", "y.gs"}));
    EXPECT_TRUE(QFile::exists(file("sub/1")));
    EXPECT_TRUE(debugLines.contains("Database: 15 | Version: 15"));
    EXPECT_TRUE(debugLines.contains("Deleting database: 15 (Old Version: 15)"));
    EXPECT_TRUE(debugLines.contains("Deleting database: empty (Old Version: 0)"));
    EXPECT_TRUE(debugLines.contains("Database: 16 | Version: 16"));
    // Only the start of the line is compared; the error text after it is left open.
    EXPECT_TRUE(std::any_of(debugLines.begin(), debugLines.end(), [](const QString& line) {
        return line.startsWith("Failed to open or process database: notes.txt. Error: ");
    })) << debugLines.join('\n').toStdString();
    // Searches the joined text, so a mention of the name inside any line counts, where contains on
    // the list would match whole lines only.
    EXPECT_FALSE(debugLines.join('\n').contains("x.bak"));
}

TEST_F(DbServiceTest, OpeningRunsTheCleanUpFirst) {
    QDir().mkpath(folder());
    // The old file carries another name than the user being opened, so its absence shows that the
    // clean-up reaches beyond that user's own file.
    makeDatabase(file("7"), 15);
    db.initDatabase(5, QStringLiteral("42"));
    EXPECT_EQ(files(), QStringList{"42"});
}

TEST_F(DbServiceTest, NothingIsReadOrWrittenBeforeOpening) {
    EXPECT_FALSE(db.isOpen());
    EXPECT_THAT(db.readScripts("1"), IsEmpty());
    EXPECT_THAT(db.readColumns(1), IsEmpty());
    db.addScript("1", "GOLD", 0);
    db.bulkUpdate("1", {{"0", "GOLD"}});
    db.addColumns({column("1-0", "U. NAME", 1, 0)});
    db.deleteColumn("1-0");
    db.closeDatabase();
    EXPECT_THROW(db.database(), DbService::NotOpen);
    // Neither building the service nor any of the calls above may create the folder.
    EXPECT_FALSE(QDir(folder()).exists());
}

TEST_F(DbServiceTest, WithoutAUserIdNothingOpensButTheOpenFileCloses) {
    db.initDatabase(5, QStringLiteral("42"));
    ASSERT_TRUE(db.isOpen());
    makeDatabase(file("9"), 12);

    db.initDatabase(3, std::nullopt);
    EXPECT_FALSE(db.isOpen());
    EXPECT_EQ(db.fileName(), "");
    EXPECT_EQ(db.tabCount(), 3);
    EXPECT_EQ(files(), QStringList{"42"});  // the clean-up ran all the same
}

TEST_F(DbServiceTest, AUserIdThatIsNoPlainFileNameOpensNothing) {
    for (const QString& id : {QStringLiteral("../42"), QStringLiteral("a/b"), QStringLiteral(".hidden"),
                              QStringLiteral(""), QStringLiteral("..")}) {
        db.initDatabase(5, id);
        EXPECT_FALSE(db.isOpen()) << id.toStdString();
    }
    // Looks one level above the database folder, where "../42" would have put its file.
    EXPECT_THAT(QDir(dir.path()).entryList(QDir::Files), IsEmpty());
}

TEST_F(DbServiceTest, ScriptsRoundTripWithTheirTextAsGiven) {
    db.initDatabase(2, QStringLiteral("42"));
    // Holds the characters that end a string or a statement in SQL, so it comes back unchanged
    // only if it is handled as a value.
    const QString tricky = QStringLiteral("O'NEIL \"X\"); DROP TABLE watchList1; --");
    db.addScript("2", "SILVER", 1);
    db.addScript("2", tricky, 0);
    db.addScript("2", "GOLD", 1);  // same position: replaced
    EXPECT_EQ(scripts(db, "2"), (std::map<std::int64_t, QString>{{0, tricky}, {1, "GOLD"}}));
    EXPECT_THAT(scripts(db, "1"), IsEmpty());
}

TEST_F(DbServiceTest, OnlyAPositiveTabNumberNamesATable) {
    db.initDatabase(2, QStringLiteral("42"));
    db.addScript("1", "GOLD", 0);
    // "01" and "1 " are refused although both could be converted to 1: the text has to be the
    // number's plain form. The writes below must leave tab 1 with its single row.
    for (const QString& tab : {QStringLiteral("0"), QStringLiteral("-1"), QStringLiteral("01"), QStringLiteral(""),
                               QStringLiteral("1 "), QStringLiteral("1; DROP TABLE dynamicColumn"),
                               QStringLiteral("1 UNION SELECT 1, name FROM sqlite_master")}) {
        EXPECT_THAT(db.readScripts(tab), IsEmpty()) << tab.toStdString();
        db.addScript(tab, "X", 5);
        db.bulkUpdate(tab, {{"0", "X"}});
    }
    EXPECT_EQ(scripts(db, "1"), (std::map<std::int64_t, QString>{{0, "GOLD"}}));
    // Tab 12 gets a name although only two tabs were opened: the form of the number is checked
    // here, not whether the table exists.
    EXPECT_EQ(DbService::watchListTable("12"), std::optional<QString>("watchList12"));
    Inspector file42(file("42"));
    EXPECT_TRUE(file42.tables().contains("dynamicColumn"));
}

TEST_F(DbServiceTest, BulkUpdateReplacesTheTabAndKeepsTheLaterOfARepeatedPosition) {
    db.initDatabase(2, QStringLiteral("42"));
    db.addScript("1", "OLD0", 0);
    db.addScript("1", "OLD7", 7);
    // Row 7 is not in the new list and must vanish, so this replaces the tab instead of merging
    // into it. Row 1 comes twice and ends as CRUDE.
    db.bulkUpdate("1", {{"0", "GOLD"}, {"1", "SILVER"}, {"1", "CRUDE"}});
    EXPECT_EQ(scripts(db, "1"), (std::map<std::int64_t, QString>{{0, "GOLD"}, {1, "CRUDE"}}));
}

TEST_F(DbServiceTest, AFailedBulkUpdateLeavesTheTabAsItWas) {
    db.initDatabase(2, QStringLiteral("42"));
    db.addScript("1", "OLD", 0);
    // The valid row comes first, so an update that stopped halfway would leave GOLD at position 0
    // instead of OLD.
    db.bulkUpdate("1", {{"0", "GOLD"}, {"one", "SILVER"}});  // "one" is no row number
    EXPECT_EQ(scripts(db, "1"), (std::map<std::int64_t, QString>{{0, "OLD"}}));
    db.addScript("1", "NEXT", 1);  // the file is still usable
    EXPECT_EQ(scripts(db, "1").size(), 2u);
}

TEST_F(DbServiceTest, AddColumnsReplacesARowWithTheSameColumnId) {
    db.initDatabase(1, QStringLiteral("42"));
    db.addColumns({column("2-1", "ORDER ID", 2, 1), column("2-5", "SYMBOL", 2, 5), column("3-1", "EXCH", 3, 1)});
    // Screen 2 still has two rows afterwards, because 2-1 is overwritten in full: title ORDER,
    // position 4, not selected.
    db.addColumns({column("2-1", "ORDER", 2, 4, false)});

    const std::vector<StoredColumn> rows = db.readColumns(2);
    ASSERT_EQ(rows.size(), 2u);
    const auto replaced =
        std::find_if(rows.begin(), rows.end(), [](const StoredColumn& r) { return r.columnId == "2-1"; });
    ASSERT_NE(replaced, rows.end());
    EXPECT_EQ(replaced->title, std::optional<QString>("ORDER"));
    EXPECT_EQ(replaced->position, std::optional<std::int64_t>(4));
    EXPECT_EQ(replaced->isSelected, std::optional<std::int64_t>(0));
    EXPECT_EQ(replaced->width, std::optional<double>(100.0));
    EXPECT_EQ(replaced->updatedWidth, std::optional<double>(120.5));
    EXPECT_EQ(replaced->screenId, std::optional<std::int64_t>(2));

    db.deleteColumn("2-5");
    // Spliced into a condition as text, this would match every row. One row left on each screen
    // shows that only 2-5 was deleted.
    db.deleteColumn("' OR '1'='1");
    ASSERT_EQ(db.readColumns(2).size(), 1u);
    EXPECT_EQ(db.readColumns(3).size(), 1u);
}

TEST_F(DbServiceTest, AbsentColumnValuesStayAbsent) {
    db.initDatabase(1, QStringLiteral("42"));
    // The screen id is given because readColumns finds rows by it. The other values must come back
    // as absent, not as an empty text or 0, which would be values of their own.
    db.addColumns({StoredColumn{QStringLiteral("9-1"), std::nullopt, 9, std::nullopt, std::nullopt, std::nullopt,
                                std::nullopt}});
    const std::vector<StoredColumn> rows = db.readColumns(9);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_FALSE(rows[0].title);
    EXPECT_FALSE(rows[0].position);
    EXPECT_FALSE(rows[0].width);
    EXPECT_FALSE(rows[0].isSelected);
}

TEST_F(DbServiceTest, ASecondUserGetsAFileOfHisOwn) {
    db.initDatabase(2, QStringLiteral("42"));
    db.addScript("1", "GOLD", 0);
    // Switches users without closing first. Going back to 42 further down must find GOLD again, so
    // the switch may not empty the first file.
    db.initDatabase(2, QStringLiteral("43"));
    EXPECT_EQ(db.fileName(), "43");
    EXPECT_THAT(db.readScripts("1"), IsEmpty());
    EXPECT_EQ(files(), (QStringList{"42", "43"}));

    db.closeDatabase();
    EXPECT_FALSE(db.isOpen());
    EXPECT_EQ(db.fileName(), "");
    db.initDatabase(2, QStringLiteral("42"));
    EXPECT_EQ(scripts(db, "1"), (std::map<std::int64_t, QString>{{0, "GOLD"}}));
}

TEST_F(DbServiceTest, MoreTabsLaterGetTheirTablesAndTheVersionStays) {
    db.initDatabase(6, QStringLiteral("42"));
    db.addScript("6", "GOLD", 0);
    db.initDatabase(8, QStringLiteral("42"));
    db.addScript("7", "SILVER", 0);
    db.addScript("8", "CRUDE", 3);
    EXPECT_EQ(scripts(db, "6"), (std::map<std::int64_t, QString>{{0, "GOLD"}}));
    EXPECT_EQ(scripts(db, "7"), (std::map<std::int64_t, QString>{{0, "SILVER"}}));
    EXPECT_EQ(scripts(db, "8"), (std::map<std::int64_t, QString>{{3, "CRUDE"}}));
    EXPECT_THAT(db.readScripts("9"), IsEmpty());
    db.closeDatabase();
    Inspector file42(file("42"));
    EXPECT_EQ(file42.version(), 16);
    // Eight watch lists and dynamicColumn make nine.
    EXPECT_EQ(file42.tables().size(), 9);
}

TEST_F(DbServiceTest, TwoServicesKeepTheirOwnConnections) {
    QTemporaryDir other;
    // Both services open the same user id in different folders, so connections named after the
    // user alone would collide in Qt's registry. The folder is declared first so that it outlives
    // the service.
    DbService second(other.path());
    db.initDatabase(1, QStringLiteral("42"));
    second.initDatabase(1, QStringLiteral("42"));
    db.addScript("1", "GOLD", 0);
    second.addScript("1", "SILVER", 0);
    EXPECT_EQ(scripts(db, "1"), (std::map<std::int64_t, QString>{{0, "GOLD"}}));
    EXPECT_EQ(scripts(second, "1"), (std::map<std::int64_t, QString>{{0, "SILVER"}}));
    second.closeDatabase();
    EXPECT_TRUE(db.isOpen());
}

TEST_F(DbServiceTest, AUserFileThatIsNoDatabaseIsNotOpened) {
    QDir().mkpath(folder());
    writeFile(file("42"), "This file was put here by hand and holds no database at all, only this line of text.\n");
    db.initDatabase(2, QStringLiteral("42"));
    EXPECT_FALSE(db.isOpen());
    db.addScript("1", "GOLD", 0);
    EXPECT_THAT(db.readScripts("1"), IsEmpty());
    // Neither the clean-up nor the attempt to open may delete or overwrite the file, and the
    // addScript above must not reach it.
    QFile kept(file("42"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_TRUE(kept.readAll().startsWith("This file"));
}

}  // namespace

}  // namespace db_service_test
