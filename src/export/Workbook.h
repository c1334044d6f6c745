#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "export/PdfDocument.h"

namespace exporting {

// One sheet of a workbook: an optional title merged over A1:D1, then the header row, then the rows.
struct Sheet {
    QString name;
    QString title;  // none when empty
    QStringList headers;
    Rows rows;
};

// The column width a text of `characters` characters needs, in the spreadsheet's character units:
// the writer cannot fit columns to their content by itself.
double columnWidthFor(qsizetype characters);

// Writes the workbook to `path`, replacing any file there only once the whole workbook is written.
// Every cell is a string, never a formula. Does not touch the UI: may run on any thread.
bool writeWorkbook(const QString& path, const std::vector<Sheet>& sheets);

// What the save dialog offers for a spreadsheet named `fileName`: the name up to its first "."
// and ".xlsx".
QString spreadsheetName(const QString& fileName);

}  // namespace exporting
