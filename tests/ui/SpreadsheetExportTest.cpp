/*
 * Exports workbooks to a temporary folder and reads them back from their raw XML, independently of
 * the code that wrote them. run() starts an export and waits for its callback, while the fake
 * chooser supplies the path or a cancelled dialog and the toast recorder keeps what the user would
 * see. Workbook loads the shared strings and styles first, because sheet() resolves each cell's
 * indexes against them.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <functional>
#include <optional>
#include <vector>

#include "export/Exports.h"
#include "support/FakeSaveChooser.h"
#include "support/RecordingToasts.h"
#include "support/Wait.h"

namespace spreadsheet_export_test {

namespace {

using utilities::ExportOutcome;
using utilities::ExportRows;

// One member of the workbook's zip, read back with the unzip tool.
QByteArray member(const QString& workbook, const QString& name) {
    QProcess unzip;
    // With -p, unzip writes the member's bytes to standard output and nothing to disk. A missing
    // tool, a timeout or an absent member gives an empty array, in which the XML readers find no
    // elements.
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), workbook, name});
    if (!unzip.waitForFinished(30000) || unzip.exitCode() != 0) return {};
    return unzip.readAllStandardOutput();
}

struct Style {
    bool bold = false;
    QString fontColour;  // ARGB, as the file writes it
    double fontSize = 0;
    QString fill;
    QString horizontal;
};

struct Cell {
    // The resolved text for a shared string, otherwise the value just as the file writes it.
    QString text;
    bool isString = false;
    bool hasFormula = false;
    Style style;
};

// What the tests look at in one sheet of a workbook: its cells by reference ("A1"), merged ranges
// and column widths.
struct SheetXml {
    QHash<QString, Cell> cells;
    QStringList merges;
    QHash<int, double> widths;  // by column number from 1
};

// Keeps only the path, the strings and the styles. Sheet names and sheets are unzipped again on
// each call, so the file has to stay in place while this object is used.
class Workbook {
public:
    explicit Workbook(const QString& path) : path_(path) {
        readStrings();
        readStyles();
    }

    QStringList sheetNames() const {
        QStringList names;
        QXmlStreamReader xml(member(path_, "xl/workbook.xml"));
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"sheet") names.append(xml.attributes().value("name").toString());
        }
        return names;
    }

    // Sheets count from 1, as in sheet1.xml.
    SheetXml sheet(int number) const {
        SheetXml out;
        QXmlStreamReader xml(member(path_, QStringLiteral("xl/worksheets/sheet%1.xml").arg(number)));
        // The reference of the latest c element. Its v and f children come after it and carry no
        // reference of their own.
        QString ref;
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement()) continue;
            const auto a = xml.attributes();
            if (xml.name() == u"c") {
                ref = a.value("r").toString();
                // Creates the entry even for a cell without a value, so contains() means that the
                // cell was written, not that it has text.
                Cell& c = out.cells[ref];
                c.isString = a.value("t") == u"s";
                // The s attribute is an index into cellXfs, the order in which readStyles() fills
                // the list. Without it toInt() gives 0, the first style.
                c.style = styles_.value(a.value("s").toInt());
            } else if (xml.name() == u"v") {
                Cell& c = out.cells[ref];
                const QString v = xml.readElementText();
                // For a cell with t="s", a value of 0 means the first shared string, not the
                // number 0. An index out of range gives an empty text.
                c.text = c.isString ? strings_.value(v.toInt()) : v;
            } else if (xml.name() == u"f") {
                out.cells[ref].hasFormula = true;
            } else if (xml.name() == u"mergeCell") {
                out.merges.append(a.value("ref").toString());
            } else if (xml.name() == u"col") {
                // One col element can span several columns: min 1 and max 3 set the widths of
                // columns 1, 2 and 3.
                for (int c = a.value("min").toInt(); c <= a.value("max").toInt(); ++c)
                    out.widths[c] = a.value("width").toDouble();
            }
        }
        return out;
    }

private:
    void readStrings() {
        QXmlStreamReader xml(member(path_, "xl/sharedStrings.xml"));
        while (!xml.atEnd()) {
            xml.readNext();
            // Cells refer to strings by position, so this list lines up only while each shared
            // string consists of a single t element.
            if (xml.isStartElement() && xml.name() == u"t") strings_.append(xml.readElementText());
        }
    }

    void readStyles() {
        QXmlStreamReader xml(member(path_, "xl/styles.xml"));
        std::vector<Style> fonts;
        std::vector<QString> fills;
        // The block being read. Elements such as font, color and xf also occur in other parts of
        // the stylesheet, so a name alone does not tell what it belongs to.
        QString section;
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement()) continue;
            const auto a = xml.attributes();
            const auto name = xml.name();
            // cellStyleXfs is listed so that its xf entries, which come before those of cellXfs,
            // are not taken for cell styles and do not shift the indexes.
            if (name == u"fonts" || name == u"fills" || name == u"cellXfs" || name == u"cellStyleXfs") {
                section = name.toString();
            } else if (section == "fonts" && name == u"font") {
                fonts.emplace_back();
            } else if (section == "fonts" && name == u"b") {
                fonts.back().bold = true;
            } else if (section == "fonts" && name == u"sz") {
                fonts.back().fontSize = a.value("val").toDouble();
            } else if (section == "fonts" && name == u"color") {
                fonts.back().fontColour = a.value("rgb").toString();
            } else if (section == "fills" && name == u"fill") {
                fills.emplace_back();
            } else if (section == "fills" && name == u"fgColor") {
                fills.back() = a.value("rgb").toString();
            } else if (section == "cellXfs" && name == u"xf") {
                // Fonts and fills stand before cellXfs in the stylesheet, so both lists are
                // complete by now. An index past their end throws.
                Style s = fonts.at(a.value("fontId").toUInt());
                s.fill = fills.at(a.value("fillId").toUInt());
                styles_.append(s);
            } else if (section == "cellXfs" && name == u"alignment") {
                // An alignment is a child of its xf, so it belongs to the style appended last.
                styles_.back().horizontal = a.value("horizontal").toString();
            }
        }
    }

    QString path_;
    QStringList strings_;
    QList<Style> styles_;
};

class SpreadsheetExportTest : public testing::Test {
protected:
    // The callback writes to a local variable, so the export must not call it after this returns.
    // If a minute passes without an answer, the wait is reported as a failure and Failed is
    // returned.
    ExportOutcome run(const std::function<void(utilities::ExportDone)>& start) {
        std::optional<ExportOutcome> outcome;
        start([&outcome](ExportOutcome o) { outcome = o; });
        EXPECT_TRUE(waitUntil([&outcome] { return outcome.has_value(); }, 60000));
        return outcome.value_or(ExportOutcome::Failed);
    }

    QString path() const { return dir.filePath("out.xlsx"); }

    static void expectHeaderStyle(const Cell& c) {
        EXPECT_TRUE(c.style.bold);
        // ARGB with a leading alpha byte: opaque white here, on an opaque blue fill.
        EXPECT_EQ(c.style.fontColour, "FFFFFFFF");
        EXPECT_EQ(c.style.fill, "FF2173FD");
    }

    QTemporaryDir dir;
    FakeSaveChooser chooser;
    RecordingToasts toasts;
};

TEST_F(SpreadsheetExportTest, OneSheetWithStyledHeaderRowAndTextCells) {
    const QStringList headers = {"Symbol", "Qty", "Note"};
    const ExportRows rows = {
        {"NIFTY", "50", "=SUM(A1:A2)"},
        {"BANKNIFTY", "25", "=HYPERLINK(\"http://x\",\"y\")"},
        {"A", "", QString("long ").repeated(30)},
    };
    chooser.pick = path();
    ASSERT_EQ(run([&](utilities::ExportDone done) {
                  utilities::exportExcelFile("Orders.xlsx", headers, rows, std::move(done));
              }),
              ExportOutcome::Written);
    ASSERT_EQ(chooser.asked.size(), 1u);
    EXPECT_EQ(chooser.asked[0].title, "Please select an output file:");
    EXPECT_EQ(chooser.asked[0].suggestedName, "Orders.xlsx");
    EXPECT_TRUE(toasts.shown.empty());

    const Workbook book(path());
    EXPECT_EQ(book.sheetNames(), QStringList{"Sheet1"});
    const SheetXml sheet = book.sheet(1);
    for (int c = 0; c < headers.size(); ++c) {
        // Works for single-letter columns only: c = 2 gives "C1".
        const QString ref = QChar('A' + c) + QString("1");
        SCOPED_TRACE(ref.toStdString());
        // Stops here if the cell is missing, because sheet is const and its operator[] would
        // return an empty cell.
        ASSERT_TRUE(sheet.cells.contains(ref));
        EXPECT_EQ(sheet.cells[ref].text, headers[c]);
        expectHeaderStyle(sheet.cells[ref]);
    }
    EXPECT_EQ(sheet.cells["A2"].text, "NIFTY");
    EXPECT_EQ(sheet.cells["B3"].text, "25");
    EXPECT_EQ(sheet.cells["A4"].text, "A");
    EXPECT_FALSE(sheet.cells["A2"].style.bold);
    EXPECT_TRUE(sheet.merges.isEmpty());
    // Formula-like texts stay texts.
    for (const char* ref : {"C2", "C3"}) {
        SCOPED_TRACE(ref);
        EXPECT_TRUE(sheet.cells[ref].isString);
        EXPECT_FALSE(sheet.cells[ref].hasFormula);
    }
    EXPECT_EQ(sheet.cells["C2"].text, "=SUM(A1:A2)");
    // Widths from the longest text of each column, capped: 9 characters, 3, and 150.
    EXPECT_NEAR(sheet.widths.value(1), 9 * 1.1 + 2, 1);
    // The heading "Qty" is longer than the values below it, so headings count too: 3 * 1.1 + 2 =
    // 5.3.
    EXPECT_NEAR(sheet.widths.value(2), 3 * 1.1 + 2, 1);
    // By the same formula 150 characters would give 167; the cap holds the column at 80.
    EXPECT_NEAR(sheet.widths.value(3), 80, 1);
}

TEST_F(SpreadsheetExportTest, TwoSheetsUnderMergedTitles) {
    const QStringList headers = {"User", "Amount"};
    const ExportRows profit = {{"c1", "100"}, {"c2", "250.5"}, {"c3", "10"}};
    chooser.pick = path();
    ASSERT_EQ(run([&](utilities::ExportDone done) {
                  utilities::exportExcelWithTwoSheetFile("Settlement.xlsx", headers, profit, {}, std::move(done));
              }),
              ExportOutcome::Written);
    EXPECT_EQ(chooser.asked.at(0).suggestedName, "Settlement.xlsx");

    const Workbook book(path());
    EXPECT_EQ(book.sheetNames(), (QStringList{"Sheet1", "Sheet2"}));
    const struct {
        int number;
        const char* title;
        // The number of data rows, which also fixes the first row that must be absent.
        int rows;
    } expected[] = {{1, "Profit", 3}, {2, "Loss", 0}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.title);
        const SheetXml sheet = book.sheet(e.number);
        // The title spans four columns even though the table has only two.
        EXPECT_EQ(sheet.merges, QStringList{"A1:D1"});
        const Cell title = sheet.cells.value("A1");
        EXPECT_EQ(title.text, e.title);
        EXPECT_TRUE(title.style.bold);
        EXPECT_EQ(title.style.fontSize, 16);
        EXPECT_EQ(title.style.horizontal, "center");
        EXPECT_EQ(title.style.fill, "FF2173FD");
        EXPECT_EQ(title.style.fontColour, "FFFFFFFF");
        EXPECT_EQ(sheet.cells.value("A2").text, "User");
        EXPECT_EQ(sheet.cells.value("B2").text, "Amount");
        expectHeaderStyle(sheet.cells.value("B2"));
        for (int r = 0; r < e.rows; ++r) {
            // The title takes row 1 and the headings row 2, so data row r = 0 is found in A3.
            EXPECT_EQ(sheet.cells.value(QString("A%1").arg(r + 3)).text, profit[r][0]);
            EXPECT_EQ(sheet.cells.value(QString("B%1").arg(r + 3)).text, profit[r][1]);
        }
        // The first row past the data: A6 for three profits and A3 for no losses. An empty list
        // still gets its title and headings.
        EXPECT_FALSE(sheet.cells.contains(QString("A%1").arg(e.rows + 3)));
    }
}

TEST_F(SpreadsheetExportTest, SheetsWiderThanTheLetterMapAreWritten) {
    QStringList headers;
    for (int c = 0; c < 700; ++c) headers.append("H" + QString::number(c));
    chooser.pick = path();
    ASSERT_EQ(run([&](utilities::ExportDone done) {
                  // The headings also serve as the one data row, so row 2 repeats row 1.
                  utilities::exportExcelFile("Wide.xlsx", headers, {headers}, std::move(done));
              }),
              ExportOutcome::Written);
    const SheetXml sheet = Workbook(path()).sheet(1);
    // Column 700 is ZX, past YZ, the map's last.
    EXPECT_EQ(sheet.cells.value("ZX1").text, "H699");
    // Z is 26 and X is 24, so ZX is 26 * 26 + 24 = 700, the column of index 699.
    EXPECT_EQ(sheet.cells.value("ZX2").text, "H699");
    expectHeaderStyle(sheet.cells.value("ZX1"));
}

TEST_F(SpreadsheetExportTest, SuggestedNamesAndACancelledDialog) {
    struct Case {
        const char* fileName;
        const char* suggested;
    };
    // The suggestion keeps the text before the first dot and ends in .xlsx, so "Trade.Log.xlsx"
    // loses its middle part and "Trades" gains the extension.
    const Case cases[] = {{"Orders.xlsx", "Orders.xlsx"}, {"Trade.Log.xlsx", "Trade.xlsx"}, {"Trades", "Trades.xlsx"}};
    // An empty pick stands for a dialog closed without a choice.
    chooser.pick.reset();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName);
        EXPECT_EQ(run([&c](utilities::ExportDone done) {
                      utilities::exportExcelFile(c.fileName, {"Symbol"}, {{"NIFTY"}}, std::move(done));
                  }),
                  ExportOutcome::Cancelled);
        EXPECT_EQ(chooser.asked.back().suggestedName, c.suggested);
    }
    EXPECT_EQ(run([](utilities::ExportDone done) {
                  utilities::exportExcelWithTwoSheetFile("Settlement.xlsx", {"Symbol"}, {}, {}, std::move(done));
              }),
              ExportOutcome::Cancelled);
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    // Cancelling is the user's choice and not an error, so no toast appears.
    EXPECT_TRUE(toasts.shown.empty());
}

TEST_F(SpreadsheetExportTest, AFailedWriteShowsTheErrorToast) {
    struct Case {
        const char* name;
        QString pick;
    };
    // Neither path can be opened as a file: the first lacks its parent folder, the second is
    // itself a folder.
    const Case cases[] = {
        {"folder missing", dir.filePath("missing/out.xlsx")},
        {"a folder in the way", dir.path()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases share one recorder, and the count below must cover this case alone.
        toasts.shown.clear();
        chooser.pick = c.pick;
        EXPECT_EQ(run([](utilities::ExportDone done) {
                      utilities::exportExcelFile("Orders.xlsx", {"Symbol"}, {{"NIFTY"}}, std::move(done));
                  }),
                  ExportOutcome::Failed);
        ASSERT_EQ(toasts.shown.size(), 1u);
        EXPECT_EQ(toasts.shown[0].kind, ToastKind::Error);
        EXPECT_EQ(toasts.shown[0].message, "Something Went Wrong.");
    }
    // A failed export leaves no partial file behind and does not create the missing folder.
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST(AlphabetMapTest, RunsFromAToYZ) {
    const QStringList letters = utilities::getAlphabetMap();
    // 26 single letters and 25 * 26 pairs with A to Y in front make 676. The last index checks out
    // as 26 + 24 * 26 + 25 = 675.
    ASSERT_EQ(letters.size(), 676);
    const std::pair<int, const char*> boundaries[] = {{0, "A"},   {25, "Z"},  {26, "AA"},
                                                      {51, "AZ"}, {52, "BA"}, {675, "YZ"}};
    for (const auto& [index, name] : boundaries) EXPECT_EQ(letters[index], name) << index;
    // The set has as many entries as the list, so no name occurs twice.
    EXPECT_EQ(QSet<QString>(letters.begin(), letters.end()).size(), 676);
    EXPECT_FALSE(letters.contains("ZA"));
}

}  // namespace

}  // namespace spreadsheet_export_test
