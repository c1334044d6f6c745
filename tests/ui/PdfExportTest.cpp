/*
 * Exports small tables to PDF through the utilities functions, with a scripted save dialog and
 * recorded toasts, then opens the written file and checks it. Text is checked as a list of words
 * per page, and layout by rendering a page at one pixel per point and measuring rules and grey
 * fill down one column of pixels. The exports report through a callback, so each test starts one
 * through run(), which waits for the outcome, and sets chooser.pick beforehand because that is the
 * dialog's answer.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <optional>
#include <vector>

#include "core/MainState.h"
#include "export/Exports.h"
#include "export/PdfDocument.h"
#include "support/FakeSaveChooser.h"
#include "support/RecordingToasts.h"
#include "support/Wait.h"

namespace pdf_export_test {

namespace {

using utilities::ExportOutcome;
using utilities::ExportRows;

// Single words without spaces, so each header comes back from wordsOf() as one entry.
const QStringList headers = {"Symbol", "Quantity", "Price"};

// Row i holds the tag with i, then 50 * (i + 1), then a fixed price: tag "P-" and count 2 give P-0
// with 50 and P-1 with 100. A count of 0 gives an empty table.
ExportRows numberedRows(int count, const QString& tag) {
    ExportRows rows;
    for (int i = 0; i < count; ++i) rows.append({tag + QString::number(i), QString::number(50 * (i + 1)), "2450.50"});
    return rows;
}

// Splits at whitespace, line breaks included, so a cell with spaces or wrapped text yields several
// entries.
QStringList wordsOf(QPdfDocument& pdf, int page) {
    static const QRegularExpression space(QStringLiteral("\\s+"));
    return pdf.getAllText(page).text().split(space, Qt::SkipEmptyParts);
}

// A page drawn on white paper, one pixel per point.
QImage paper(QPdfDocument& pdf, int page) {
    // Rendering at the page's point size makes pixel positions readable as points; toSize()
    // rounds, so 841.89 becomes 842. Painting over white matters because transparent pixels would
    // otherwise read as black in qGray().
    const QImage drawn = pdf.render(page, pdf.pagePointSize(page).toSize());
    QImage out(drawn.size(), QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter painter(&out);
    painter.drawImage(0, 0, drawn);
    return out;
}

// Where the horizontal rules cross column `x`: the middle of each run of dark pixels.
std::vector<double> rulesAt(const QImage& image, int x) {
    std::vector<double> rules;
    int start = -1;
    // Runs one step past the last row so that a dark run touching the bottom edge is closed too.
    // Dark pixels at y = 10 and 11 are closed at y = 12 and give (10 + 12 - 1) / 2 = 10.5.
    for (int y = 0; y <= image.height(); ++y) {
        const bool dark = y < image.height() && qGray(image.pixel(x, y)) < 160;
        if (dark && start < 0) start = y;
        if (!dark && start >= 0) {
            rules.push_back((start + y - 1) / 2.0);
            start = -1;
        }
    }
    return rules;
}

int greyPixelsAt(const QImage& image, int x) {
    int count = 0;
    // Counts pixels within 3 of grey 224, the header fill. That is well above the limit of 160 in
    // rulesAt(), so the fill is not taken for a rule.
    for (int y = 0; y < image.height(); ++y) count += std::abs(qGray(image.pixel(x, y)) - 224) <= 3;
    return count;
}

class PdfExportTest : public testing::Test {
protected:
    ExportOutcome run(const std::function<void(utilities::ExportDone)>& start) {
        std::optional<ExportOutcome> outcome;
        start([&outcome](ExportOutcome o) { outcome = o; });
        // A timeout is recorded as a failure here, so the Failed returned below cannot let a test
        // that expects Failed pass.
        EXPECT_TRUE(waitUntil([&outcome] { return outcome.has_value(); }, 60000));
        return outcome.value_or(ExportOutcome::Failed);
    }

    // Exports to out.pdf and opens the result.
    void load() {
        // Opens what an earlier run() wrote and exports nothing itself, so chooser.pick must have
        // been path() for that run.
        ASSERT_EQ(pdf.load(path()), QPdfDocument::Error::None);
        ASSERT_GT(pdf.pageCount(), 0);
    }

    QString path() const { return dir.filePath("out.pdf"); }

    // The folder is removed with its contents when the fixture goes. It is declared before pdf, so
    // the open document is destroyed first.
    QTemporaryDir dir;
    FakeSaveChooser chooser;
    RecordingToasts toasts;
    QPdfDocument pdf;
};

TEST_F(PdfExportTest, AnEmptyListIsOnePageWithTitleAndHeaderRow) {
    chooser.pick = path();
    const auto outcome = run([](utilities::ExportDone done) {
        utilities::exportPDFFile({}, "Trades", "Trades", headers, MainState::minExportPageWidth, std::move(done));
    });
    EXPECT_EQ(outcome, ExportOutcome::Written);
    ASSERT_EQ(chooser.asked.size(), 1u);
    EXPECT_EQ(chooser.asked[0].title, "Please select an output file:");
    EXPECT_EQ(chooser.asked[0].suggestedName, "Trades.pdf");
    EXPECT_TRUE(toasts.shown.empty());

    load();
    EXPECT_EQ(pdf.pageCount(), 1);
    const QSizeF size = pdf.pagePointSize(0);
    EXPECT_NEAR(size.width(), 2500, 0.5);
    EXPECT_NEAR(size.height(), 841.89, 0.5);
    // The whole word list is compared, so stray text or a placeholder row on the empty page would
    // fail.
    EXPECT_EQ(wordsOf(pdf, 0), (QStringList{"Trades", "Symbol", "Quantity", "Price"}));
}

TEST_F(PdfExportTest, LongListsContinueOverPagesEachStartingWithTheHeaderRow) {
    chooser.pick = path();
    // At 30 points a row, 100 rows need 3000 points, while a page offers about 841.89 - 20 - 40 =
    // 781.89 below its header row, or 26 rows. That makes four pages, so there are middle pages as
    // well as a first and a last.
    const ExportRows rows = numberedRows(100, "ROW-");
    ASSERT_EQ(run([&rows](utilities::ExportDone done) {
                  utilities::exportPDFFile(rows, "Trades", "Trades", headers, 2500, std::move(done));
              }),
              ExportOutcome::Written);
    load();
    ASSERT_GT(pdf.pageCount(), 2);

    QStringList seen;
    for (int page = 0; page < pdf.pageCount(); ++page) {
        SCOPED_TRACE(page);
        QStringList words = wordsOf(pdf, page);
        // The title stands on the first page alone; taking it off lets the header check below be
        // the same for each page.
        if (page == 0) {
            ASSERT_FALSE(words.isEmpty());
            EXPECT_EQ(words.takeFirst(), "Trades");
        }
        // Three header words and at least one full row of three cells: a page with nothing but its
        // header would fail.
        ASSERT_GE(words.size(), 6);
        EXPECT_EQ(words.mid(0, 3), headers);
        EXPECT_FALSE(words.mid(3).contains("Symbol"));
        for (const QString& w : words) {
            if (w.startsWith("ROW-")) seen.append(w);
        }
    }
    // Every row once, in order, none lost at a page break.
    QStringList expected;
    for (const QStringList& row : rows) expected.append(row[0]);
    EXPECT_EQ(seen, expected);

    // The second page drawn: a grey header row 40 points high at the top margin, then rows 30
    // points high, rule to rule. No text crosses the column at x = 200 (the first column, past its
    // left-aligned cells and short of its centred header).
    const QImage image = paper(pdf, 1);
    const std::vector<double> rules = rulesAt(image, 200);
    ASSERT_GE(rules.size(), 4u);
    EXPECT_NEAR(rules[0], 10, 1);
    EXPECT_NEAR(rules[1] - rules[0], 40, 1);
    // The header is 40 points from rule to rule, but the rules cover part of that, so about 38
    // grey pixels remain.
    EXPECT_NEAR(greyPixelsAt(image, 200), 38, 2);
    // Starts at 2 because the gap between rules 0 and 1 is the taller header row.
    for (std::size_t i = 2; i < rules.size(); ++i) EXPECT_NEAR(rules[i] - rules[i - 1], 30, 1) << i;
    // The last row's bottom rule is whole, above the bottom margin.
    EXPECT_LT(rules.back(), 841.89 - 10);
}

TEST_F(PdfExportTest, TwoTablePageHeight) {
    struct Case {
        int profit;
        int loss;
        double height;
    };
    // The taller heights fit 30 points for each row of the longer table plus 150: 60 rows give
    // 1950 and 30 give 1050, whichever table is longer. Ten rows would come to 450, so the page
    // keeps its usual 841.89.
    const Case cases[] = {
        {5, 60, 1950}, {60, 5, 1950}, {10, 10, 841.89}, {0, 0, 841.89}, {30, 0, 1050}, {3, 1, 841.89},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.profit << " profit rows, " << c.loss << " loss rows");
        const ExportRows profit = numberedRows(c.profit, "P-");
        const ExportRows loss = numberedRows(c.loss, "L-");
        // Each case writes a file of its own, so the result of an earlier case cannot be read by
        // mistake.
        chooser.pick = dir.filePath(QStringLiteral("settlement-%1-%2.pdf").arg(c.profit).arg(c.loss));
        ASSERT_EQ(run([&](utilities::ExportDone done) {
                      utilities::exportPDFWith2DataFile(profit, loss, headers, 2500, std::move(done));
                  }),
                  ExportOutcome::Written);
        EXPECT_EQ(chooser.asked.back().suggestedName, "Settlement.pdf");

        QPdfDocument doc;
        ASSERT_EQ(doc.load(*chooser.pick), QPdfDocument::Error::None);
        // This layout grows its single page instead of breaking over several.
        ASSERT_EQ(doc.pageCount(), 1);
        EXPECT_NEAR(doc.pagePointSize(0).height(), c.height, 0.5);
        EXPECT_NEAR(doc.pagePointSize(0).width(), 2500, 0.5);
        const QStringList words = wordsOf(doc, 0);
        EXPECT_EQ(words.count("Profit"), 1);
        EXPECT_EQ(words.count("Loss"), 1);
        EXPECT_EQ(words.count("Symbol"), 2);
        // Both tables complete.
        for (const ExportRows* rows : {&profit, &loss}) {
            for (const QStringList& row : *rows) EXPECT_TRUE(words.contains(row[0])) << row[0].toStdString();
        }
    }
    EXPECT_TRUE(toasts.shown.empty());
}

TEST_F(PdfExportTest, TwoTablePageGrowsToRowsThatWrap) {
    // Narrow columns and long texts: every row wraps over several lines, far beyond 30 points.
    ExportRows profit;
    ExportRows loss;
    const QString longText = QString("word ").repeated(60).trimmed();
    for (int i = 0; i < 20; ++i) {
        profit.append({"P-" + QString::number(i), longText, longText});
        loss.append({"L-" + QString::number(i), longText, longText});
    }
    // By the row count alone the page would keep its usual height.
    ASSERT_EQ(exporting::PdfDocument::profitAndLossPageHeight(20), 841.89);
    chooser.pick = path();
    ASSERT_EQ(run([&](utilities::ExportDone done) {
                  utilities::exportPDFWith2DataFile(profit, loss, headers, 600, std::move(done));
              }),
              ExportOutcome::Written);
    load();
    ASSERT_EQ(pdf.pageCount(), 1);
    EXPECT_GT(pdf.pagePointSize(0).height(), 841.89 + 500);
    const QStringList words = wordsOf(pdf, 0);
    // The last row of each table is looked for, since rows cut off at the bottom would be the
    // first sign of a page too short.
    EXPECT_TRUE(words.contains("P-19"));
    EXPECT_TRUE(words.contains("L-19"));
    EXPECT_TRUE(toasts.shown.empty());
}

TEST_F(PdfExportTest, ACancelledDialogWritesAndShowsNothing) {
    // An unset pick stands for a dialog the user cancelled.
    chooser.pick.reset();
    const ExportRows rows = numberedRows(3, "ROW-");
    EXPECT_EQ(run([&rows](utilities::ExportDone done) {
                  utilities::exportPDFFile(rows, "Trades", "Trades", headers, 2500, std::move(done));
              }),
              ExportOutcome::Cancelled);
    EXPECT_EQ(run([&rows](utilities::ExportDone done) {
                  utilities::exportPDFWith2DataFile(rows, rows, headers, 2500, std::move(done));
              }),
              ExportOutcome::Cancelled);
    EXPECT_EQ(chooser.asked.size(), 2u);
    // The folder must be quite empty: not even a partial or temporary file may be left behind.
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    EXPECT_TRUE(toasts.shown.empty());
}

TEST_F(PdfExportTest, AFailedWriteShowsTheErrorToast) {
    struct Case {
        const char* name;
        QString pick;
        double width;
        bool asks;
    };
    // The first two fail on writing, after the dialog has given a path that cannot be opened as a
    // file. Width 0 fails before the dialog is shown, so nothing is asked.
    const Case cases[] = {
        {"folder missing", dir.filePath("missing/out.pdf"), 2500, true},
        {"a folder in the way", dir.path(), 2500, true},
        {"page too narrow for anything", path(), 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorders are shared by the cases, and the counts below are per case.
        chooser.asked.clear();
        toasts.shown.clear();
        chooser.pick = c.pick;
        EXPECT_EQ(run([&c](utilities::ExportDone done) {
                      utilities::exportPDFFile(numberedRows(3, "ROW-"), "Trades", "Trades", headers, c.width,
                                               std::move(done));
                  }),
                  ExportOutcome::Failed);
        EXPECT_EQ(chooser.asked.size(), c.asks ? 1u : 0u);
        ASSERT_EQ(toasts.shown.size(), 1u);
        EXPECT_EQ(toasts.shown[0].kind, ToastKind::Error);
        EXPECT_EQ(toasts.shown[0].message, "Something Went Wrong.");
        EXPECT_FALSE(QFileInfo::exists(path()));
        // The export must not create the missing folder to make the write succeed.
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("missing")));
    }
}

}  // namespace

}  // namespace pdf_export_test
