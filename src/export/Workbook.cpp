/*
 * Writes sheets of text to an .xlsx file through libxlsxwriter. writeWorkbook builds the file in a
 * temporary directory, where fill adds one sheet at a time with two formats shared by the sheets,
 * and the finished file is then copied to the path asked for. While writing cells, fill notes the
 * longest text of each column and sets the widths from that at the end. The first failure ends the
 * work and gives false.
 */
#include "export/Workbook.h"

#include <xlsxwriter.h>

#include <QTemporaryDir>
#include <algorithm>

#include "net/Downloads.h"

namespace exporting {

namespace {

constexpr lxw_color_t headerBlue = 0x2173FD;
constexpr lxw_color_t white = 0xFFFFFF;
constexpr double titleFontSize = 16;
constexpr lxw_col_t titleLastColumn = 3;  // D

// The library refuses a string of more than 32,767 characters, and one refused cell makes the
// whole export fail.
bool write(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t column, const QString& text, lxw_format* format) {
    const QByteArray utf8 = text.toUtf8();
    return worksheet_write_string(sheet, row, column, utf8.constData(), format) == LXW_NO_ERROR;
}

bool fill(lxw_workbook* book, const Sheet& s, lxw_format* header, lxw_format* title) {
    const QByteArray name = s.name.toUtf8();
    lxw_worksheet* sheet = workbook_add_worksheet(book, name.constData());
    // Null when the library refuses the name, such as one over 31 characters or one already used
    // in the workbook.
    if (!sheet) return false;
    // With a title the headers go in row 1 and the data from row 2; without one, in row 0 and from
    // row 1.
    lxw_row_t row = 0;
    if (!s.title.isEmpty()) {
        const QByteArray text = s.title.toUtf8();
        if (worksheet_merge_range(sheet, 0, 0, 0, titleLastColumn, text.constData(), title) != LXW_NO_ERROR)
            return false;
        ++row;
    }
    // Cells by row and column number: a sheet of any width is addressed without column letters.
    std::vector<qsizetype> longest(static_cast<std::size_t>(s.headers.size()), 0);
    // A row may have more cells than there are headers, so the list grows to the column met.
    auto note = [&longest](qsizetype column, const QString& text) {
        if (static_cast<std::size_t>(column) >= longest.size()) longest.resize(static_cast<std::size_t>(column) + 1, 0);
        longest[static_cast<std::size_t>(column)] = std::max(longest[static_cast<std::size_t>(column)], text.size());
    };
    for (qsizetype c = 0; c < s.headers.size(); ++c) {
        if (!write(sheet, row, static_cast<lxw_col_t>(c), s.headers[c], header)) return false;
        note(c, s.headers[c]);
    }
    ++row;
    for (const QStringList& cells : s.rows) {
        for (qsizetype c = 0; c < cells.size(); ++c) {
            if (!write(sheet, row, static_cast<lxw_col_t>(c), cells[c], nullptr)) return false;
            note(c, cells[c]);
        }
        ++row;
    }
    for (std::size_t c = 0; c < longest.size(); ++c) {
        const auto column = static_cast<lxw_col_t>(c);
        if (worksheet_set_column(sheet, column, column, columnWidthFor(longest[c]), nullptr) != LXW_NO_ERROR)
            return false;
    }
    return true;
}

}  // namespace

// 10 characters give 13; 71 would give 80.1 and are held to 80.
double columnWidthFor(qsizetype characters) { return std::min(80.0, static_cast<double>(characters) * 1.1 + 2); }

bool writeWorkbook(const QString& path, const std::vector<Sheet>& sheets) {
    QTemporaryDir scratch;
    if (!scratch.isValid()) return false;
    const QByteArray file = scratch.filePath(QStringLiteral("workbook.xlsx")).toUtf8();
    QByteArray tmpdir = scratch.path().toUtf8();
    lxw_workbook_options options{};
    options.tmpdir = tmpdir.data();
    {
        lxw_workbook* book = workbook_new_opt(file.constData(), &options);
        if (!book) return false;
        lxw_format* header = workbook_add_format(book);
        format_set_bold(header);
        format_set_bg_color(header, headerBlue);
        format_set_font_color(header, white);
        lxw_format* title = workbook_add_format(book);
        format_set_bold(title);
        format_set_bg_color(title, headerBlue);
        format_set_font_color(title, white);
        format_set_align(title, LXW_ALIGN_CENTER);
        format_set_font_size(title, titleFontSize);

        bool filled = true;
        for (const Sheet& s : sheets) {
            filled = fill(book, s, header, title);
            // Breaking instead of returning lets workbook_close run, which also frees the formats.
            if (!filled) break;
        }
        // Closing writes the file (and frees the workbook either way).
        const lxw_error closed = workbook_close(book);
        if (!filled || closed != LXW_NO_ERROR) return false;
    }
    // The copy has to be made before `scratch` goes out of scope and deletes its directory.
    return downloads::copyReplacing(QString::fromUtf8(file), path);
}

// "report.2024.csv" gives "report.xlsx"; a name without a point is kept whole.
QString spreadsheetName(const QString& fileName) {
    return fileName.section(QLatin1Char('.'), 0, 0) + QStringLiteral(".xlsx");
}

}  // namespace exporting
