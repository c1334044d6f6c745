#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// A list screen's rows exported as a PDF table or a spreadsheet: rows of cell texts in, a file out.
// Each export asks where to save through the save-file chooser ("Please select an output file:");
// a cancelled dialog writes nothing and shows nothing, a failure shows "Something Went Wrong.".
// The caller does not wait: the work after the layout goes on without holding the UI thread.
namespace utilities {

using ExportRows = QList<QStringList>;

// A list's rows as export rows: one per row, in order, with the text `cell(title, row)` for each
// header title.
template <class Row, class Cell>
ExportRows exportLines(const QStringList& headers, const std::vector<Row>& rows, Cell cell) {
    ExportRows lines;
    lines.reserve(static_cast<qsizetype>(rows.size()));
    for (const Row& row : rows) {
        QStringList line;
        line.reserve(headers.size());
        for (const QString& title : headers) line.push_back(cell(title, row));
        lines.push_back(std::move(line));
    }
    return lines;
}

enum class ExportOutcome { Written, Cancelled, Failed };
// Told how an export ended, after its toast if any; for callers that want to know (tests).
using ExportDone = std::function<void(ExportOutcome)>;

// A titled table on pages `pageWidth` points wide (MainState::exportPageWidth), offered as
// fileName + ".pdf".
void exportPDFFile(const ExportRows& rows, const QString& fileName, const QString& title, const QStringList& headers,
                   double pageWidth, ExportDone done = {});

// The settlement report: "Profit" and "Loss" tables side by side on one page, offered as
// "Settlement.pdf".
void exportPDFWith2DataFile(const ExportRows& profitRows, const ExportRows& lossRows, const QStringList& headers,
                            double pageWidth, ExportDone done = {});

// "Sheet1" with the styled header row and the rows below it; offered as the file name up to its
// first "." and ".xlsx".
void exportExcelFile(const QString& fileName, const QStringList& headers, const ExportRows& rows, ExportDone done = {});

// "Sheet1" for the profit rows and "Sheet2" for the loss rows, each under its merged title.
void exportExcelWithTwoSheetFile(const QString& fileName, const QStringList& headers, const ExportRows& profitRows,
                                 const ExportRows& lossRows, ExportDone done = {});

// Column letters A to Z, then AA to YZ: 676 names.
QStringList getAlphabetMap();

}  // namespace utilities
