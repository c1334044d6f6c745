#pragma once

#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <memory>

class QPainter;
class QPdfWriter;

namespace exporting {

using Rows = QList<QStringList>;

// Tables laid out on PDF pages, ready to be painted one page at a time. Lengths are PDF points.
class PdfDocument {
public:
    static constexpr double margin = 10;
    static constexpr double standardPageHeight = 841.89;

    // The centred title above one table that continues over as many pages as it needs, its header
    // row repeated at the top of each. Nothing when the page is too narrow to hold a table.
    static std::unique_ptr<PdfDocument> titledTable(const QString& title, const QStringList& headers, const Rows& rows,
                                                    double pageWidth);

    // "Profit" and "Loss", each above a table of `headers`, side by side on one page. The page is
    // as high as standardPageHeight or 30 points a row of the longer list and 150 more, whichever is
    // higher, and higher still when wrapped rows need it: the two tables are never split.
    static std::unique_ptr<PdfDocument> profitAndLoss(const QStringList& headers, const Rows& profit, const Rows& loss,
                                                      double pageWidth);
    // The height the two-table page starts from, for `rowCount` rows in the longer list.
    static double profitAndLossPageHeight(qsizetype rowCount);

    ~PdfDocument();
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    // The whole page, margins included.
    QSizeF pageSize() const { return page_; }
    int pageCount() const;

    // Gives `writer` this document's page size and margins.
    bool setUp(QPdfWriter& writer) const;
    // Paints page `index` (from 0) with a painter open on a writer set up by setUp.
    void paintPage(QPainter& painter, int index) const;

private:
    explicit PdfDocument(QSizeF page);

    QSizeF page_;
    struct Layout;
    std::unique_ptr<Layout> layout_;
};

}  // namespace exporting
