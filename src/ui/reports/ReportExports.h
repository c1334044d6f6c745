#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "model/accountSummaryNewListModelClass.h"
#include "model/tableColumnsModelClass.h"
#include "ui/reports/ProfitLossRow.h"
#include "ui/reports/UserWiseRow.h"

// The PDF and spreadsheet exports of the five live reports. Each builder is a pure function of the
// window's column list and its rows as the controller holds them: the header is every title of the
// column list in its order (hidden columns too), then one row per record in the controller's order
// (never the grid's sorting), one text per title; a title the window does not export gives "". A
// value a cell reads that the record lacks gives "" in that cell, and the export is still made.
namespace reportExports {

using ColumnItem = tableColumnsModelClass::ColumnItem;
using AccountRow = accountSummaryNewListModelClass::AccountSummaryNewListData;

struct Table {
    QStringList headers;
    QList<QStringList> rows;
};

Table profitAndLoss(const std::vector<ColumnItem>& columns, const std::vector<ProfitLossRow>& rows);
Table userWiseProfitAndLoss(const std::vector<ColumnItem>& columns, const std::vector<UserWiseRow>& rows);
// Rows carry `m2m` as the window computed it.
Table symbolWisePL(const std::vector<ColumnItem>& columns, const std::vector<AccountRow>& rows);
// Rows carry `currentPrice` (the CMP) and `m2m` as the window computed them.
Table symbolWisePositionReport(const std::vector<ColumnItem>& columns, const std::vector<AccountRow>& rows);
// Rows carry `m2m`, `netTotal` (TOTAL) and `ourShare` as the window computed them.
Table accountReport(const std::vector<ColumnItem>& columns, const std::vector<AccountRow>& rows);

// What a window's files are called and how wide its PDF page is beyond the shared export width.
struct Files {
    QString pdfTitle;
    QString pdfFileName;
    QString excelFileName;
    double extraPageWidth = 0;
};

extern const Files profitAndLossFiles;
extern const Files userWiseProfitAndLossFiles;
extern const Files symbolWisePLFiles;
extern const Files symbolWisePositionReportFiles;
extern const Files accountReportFiles;

// The page of the windows whose PDF is narrower than the shared export width by 5 % of the screen's.
double narrowPageWidth();

// Hands the table to the file writers without waiting: the PDF on pages `exportPageWidth` plus the
// window's extra width wide, the spreadsheet under the window's file name.
void writePDF(const Table& table, const Files& files, double exportPageWidth);
void writeExcel(const Table& table, const Files& files);

// The settlement report's two lists under one header: "Profit" beside "Loss" in one PDF, and the two
// on the two sheets of one workbook named `excelFileName`.
struct TwoTables {
    QStringList headers;
    QList<QStringList> profitRows;
    QList<QStringList> lossRows;
};
void writePDFWith2Data(const TwoTables& tables, double pageWidth);
void writeExcelWithTwoSheets(const TwoTables& tables, const QString& excelFileName);

// Where the finished tables go: utilities::exportPDFFile and utilities::exportExcelFile unless a test
// installs its own (nullptr puts the writers back).
struct Exporter {
    std::function<void(const QList<QStringList>& rows, const QString& fileName, const QString& title,
                       const QStringList& headers, double pageWidth)>
        pdf;
    std::function<void(const QString& fileName, const QStringList& headers, const QList<QStringList>& rows)> excel;
    // utilities::exportPDFWith2DataFile and utilities::exportExcelWithTwoSheetFile.
    std::function<void(const QList<QStringList>& profitRows, const QList<QStringList>& lossRows,
                       const QStringList& headers, double pageWidth)>
        pdfWith2Data = {};
    std::function<void(const QString& fileName, const QStringList& headers, const QList<QStringList>& profitRows,
                       const QList<QStringList>& lossRows)>
        excelWithTwoSheets = {};
};
void setExporter(const Exporter* exporter);

}  // namespace reportExports
