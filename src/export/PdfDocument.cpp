#include "export/PdfDocument.h"

#include <QBuffer>
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cmath>
#include <deque>
#include <numeric>
#include <vector>

namespace exporting {

// Named, not anonymous: PdfDocument::Layout is one of these. Used by name or inside functions only, as
// the library's sources are compiled together.
namespace pdf {

// Measured and drawn in the writer's own fine units, so glyphs sit where the font puts them (text
// laid out in whole points reads back from the file as loose letters); the lengths below are points.
constexpr int resolution = 1200;
constexpr double perPoint = resolution / 72.0;
constexpr double pt(double points) { return points * perPoint; }

constexpr double headerMinHeight = 40;
constexpr double rowMinHeight = 30;
constexpr double cellPadding = 5;
constexpr double borderWidth = 1;
constexpr double columnGap = 20;
constexpr double titleGap = 10;
constexpr double titlePointSize = 18;
constexpr double headerPointSize = 14;
constexpr double dataPointSize = 12;

const QColor& titleColour() {
    static const QColor c = QColor::fromRgba(0xFF2173FD);
    return c;
}

const QColor& headerGrey() {
    static const QColor c(224, 224, 224);
    return c;
}

// The face Helvetica stands for on this machine (Liberation Sans or the like), as PDF writers use.
QFont font(double points, bool bold) {
    QFont f(QStringLiteral("Helvetica"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// A font with what it measures on the writer.
struct Face {
    QFont font;
    QFontMetricsF metrics;
    Face(const QFont& f, QPaintDevice* device) : font(f, device), metrics(f, device) {}
};

bool isOneLine(const QString& text) { return !text.contains(QLatin1Char('\n')); }

// Text wider than its box, or of several lines: broken at word boundaries, and inside a word longer
// than the box.
class WrappedText {
public:
    WrappedText(const QString& text, const Face& face, double width, QPaintDevice* device, Qt::Alignment align)
        : layout_(QString(text).replace(QLatin1Char('\n'), QChar::LineSeparator), face.font, device) {
        QTextOption option(align);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout_.setTextOption(option);
        layout_.beginLayout();
        for (QTextLine line = layout_.createLine(); line.isValid(); line = layout_.createLine()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, height_));
            height_ += line.height();
        }
        layout_.endLayout();
    }
    double height() const { return height_; }
    void draw(QPainter& painter, QPointF at) const { layout_.draw(&painter, at); }

private:
    QTextLayout layout_;
    double height_ = 0;
};

// One table: its texts, and once laid out its column widths and row heights, in device units.
struct Table {
    QStringList headers;
    Rows rows;
    int columns = 1;
    std::vector<double> widths;
    double width = 0;
    double headerHeight = 0;
    std::vector<double> heights;  // per row
};

// A table's rows [first, end) on one page, under a copy of its header row at `top`.
struct Slice {
    const Table* table;
    QPointF top;
    qsizetype first;
    qsizetype end;
};

struct Heading {
    QString text;
    QRectF box;
};

struct Page {
    std::vector<Heading> headings;
    std::vector<Slice> slices;
};

// The pages as laid out, and what they were measured with.
struct Document {
    // Text is measured for this writer; it never paints.
    QBuffer sink;
    QPdfWriter metrics{&sink};
    std::deque<Table> tables;  // slices point into it
    std::vector<Page> pages;

    Face& title() { return faces()[0]; }
    Face& header() { return faces()[1]; }
    Face& data() { return faces()[2]; }

    std::vector<Face>& faces() {
        if (faces_.empty()) {
            faces_.reserve(3);
            faces_.emplace_back(font(titlePointSize, true), &metrics);
            faces_.emplace_back(font(headerPointSize, true), &metrics);
            faces_.emplace_back(font(dataPointSize, false), &metrics);
        }
        return faces_;
    }

    // The widest line of each column, headers included, then widths that fill `available`.
    void sizeColumns(Table& t, double available) {
        int columns = static_cast<int>(t.headers.size());
        for (const QStringList& row : t.rows) columns = std::max(columns, static_cast<int>(row.size()));
        t.columns = std::max(columns, 1);
        const auto n = static_cast<std::size_t>(t.columns);
        const double padding = 2 * pt(cellPadding);

        auto widest = [](const QString& text, const QFontMetricsF& m) {
            if (isOneLine(text)) return m.horizontalAdvance(text);
            double w = 0;
            for (const QString& line : text.split(QLatin1Char('\n'))) w = std::max(w, m.horizontalAdvance(line));
            return w;
        };
        std::vector<double> natural(n, padding);
        for (int c = 0; c < t.headers.size(); ++c)
            natural[c] = std::max(natural[c], widest(t.headers[c], header().metrics) + padding);
        for (const QStringList& row : t.rows) {
            for (int c = 0; c < row.size(); ++c)
                natural[c] = std::max(natural[c], widest(row[c], data().metrics) + padding);
        }
        const double naturalSum = std::accumulate(natural.begin(), natural.end(), 0.0);
        t.widths.assign(n, 0);
        if (naturalSum <= available) {
            // Room to spare: each column grows in proportion to its content.
            for (std::size_t c = 0; c < n; ++c)
                t.widths[c] = natural[c] + (available - naturalSum) * natural[c] / naturalSum;
        } else {
            // Too little room: columns shrink towards their longest word, then below it.
            std::vector<double> least(n, padding);
            auto longestWord = [](const QString& text, const QFontMetricsF& m) {
                double w = 0;
                for (const QString& word : text.split(QRegularExpression(QStringLiteral("\\s+"))))
                    w = std::max(w, m.horizontalAdvance(word));
                return w;
            };
            for (int c = 0; c < t.headers.size(); ++c)
                least[c] = std::max(least[c], longestWord(t.headers[c], header().metrics) + padding);
            for (const QStringList& row : t.rows) {
                for (int c = 0; c < row.size(); ++c)
                    least[c] = std::max(least[c], longestWord(row[c], data().metrics) + padding);
            }
            for (std::size_t c = 0; c < n; ++c) least[c] = std::min(least[c], natural[c]);
            const double leastSum = std::accumulate(least.begin(), least.end(), 0.0);
            for (std::size_t c = 0; c < n; ++c) {
                t.widths[c] = leastSum <= available ? least[c] + (natural[c] - least[c]) * (available - leastSum) /
                                                                     (naturalSum - leastSum)
                                                    : least[c] * available / leastSum;
            }
        }
        t.width = available;
    }

    double textHeight(const QString& text, const Face& face, double width) {
        if (isOneLine(text) && face.metrics.horizontalAdvance(text) <= width) return face.metrics.height();
        return WrappedText(text, face, width, &metrics, Qt::AlignLeft).height();
    }

    void sizeRows(Table& t) {
        const double padding = 2 * pt(cellPadding);
        double text = 0;
        for (int c = 0; c < t.columns; ++c)
            text = std::max(text, textHeight(t.headers.value(c), header(), t.widths[c] - padding));
        t.headerHeight = std::max(pt(headerMinHeight), text + padding);
        t.heights.resize(static_cast<std::size_t>(t.rows.size()));
        for (qsizetype r = 0; r < t.rows.size(); ++r) {
            const QStringList& row = t.rows[r];
            text = 0;
            for (int c = 0; c < row.size(); ++c)
                text = std::max(text, textHeight(row[c], data(), t.widths[c] - padding));
            t.heights[static_cast<std::size_t>(r)] = std::max(pt(rowMinHeight), text + padding);
        }
    }

    Table& addTable(const QStringList& headers, const Rows& rows, double width) {
        Table& t = tables.emplace_back();
        t.headers = headers;
        t.rows = rows;
        sizeColumns(t, width);
        sizeRows(t);
        return t;
    }

    // A heading centred over `width` at `top`; returns its height with the gap below it.
    double addHeading(Page& page, const QString& text, double left, double top, double width) {
        const double height = title().metrics.height();
        page.headings.push_back({text, QRectF(left, top, width, height)});
        return height + pt(titleGap);
    }

    std::vector<Face> faces_;
};

// One line of text at `box`'s top left, or centred in it both ways; wrapped when it does not fit.
void drawText(QPainter& painter, const QString& text, const Face& face, const QRectF& box, bool centred) {
    if (text.isEmpty()) return;
    painter.setFont(face.font);
    const double advance = face.metrics.horizontalAdvance(text);
    if (isOneLine(text) && advance <= box.width()) {
        const double x = centred ? box.left() + (box.width() - advance) / 2 : box.left();
        const double y = centred ? box.top() + (box.height() - face.metrics.height()) / 2 : box.top();
        painter.drawText(QPointF(x, y + face.metrics.ascent()), text);
        return;
    }
    const WrappedText wrapped(text, face, box.width(), painter.device(), centred ? Qt::AlignHCenter : Qt::AlignLeft);
    const double y = centred ? box.top() + std::max(0.0, (box.height() - wrapped.height()) / 2) : box.top();
    wrapped.draw(painter, QPointF(box.left(), y));
}

}  // namespace pdf

struct PdfDocument::Layout : pdf::Document {};

PdfDocument::PdfDocument(QSizeF page) : page_(page), layout_(std::make_unique<Layout>()) { setUp(layout_->metrics); }

PdfDocument::~PdfDocument() = default;

double PdfDocument::profitAndLossPageHeight(qsizetype rowCount) {
    return std::max(standardPageHeight, 30.0 * static_cast<double>(rowCount) + 150);
}

std::unique_ptr<PdfDocument> PdfDocument::titledTable(const QString& title, const QStringList& headers,
                                                      const Rows& rows, double pageWidth) {
    using namespace pdf;
    if (!std::isfinite(pageWidth) || pageWidth <= 2 * margin) return nullptr;
    std::unique_ptr<PdfDocument> pdf(new PdfDocument(QSizeF(pageWidth, standardPageHeight)));
    Layout& l = *pdf->layout_;
    const double bodyWidth = pt(pageWidth - 2 * margin);
    // The bottom rule of a page's last row is drawn whole, half of it below the row.
    const double bodyHeight = pt(standardPageHeight - 2 * margin - borderWidth / 2);
    const Table& table = l.addTable(headers, rows, bodyWidth);

    Page* page = &l.pages.emplace_back();
    double y = l.addHeading(*page, title, 0, 0, bodyWidth);
    Slice slice{&table, QPointF(0, y), 0, 0};
    y += table.headerHeight;
    for (qsizetype r = 0; r < table.rows.size(); ++r) {
        const double height = table.heights[static_cast<std::size_t>(r)];
        // A row too high for any page still gets one of its own rather than none.
        if (y + height > bodyHeight && slice.end > slice.first) {
            page->slices.push_back(slice);
            page = &l.pages.emplace_back();
            slice = Slice{&table, QPointF(0, 0), r, r};
            y = table.headerHeight;
        }
        slice.end = r + 1;
        y += height;
    }
    page->slices.push_back(slice);
    return pdf;
}

std::unique_ptr<PdfDocument> PdfDocument::profitAndLoss(const QStringList& headers, const Rows& profit,
                                                        const Rows& loss, double pageWidth) {
    using namespace pdf;
    const double side = (pageWidth - 2 * margin - columnGap) / 2;
    if (!std::isfinite(pageWidth) || side <= 0) return nullptr;
    std::unique_ptr<PdfDocument> pdf(
        new PdfDocument(QSizeF(pageWidth, profitAndLossPageHeight(std::max(profit.size(), loss.size())))));
    Layout& l = *pdf->layout_;
    Page& page = l.pages.emplace_back();
    double content = 0;
    const struct {
        QString heading;
        const Rows& rows;
        double left;
    } halves[] = {{QStringLiteral("Profit"), profit, 0}, {QStringLiteral("Loss"), loss, pt(side + columnGap)}};
    for (const auto& half : halves) {
        const double top = l.addHeading(page, half.heading, half.left, 0, pt(side));
        const Table& table = l.addTable(headers, half.rows, pt(side));
        page.slices.push_back({&table, QPointF(half.left, top), 0, table.rows.size()});
        content = std::max(content,
                           top + table.headerHeight + std::accumulate(table.heights.begin(), table.heights.end(), 0.0));
    }
    // Rows that wrap can make the tables higher than the page: the page grows to hold them whole.
    const double needed = std::ceil((content + pt(borderWidth)) / perPoint) + 2 * margin;
    pdf->page_.setHeight(std::max(pdf->page_.height(), needed));
    return pdf;
}

int PdfDocument::pageCount() const { return static_cast<int>(layout_->pages.size()); }

bool PdfDocument::setUp(QPdfWriter& writer) const {
    using namespace pdf;
    writer.setResolution(resolution);
    const QPageSize size(page_, QPageSize::Point, QString(), QPageSize::ExactMatch);
    return writer.setPageLayout(
        QPageLayout(size, QPageLayout::Portrait, QMarginsF(margin, margin, margin, margin), QPageLayout::Point));
}

void PdfDocument::paintPage(QPainter& painter, int index) const {
    using namespace pdf;
    Layout& l = *layout_;
    const Page& page = l.pages.at(static_cast<std::size_t>(index));
    painter.save();
    painter.setPen(titleColour());
    for (const Heading& h : page.headings) {
        painter.setFont(l.title().font);
        const double advance = l.title().metrics.horizontalAdvance(h.text);
        painter.drawText(QPointF(h.box.left() + std::max(0.0, (h.box.width() - advance) / 2),
                                 h.box.top() + l.title().metrics.ascent()),
                         h.text);
    }

    const double padding = pt(cellPadding);
    for (const Slice& s : page.slices) {
        const Table& t = *s.table;
        const double left = s.top.x();
        std::vector<double> edges{left};
        for (double w : t.widths) edges.push_back(edges.back() + w);
        std::vector<double> rules{s.top.y(), s.top.y() + t.headerHeight};
        for (qsizetype r = s.first; r < s.end; ++r)
            rules.push_back(rules.back() + t.heights[static_cast<std::size_t>(r)]);

        painter.fillRect(QRectF(left, rules[0], t.width, t.headerHeight), headerGrey());
        painter.setPen(Qt::black);
        for (int c = 0; c < t.columns; ++c) {
            const QRectF cell(edges[c], rules[0], t.widths[c], t.headerHeight);
            drawText(painter, t.headers.value(c), l.header(), cell.adjusted(padding, padding, -padding, -padding),
                     true);
        }
        for (qsizetype r = s.first; r < s.end; ++r) {
            const double top = rules[static_cast<std::size_t>(r - s.first + 1)];
            const QStringList& row = t.rows[r];
            for (int c = 0; c < row.size() && c < t.columns; ++c) {
                const QRectF cell(edges[c], top, t.widths[c], t.heights[static_cast<std::size_t>(r)]);
                drawText(painter, row[c], l.data(), cell.adjusted(padding, padding, -padding, -padding), false);
            }
        }

        painter.setPen(QPen(Qt::black, pt(borderWidth), Qt::SolidLine, Qt::SquareCap));
        for (double y : rules) painter.drawLine(QPointF(edges.front(), y), QPointF(edges.back(), y));
        for (double x : edges) painter.drawLine(QPointF(x, rules.front()), QPointF(x, rules.back()));
    }
    painter.restore();
}

}  // namespace exporting
