#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QHelpEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QRegularExpression>
#include <QScreen>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolTip>
#include <QtTest/QTest>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "core/AppCore.h"
#include "core/ContractText.h"
#include "core/ScreenColumnData.h"
#include "core/UserDatabase.h"
#include "support/FakeTimeSource.h"
#include "support/TestSettings.h"
#include "support/UiFixture.h"
#include "support/Wait.h"
#include "ui/grid/GridCellDelegate.h"
#include "ui/grid/GridFrame.h"
#include "ui/marketwatch/MarketWatchController.h"
#include "ui/marketwatch/MarketWatchGrid.h"
#include "ui/marketwatch/MarketWatchHeader.h"
#include "ui/orders/PositionController.h"
#include "ui/orders/SuccessTradeListController.h"
#include "ui/orders/TradeListController.h"
#include "ui/widgets/ElidedLabel.h"
#include "ui/widgets/Fonts.h"

namespace contract_names_test {

namespace {

// A paint device that keeps the texts drawn on it, in the order drawn, and draws nothing.
class TextRecorder : public QPaintEngine {
public:
    TextRecorder() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
    void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
    void drawRects(const QRectF*, int) override {}
    void drawRects(const QRect*, int) override {}
    void drawLines(const QLineF*, int) override {}
    void drawLines(const QLine*, int) override {}
    void drawEllipse(const QRectF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPoints(const QPointF*, int) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawTextItem(const QPointF&, const QTextItem& item) override { drawn += item.text(); }
    Type type() const override { return QPaintEngine::User; }

    QString drawn;
};

class TextDevice : public QPaintDevice {
public:
    explicit TextDevice(QSize size) : size_(size) {}
    ~TextDevice() override = default;
    QPaintEngine* paintEngine() const override { return &engine_; }
    QString drawn() const { return engine_.drawn; }

protected:
    int metric(PaintDeviceMetric m) const override {
        const QScreen* screen = QGuiApplication::primaryScreen();
        switch (m) {
            case PdmWidth:
                return size_.width();
            case PdmHeight:
                return size_.height();
            case PdmDpiX:
            case PdmDpiY:
                return qRound(screen->logicalDotsPerInch());
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY:
                return qRound(screen->physicalDotsPerInch());
            case PdmDevicePixelRatio:
                return 1;
            case PdmDevicePixelRatioScaled:
                return static_cast<int>(devicePixelRatioFScale());
            case PdmDepth:
                return 32;
            case PdmNumColors:
                return 0x7fffffff;
            default:
                return QPaintDevice::metric(m);
        }
    }

private:
    QSize size_;
    mutable TextRecorder engine_;
};

// Names of contracts as the lists show them, with their expiry and the end that tells them from the
// other contracts of their underlying: the expiry, and an option's strike and type after it.
struct Contract {
    const char* name;
    const char* expiry;
    const char* end;
    const char* type = "";  // an option's CE or PE
};
const Contract contracts[] = {
    {"CRUDEOIL 27JUN", "27JUN", "27JUN"},
    {"CRUDEOIL 27JUL", "27JUL", "27JUL"},
    {"NATURALGAS DEC", "DEC", "DEC"},
    {"CRUDEOIL27JANFUT", "27JAN", "27JANFUT"},
    {"NATURALGAS26DECFUT", "26DEC", "26DECFUT"},
    {"NIFTY FEB 22000 CE", "FEB", "FEB 22000 CE", "CE"},
    {"BANKNIFTY DEC 52500 PE", "DEC", "DEC 52500 PE", "PE"},
    {"BANKNIFTY 27FEB 52000 CE", "27FEB", "27FEB 52000 CE", "CE"},
    {"NIFTY24DEC24000CE", "24DEC", "24DEC24000CE", "CE"},
};

// What a cell `room` wide drew for a name it had to cut, within the room. A future keeps its expiry
// and cuts its underlying, the expiry whole with what follows where an ellipsis, a blank and the end
// fit. An option keeps its end (expiry, strike and type) whole wherever the end fits, its underlying
// cut where one letter of it and an ellipsis fit beside, else left out; it always ends with its type.
void expectCutKeepingTheExpiry(const QString& drawn, const Contract& c, const QFontMetrics& metrics, int room,
                               const QString& where) {
    SCOPED_TRACE((where + ": " + c.name + " drawn as " + drawn).toStdString());
    EXPECT_LE(metrics.horizontalAdvance(drawn), room);
    const QString name = QString::fromUtf8(c.name);
    const QString end = QString::fromUtf8(c.end);
    const QString type = QString::fromUtf8(c.type);
    if (type.isEmpty()) {
        EXPECT_TRUE(drawn.contains(QChar(0x2026)));
        EXPECT_TRUE(drawn.contains(QString::fromUtf8(c.expiry)));
        if (metrics.horizontalAdvance(QStringLiteral("\u2026 ") + end) <= room) {
            EXPECT_TRUE(drawn.endsWith(end));
        }
        return;
    }
    EXPECT_TRUE(drawn.endsWith(type));
    qsizetype headEnd = name.lastIndexOf(end);
    while (headEnd > 0 && name.at(headEnd - 1).isSpace()) --headEnd;
    const QString afterHead = name.mid(headEnd);
    if (metrics.horizontalAdvance(name.left(1) + QChar(0x2026) + afterHead) <= room) {
        EXPECT_TRUE(drawn.startsWith(name.left(1)));
        EXPECT_TRUE(drawn.contains(QChar(0x2026)));
        EXPECT_TRUE(drawn.endsWith(afterHead));
    } else if (metrics.horizontalAdvance(end) <= room) {
        EXPECT_EQ(drawn, end);
    }
}

// Pairs of neighbouring contracts and what alone tells each pair apart.
enum class Apart { type, strike, expiry, underlying, kind };
struct Neighbours {
    const char* one;
    const char* other;
    Apart by;
};
const Neighbours neighbours[] = {
    {"NIFTY DEC 24500 CE", "NIFTY DEC 24500 PE", Apart::type},
    {"BANKNIFTY DEC 52500 CE", "BANKNIFTY DEC 52500 PE", Apart::type},
    {"MIDCPNIFTY 27JUN 12000 CE", "MIDCPNIFTY 27JUN 12000 PE", Apart::type},
    {"NIFTY24DEC24000CE", "NIFTY24DEC24000PE", Apart::type},
    {"NIFTY DEC 24500 CE", "NIFTY DEC 24550 CE", Apart::strike},
    {"BANKNIFTY 27FEB 52000 PE", "BANKNIFTY 27FEB 52100 PE", Apart::strike},
    {"NIFTY DEC 24500 CE", "NIFTY JAN 24500 CE", Apart::expiry},
    {"BANKNIFTY 27FEB 52000 CE", "BANKNIFTY 06MAR 52000 CE", Apart::expiry},
    {"CRUDEOIL 27JUN", "CRUDEOIL 27JUL", Apart::expiry},
    {"CRUDEOIL27JANFUT", "CRUDEOIL27FEBFUT", Apart::expiry},
    {"NIFTY DEC 24500 CE", "FINNIFTY DEC 24500 CE", Apart::underlying},
    {"NIFTY FEB 22000 CE", "BANKNIFTY FEB 22000 CE", Apart::underlying},
    {"CRUDEOIL 27JUN", "CRUDEOILM 27JUN", Apart::underlying},
    {"NIFTY DEC", "NIFTY DEC 24500 CE", Apart::kind},
    {"CRUDEOIL 27JUN", "CRUDEOIL 27JUN 6500 CE", Apart::kind},
    {"MIDCPNIFTY 27-JUN-2024 12000 CE", "MIDCPNIFTY 27-JUN-2024 12000 PE", Apart::type},
    // A compact code whose expiry (year, month digit, day) no pattern reads.
    {"NIFTY2412624500CE", "NIFTY2412624500PE", Apart::type},
    {"NIFTY2412624500CE", "NIFTY2412624550CE", Apart::strike},
};

// The names of the pairs, each once, in their order.
QStringList neighbourNames() {
    QStringList names;
    for (const Neighbours& n : neighbours) {
        for (const char* name : {n.one, n.other})
            if (!names.contains(QString::fromUtf8(name))) names << QString::fromUtf8(name);
    }
    return names;
}

// Each pair drawn apart where `apart` says it must be, `drawn` holding what each name drew.
void expectNeighboursApart(const QHash<QString, QString>& drawn, const std::function<bool(Apart)>& apart,
                           const QString& where) {
    for (const Neighbours& n : neighbours) {
        if (!apart(n.by)) continue;
        const QString one = drawn.value(QString::fromUtf8(n.one));
        const QString other = drawn.value(QString::fromUtf8(n.other));
        EXPECT_NE(one, other) << where.toStdString() << ": " << n.one << " and " << n.other << " both read "
                              << one.toStdString();
    }
}

// The tooltip a help event at `at` of `widget` shows; empty when it shows none.
QString toolTipAt(QWidget* widget, QPoint at) {
    QHelpEvent help(QEvent::ToolTip, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &help);
    return help.isAccepted() && QToolTip::isVisible() ? QToolTip::text() : QString();
}

// The watch with one row and its SYMBOL column alone, shown, drawn into a recording device.
class WatchSymbolCell {
public:
    WatchSymbolCell() {
        BaseController::ColumnItem symbol;
        symbol.title = QStringLiteral("SYMBOL");
        watch_.columnList.push_back(symbol);
        std::vector<watchRows::WatchRow> rows{watchRows::blankRow()};
        watch_.rows.insert(0, std::move(rows));
        grid_.resize(400, 100);
        grid_.show();
    }

    MarketWatchController& watch() { return watch_; }
    MarketWatchGrid& grid() { return grid_; }

    void setColumn(int width, double fontSize) {
        watch_.columnList.front().width = watch_.columnList.front().updatedWidth = width;
        watch_.fontSize = fontSize;
        grid_.resize(width + 50, 100);
        watch_.update();
    }
    QFontMetrics metrics() const { return QFontMetrics(fonts::face(watch_.fontStyle, watch_.fontSize)); }
    int room() const { return static_cast<int>(*watch_.columnList.front().width) - 2 * 10; }

    // What the SYMBOL cell draws for `name`.
    QString drawn(const QString& name) {
        watchRows::WatchRow row = watchRows::blankRow();
        for (const MarketWatchController::QuotePtr& q : {row.script, row.previous}) {
            q->symbol = q->name = q->masterName = name;
            q->exchange = QStringLiteral("MCX");
        }
        watch_.rows.replace(0, std::move(row));
        watch_.update();
        TextDevice device(grid_.size());
        grid_.render(&device);
        return device.drawn();
    }
    QString toolTip() { return toolTipAt(&grid_, grid_.cellRect(0, QStringLiteral("SYMBOL")).center()); }

private:
    QTemporaryDir dir_;
    AppCore core_{testSettings(dir_)};
    MarketWatchController watch_{std::make_shared<FakeTimeSource>()};
    MarketWatchGrid grid_{watch_};
};

// The watch with its stored columns, a tab of rows and the header over the grid, as the trader has
// it; the SYMBOL column at a width of its own.
class WatchTab {
public:
    WatchTab() {
        // A signed-in user's own database, where the layout is stored.
        auto profile = std::make_shared<myUserListModelClass::UserData>();
        profile->role = Num::integer(4);
        profile->userId = Num::integer(41);
        core_.state().ownProfile = profile;
        initUserDatabase(core_, 1);
        screenColumnData::getColumnListFromDB(MarketWatchController::screenId, watch_.columnList);
        watch_.update();
        host_.resize(1400, 400);
        header_.setGeometry(0, 0, 1400, 30);
        grid_.setGeometry(0, 30, 1400, 370);
        host_.show();
    }

    MarketWatchController& watch() { return watch_; }
    MarketWatchGrid& grid() { return grid_; }
    MarketWatchHeader& header() { return header_; }
    AppCore& core() { return core_; }

    tableColumnsModelClass::ColumnItem& symbolColumn() { return watch_.columnList[symbolIndex()]; }
    std::size_t symbolIndex() const {
        for (std::size_t i = 0; i < watch_.columnList.size(); ++i)
            if (watch_.columnList[i].title == QStringLiteral("SYMBOL")) return i;
        return watch_.columnList.size();
    }
    // The width the column has, and the one it starts from (its stored width, which a drag leaves).
    void setSymbolWidth(double width, double startWidth) {
        symbolColumn().width = width;
        symbolColumn().updatedWidth = startWidth;
        watch_.update();
    }
    // Rows named `names`, each its own symbol code unless `symbols` gives them.
    void setRows(const QStringList& names, const QStringList& symbols = {}) {
        watch_.rows.clear();
        std::vector<watchRows::WatchRow> rows;
        for (qsizetype i = 0; i < names.size(); ++i) {
            watchRows::WatchRow row = watchRows::blankRow();
            for (const MarketWatchController::QuotePtr& q : {row.script, row.previous}) {
                q->name = q->masterName = names[i];
                q->symbol = symbols.value(i, names[i]);
                q->exchange = QStringLiteral("NSE");
            }
            rows.push_back(std::move(row));
        }
        watch_.rows.insert(0, std::move(rows));
    }
    QFontMetrics metrics() const { return QFontMetrics(fonts::face(watch_.fontStyle, watch_.fontSize)); }

    // What row `row`'s SYMBOL cell draws, the cell alone painted.
    QString drawn(int row) {
        const QRect cell = grid_.cellRect(row, QStringLiteral("SYMBOL"));
        TextDevice device(grid_.size());
        grid_.render(&device, QPoint(), QRegion(cell.adjusted(2, 2, -2, -2)));
        return device.drawn();
    }
    // The first column shown right of SYMBOL.
    QString nextTitle() const {
        for (std::size_t i = symbolIndex() + 1; i < watch_.columnList.size(); ++i)
            if (watch_.columnList[i].isSelected) return watch_.columnList[i].toString();
        return {};
    }
    // The SYMBOL column's width as the grid lays it out: from its cell to the next, less the gap
    // the grid keeps between cells (5.2, the rest falling to the next pixel).
    int shownWidth() const {
        return grid_.cellRect(0, nextTitle()).left() - grid_.cellRect(0, QStringLiteral("SYMBOL")).left() - 5;
    }
    QString toolTip(int row) { return toolTipAt(&grid_, grid_.cellRect(row, QStringLiteral("SYMBOL")).center()); }
    // The SYMBOL width the layout stores.
    std::optional<double> storedWidth() {
        for (const StoredColumn& c : core_.db().readColumns(MarketWatchController::screenId))
            if (c.title == QStringLiteral("SYMBOL")) return c.width;
        return std::nullopt;
    }

private:
    QTemporaryDir dir_;
    AppCore core_{testSettings(dir_)};
    MarketWatchController watch_{std::make_shared<FakeTimeSource>()};
    QWidget host_;
    MarketWatchHeader header_{watch_, &host_};
    MarketWatchGrid grid_{watch_, &host_};
};

// Pairs the cut alone makes read alike in the watch's SYMBOL column: expiries of one strike written
// as dates, cut to their day, and two underlyings of one expiry and strike, the underlying left out.
struct Alike {
    const char* one;
    const char* other;
};
const Alike alikeWhenCut[] = {
    {"BANKNIFTY 27FEB 52000 CE", "BANKNIFTY 27MAR 52000 CE"},
    {"NIFTY 26DEC 24000 CE", "NIFTY 26JUN 24000 CE"},
    {"MIDCPNIFTY 27-FEB-2025 12000 CE", "MIDCPNIFTY 27-MAR-2025 12000 CE"},
    {"NIFTY DEC 24000 CE", "FINNIFTY DEC 24000 CE"},
};

// Pairs of contracts the cut can make read alike, each name with what its cell must show of its own
// where the two differ: the start of its expiry's day and month, or its underlying's first letter.
struct OwnMark {
    const char* name;
    const char* own;  // a pattern the drawn text matches, and the other's does not
};
struct MarkedPair {
    OwnMark one;
    OwnMark other;
};
const MarkedPair markedAlike[] = {
    {{"BANKNIFTY 27FEB 52000 CE", "27F"}, {"BANKNIFTY 27MAR 52000 CE", "27M"}},
    {{"NIFTY 26DEC 24000 CE", "26D"}, {"NIFTY 26JUN 24000 CE", "26J"}},
    {{"MIDCPNIFTY 27-FEB-2025 12000 CE", "27-F"}, {"MIDCPNIFTY 27-MAR-2025 12000 CE", "27-M"}},
    {{"NIFTY DEC 24000 CE", "^N"}, {"FINNIFTY DEC 24000 CE", "^F"}},
};
// The three pairs the order, trade and position lists must keep apart, with names long enough to be
// cut there: a CE and its PE, two weeklies of one month, two underlyings of one strike.
const MarkedPair listPairs[] = {
    {{"MIDCPNIFTY 27-FEB-2025 12000 CE", "CE$"}, {"MIDCPNIFTY 27-FEB-2025 12000 PE", "PE$"}},
    {{"BANKNIFTY 06-MAR-2025 52000 CE", "06"}, {"BANKNIFTY 13-MAR-2025 52000 CE", "13"}},
    {{"MIDCPNIFTY 06-MAR-2025 12000 PE", "06"}, {"MIDCPNIFTY 13-MAR-2025 12000 PE", "13"}},
    {{"MIDCPNIFTY 27-MAR-2025 12000 CE", "^M"}, {"NIFTYNXT50 27-MAR-2025 12000 CE", "^N"}},
    {{"BANKNIFTY 27-MAR-2025 24000 CE", "^B"}, {"FINNIFTY 27-MAR-2025 24000 CE", "^F"}},
};

// Each of the pair shows what is its own, and not the other's.
void expectOwnMarks(const MarkedPair& pair, const QString& one, const QString& other, const QString& where) {
    const QRegularExpression oneMark(QString::fromUtf8(pair.one.own));
    const QRegularExpression otherMark(QString::fromUtf8(pair.other.own));
    const std::string trace = (where + ": " + one + " / " + other).toStdString();
    EXPECT_TRUE(oneMark.match(one).hasMatch()) << trace;
    EXPECT_FALSE(otherMark.match(one).hasMatch()) << trace;
    EXPECT_TRUE(otherMark.match(other).hasMatch()) << trace;
    EXPECT_FALSE(oneMark.match(other).hasMatch()) << trace;
}

}  // namespace

// The watch's SYMBOL column at its own width, where each name is too wide, and wider: the drawn text
// keeps the name's expiry.
TEST(ContractNamesWatchTest, TheWatchsSymbolColumnKeepsEachContractsExpiry) {
    fonts::setApplicationFont();
    QTemporaryDir dir;
    AppCore core(testSettings(dir));
    MarketWatchController watch(std::make_shared<FakeTimeSource>());
    BaseController::ColumnItem symbol;
    symbol.title = QStringLiteral("SYMBOL");
    watch.columnList.push_back(symbol);
    std::vector<watchRows::WatchRow> rows{watchRows::blankRow()};
    watch.rows.insert(0, std::move(rows));
    MarketWatchGrid grid(watch);
    grid.resize(400, 100);
    const QFontMetrics metrics(fonts::face(watch.fontStyle, watch.fontSize));

    for (const int width : {120, 170}) {
        watch.columnList.front().width = watch.columnList.front().updatedWidth = width;
        const int room = width - 2 * 10;
        for (const Contract& c : contracts) {
            const QString name = QString::fromUtf8(c.name);
            watchRows::WatchRow row = watchRows::blankRow();
            for (const MarketWatchController::QuotePtr& q : {row.script, row.previous}) {
                q->symbol = q->name = q->masterName = name;
                q->exchange = QStringLiteral("MCX");
            }
            watch.rows.replace(0, std::move(row));
            watch.update();
            TextDevice device(grid.size());
            grid.render(&device);
            if (width == 120) {
                ASSERT_GT(metrics.horizontalAdvance(name), room) << c.name << " must be cut";
            }
            if (metrics.horizontalAdvance(name) <= room) {
                EXPECT_EQ(device.drawn(), name);
                continue;
            }
            expectCutKeepingTheExpiry(device.drawn(), c, metrics, room, QStringLiteral("watch %1").arg(width));
        }
    }
}

// Neighbouring contracts in the watch's SYMBOL column: at its own 120 px in its default face every
// pair reads apart but two underlyings of one strike and expiry (an option keeps its expiry, strike
// and type, a future its expiry); wide enough for every name, every pair; where not even an option's
// expiry, strike and type fit (a narrower column, a bigger face), a CE and its PE still read apart.
// A cut name shows itself whole on hover.
TEST(ContractNamesWatchTest, NeighbouringContractsReadApartAndShowTheirWholeNameWhenCut) {
    fonts::setApplicationFont();
    WatchSymbolCell cell;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cell.grid()));
    const QStringList names = neighbourNames();
    const double defaultSize = MarketWatchController::defaultFontSize;
    int widest = 0;
    for (const QString& name : names) widest = std::max(widest, cell.metrics().horizontalAdvance(name));

    struct Setting {
        int width;
        double fontSize;
        bool threeFit;  // an option's expiry, strike and type fit the room
        std::function<bool(Apart)> apart;
    };
    const auto allButUnderlyings = [](Apart by) { return by != Apart::underlying; };
    const auto all = [](Apart) { return true; };
    const auto types = [](Apart by) { return by == Apart::type; };
    const Setting settings[] = {
        {120, defaultSize, true, allButUnderlyings},
        {widest + 2 * 10 + 1, defaultSize, true, all},
        {90, defaultSize, false, types},
        {60, defaultSize, false, types},
        {120, 18, false, types},
        {80, 18, false, types},
    };
    for (const Setting& s : settings) {
        cell.setColumn(s.width, s.fontSize);
        const QString where = QStringLiteral("watch %1 px, %2 px face").arg(s.width).arg(s.fontSize);
        const QFontMetrics metrics = cell.metrics();
        // The setting is what it stands for: "DEC 24500 CE" fits the room or not.
        ASSERT_EQ(metrics.horizontalAdvance(QStringLiteral("DEC 24500 CE")) <= cell.room(), s.threeFit)
            << where.toStdString();
        QHash<QString, QString> drawn;
        for (const QString& name : names) {
            const QString shown = cell.drawn(name);
            drawn.insert(name, shown);
            SCOPED_TRACE((where + ": " + name + " drawn as " + shown).toStdString());
            if (metrics.horizontalAdvance(name) <= cell.room()) {
                EXPECT_EQ(shown, name);
                continue;
            }
            EXPECT_LE(metrics.horizontalAdvance(shown), cell.room());
            // An option's type is never cut.
            if (name.endsWith(QStringLiteral("CE")) || name.endsWith(QStringLiteral("PE"))) {
                EXPECT_TRUE(shown.endsWith(name.right(2)));
            }
            EXPECT_EQ(cell.toolTip(), name);
        }
        expectNeighboursApart(drawn, s.apart, where);
    }
}

// Two rows of the tab shown that the cut makes read alike, at the column's start width of 120 and at a
// narrower one: the SYMBOL column widens, for that tab alone, until they read apart, and the header's
// titles stand over the widened column. The layout keeps (and stores) the width as it was.
TEST(ContractNamesWatchTabTest, RowsTheCutWouldMakeReadAlikeWidenTheColumnForTheirTabAlone) {
    fonts::setApplicationFont();
    WatchTab tab;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tab.grid()));
    const std::size_t symbol = tab.symbolIndex();
    ASSERT_LT(symbol, tab.watch().columnList.size());
    ASSERT_EQ(tab.symbolColumn().width, 120.0) << "the watch's SYMBOL column starts 120 wide";
    const QString apartA = QStringLiteral("NIFTY DEC 24500 CE");
    const QString apartB = QStringLiteral("NIFTY DEC 24500 PE");
    for (const int start : {120, 90}) {
        tab.setSymbolWidth(start, start);
        const int room = start - 2 * 10;
        for (const Alike& pair : alikeWhenCut) {
            const QString one = QString::fromUtf8(pair.one);
            const QString other = QString::fromUtf8(pair.other);
            SCOPED_TRACE(QStringLiteral("%1 px: %2 / %3").arg(start).arg(one, other).toStdString());
            // The pair is what it stands for: cut to the column, both read alike.
            ASSERT_EQ(contractText::elided(one, tab.metrics(), room), contractText::elided(other, tab.metrics(), room));

            // Either alone in a tab leaves the column as set.
            tab.setRows({one, apartA, apartB});
            EXPECT_EQ(tab.shownWidth(), start);

            tab.setRows({one, apartA, other});
            const int shown = tab.shownWidth();
            EXPECT_GT(shown, start);
            EXPECT_LE(shown, std::max(tab.metrics().horizontalAdvance(one), tab.metrics().horizontalAdvance(other)) +
                                 2 * 10 + 1)
                << "never wider than the names whole";
            EXPECT_NE(tab.drawn(0), tab.drawn(2)) << "both read " << tab.drawn(0).toStdString();
            EXPECT_FALSE(tab.drawn(0).isEmpty());
            EXPECT_EQ(tab.header().titleRect(static_cast<int>(symbol)).width(), shown);
            EXPECT_EQ(tab.header().titleRect(static_cast<int>(symbol) + 1).left(),
                      tab.grid().cellRect(0, tab.nextTitle()).left());

            // Never stored: the layout keeps what the trader set.
            EXPECT_EQ(tab.symbolColumn().width, double(start));
            tab.watch().refreshView();
            EXPECT_EQ(tab.storedWidth(), double(start));
            EXPECT_EQ(tab.shownWidth(), shown) << "storing the layout leaves the tab's width";
        }
        // Another tab whose rows read apart: the column as set.
        tab.setRows({apartA, apartB});
        EXPECT_EQ(tab.shownWidth(), start);
    }
}

// Widened for two rows the cut makes read alike, the column shows each row a character of its own
// where the names differ: "27F… 52000 CE" beside "27M… 52000 CE", never beside "27… 52000 CE"; both
// underlyings named, never "DEC 24000 CE" beside "F… DEC 24000 CE".
TEST(ContractNamesWatchTabTest, EachWidenedRowKeepsACharacterOfItsOwnWhereTheNamesDiffer) {
    fonts::setApplicationFont();
    WatchTab tab;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tab.grid()));
    for (const int start : {120, 90}) {
        tab.setSymbolWidth(start, start);
        for (const MarkedPair& pair : markedAlike) {
            const QString one = QString::fromUtf8(pair.one.name);
            const QString other = QString::fromUtf8(pair.other.name);
            tab.setRows({one, QStringLiteral("NIFTY DEC 24500 CE"), other});
            expectOwnMarks(pair, tab.drawn(0), tab.drawn(2), QStringLiteral("watch %1 px").arg(start));
        }
    }
}

// A tab's rows start with the names the tab's list gave (an option's underlying) and take the full
// name with their first quote: names that then read alike widen the column as those of a load do.
TEST(ContractNamesWatchTabTest, NamesThatTheFirstQuotesBringWidenTheColumnToo) {
    fonts::setApplicationFont();
    WatchTab tab;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tab.grid()));
    const Alike& pair = alikeWhenCut[3];
    tab.setRows({QStringLiteral("NIFTY"), QStringLiteral("FINNIFTY")},
                {QStringLiteral("OPT1"), QStringLiteral("OPT2")});
    ASSERT_EQ(tab.shownWidth(), 120);
    const auto quote = [&](const char* symbol, const char* name) {
        SocketService::Message m;
        m.status = true;
        m.data.emplace();
        m.data->symbol = QString::fromUtf8(symbol);
        m.data->name = QString::fromUtf8(name);
        m.data->exchange = QStringLiteral("NSE");
        m.data->ltp = Num::real(100);
        tab.watch().listenScriptFromSocket(m);
    };
    quote("OPT1", pair.one);
    quote("OPT2", pair.other);
    ASSERT_TRUE(waitUntil([&] { return tab.shownWidth() > 120; }));
    EXPECT_NE(tab.drawn(0), tab.drawn(1));
    EXPECT_EQ(tab.header().titleRect(static_cast<int>(tab.symbolIndex())).width(), tab.shownWidth());
    // Quotes that leave the names as they are change nothing.
    const int widened = tab.shownWidth();
    quote("OPT1", pair.one);
    QCoreApplication::processEvents();
    EXPECT_EQ(tab.shownWidth(), widened);
}

// The trader drags the SYMBOL column's edge on a tab whose rows the cut makes read alike: the width
// set, measured from the width drawn, stays (and is stored), and the whole name shows on hover.
TEST(ContractNamesWatchTabTest, AWidthSetByHandStaysAsSetAndTheTooltipTellsTheRowsApart) {
    fonts::setApplicationFont();
    struct Drag {
        int start;
        int first;  // where the pointer goes first, then to `by`
        int by;
    };
    // The last goes out and back in past where it started: narrower than the widening.
    for (const Drag drag : {Drag{120, 4, 8}, Drag{90, 3, 6}, Drag{120, 10, -6}}) {
        SCOPED_TRACE(QStringLiteral("%1 px dragged by %2").arg(drag.start).arg(drag.by).toStdString());
        WatchTab tab;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&tab.grid()));
        tab.setSymbolWidth(drag.start, drag.start);
        QStringList names;
        for (const Alike& pair : alikeWhenCut) names << QString::fromUtf8(pair.one) << QString::fromUtf8(pair.other);
        tab.setRows(names);
        ASSERT_GT(tab.shownWidth(), drag.start) << "the rows widen the column first";
        const int drawn = tab.shownWidth();

        const int symbol = static_cast<int>(tab.symbolIndex());
        const QPoint handle = tab.header().handleRect(symbol).center();
        QTest::mousePress(&tab.header(), Qt::LeftButton, {}, handle);
        QTest::mouseMove(&tab.header(), handle + QPoint(drag.first, 0));
        QTest::mouseMove(&tab.header(), handle + QPoint(drag.by, 0));
        QTest::mouseRelease(&tab.header(), Qt::LeftButton, {}, handle + QPoint(drag.by, 0));

        const int set = drawn + drag.by;  // from the width drawn, where the handle was
        EXPECT_EQ(tab.symbolColumn().width, double(set));
        EXPECT_EQ(tab.storedWidth(), double(set));
        EXPECT_EQ(tab.shownWidth(), set) << "the width set, not the rows' widening";
        EXPECT_EQ(tab.header().titleRect(symbol).width(), set);
        const int room = set - 2 * 10;
        for (int row = 0; row < names.size(); ++row) {
            const QString& name = names[row];
            SCOPED_TRACE(name.toStdString());
            EXPECT_EQ(tab.drawn(row), contractText::elided(name, tab.metrics(), room));
            if (tab.metrics().horizontalAdvance(name) > room) {
                EXPECT_EQ(tab.toolTip(row), name);
            }
        }
        // Another tab keeps the width set too.
        tab.setRows({QString::fromUtf8(alikeWhenCut[3].one), QString::fromUtf8(alikeWhenCut[3].other)});
        EXPECT_EQ(tab.shownWidth(), set);
    }
}

// The modify window's Symbol box, a label of fixed width.
TEST(ContractNamesLabelTest, AContractsLabelKeepsItsExpiryWhenCut) {
    for (const Contract& c : contracts) {
        ElidedLabel label;
        label.setFixedWidth(90);
        label.setContract(true);
        label.setFullText(QString::fromUtf8(c.name));
        ASSERT_NE(label.text(), label.fullText()) << c.name << " must be cut";
        expectCutKeepingTheExpiry(label.text(), c, label.fontMetrics(), label.contentsRect().width(),
                                  QStringLiteral("label"));
        EXPECT_EQ(label.toolTip(), label.fullText());
    }
}

class ContractNamesListsTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        auto profile = std::make_shared<myUserListModelClass::UserData>();
        profile->role = Num::integer(1);
        profile->userId = Num::integer(40);
        state().ownProfile = profile;
    }

    // What the grid's delegate draws in the `title` cell of `row`, the cell `width` wide.
    static QString drawnCell(GridTableModel& model, int row, const QString& title, int width) {
        GridCellDelegate delegate(model, [](const QModelIndex& index) { return index; });
        const QRect cell(0, 0, width, GridCellDelegate::rowHeight);
        TextDevice device(cell.size());
        QPainter painter(&device);
        QStyleOptionViewItem option;
        option.rect = cell;
        delegate.paint(&painter, option, model.index(row, model.columnOf(title)));
        painter.end();
        return device.drawn();
    }

    // What the view's delegate draws at `index`, the cell as wide as the view lays it out.
    static QString drawnIn(QTableView* view, const QModelIndex& index) {
        const QRect rect = view->visualRect(index);
        TextDevice device(rect.size());
        QPainter painter(&device);
        QStyleOptionViewItem option;
        option.rect = QRect(QPoint(0, 0), rect.size());
        view->itemDelegateForIndex(index)->paint(&painter, option, index);
        painter.end();
        return device.drawn();
    }

    // The list's grid as its window shows it, its SYMBOL column as it starts: what each row's cell
    // draws, by name.
    static QHash<QString, QString> drawnAtStart(BaseController& controller, GridTableModel& model) {
        QHash<QString, QString> drawn;
        GridFrame frame(controller, model);
        frame.resize(1800, 900);
        frame.show();
        if (!QTest::qWaitForWindowExposed(&frame)) return drawn;
        QTableView* view = frame.view();
        const int column = model.columnOf(QStringLiteral("SYMBOL"));
        if (!waitUntil([&] { return view->columnWidth(column) > 0 && !view->isColumnHidden(column); })) return drawn;
        for (int row = 0; row < model.rowCount(); ++row) {
            const QModelIndex index = view->model()->index(row, column);
            drawn.insert(model.data(frame.toSource(index)).toString(), drawnIn(view, index));
        }
        return drawn;
    }

    // Each name in a SYMBOL cell of 100 (too narrow for all of them), then of 400 (wide enough).
    static void expectNamesKeptIn(GridTableModel& model, const QString& where) {
        ASSERT_TRUE(waitUntil([&] { return model.columnOf(QStringLiteral("SYMBOL")) >= 0; })) << where.toStdString();
        ASSERT_EQ(model.rowCount(), static_cast<int>(std::size(contracts)));
        const QFontMetrics metrics(GridCellDelegate::cellFont());
        for (int i = 0; i < model.rowCount(); ++i) {
            const Contract& c = contracts[i];
            const QRect area = GridCellDelegate::textArea(QRect(0, 0, 100, GridCellDelegate::rowHeight));
            ASSERT_GT(metrics.horizontalAdvance(QString::fromUtf8(c.name)), area.width()) << c.name;
            expectCutKeepingTheExpiry(drawnCell(model, i, QStringLiteral("SYMBOL"), 100), c, metrics, area.width(),
                                      where);
            EXPECT_EQ(drawnCell(model, i, QStringLiteral("SYMBOL"), 400), QString::fromUtf8(c.name))
                << where.toStdString();
        }
    }

    // The list's grid as its window shows it, its SYMBOL column at its default width: every pair of
    // neighbours reads apart, and each cut name shows itself whole on hover.
    static void expectNeighboursApartIn(BaseController& controller, GridTableModel& model, const QString& where) {
        ASSERT_TRUE(waitUntil([&] { return model.columnOf(QStringLiteral("SYMBOL")) >= 0; })) << where.toStdString();
        const QStringList names = neighbourNames();
        ASSERT_EQ(model.rowCount(), names.size()) << where.toStdString();
        GridFrame frame(controller, model);
        frame.resize(1800, 900);
        frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
        QTableView* view = frame.view();
        const int column = model.columnOf(QStringLiteral("SYMBOL"));
        ASSERT_TRUE(waitUntil([&] { return view->columnWidth(column) > 0 && !view->isColumnHidden(column); }));
        const QFontMetrics metrics(GridCellDelegate::cellFont());
        QHash<QString, QString> drawn;
        int cut = 0;
        for (int row = 0; row < model.rowCount(); ++row) {
            const QModelIndex index = view->model()->index(row, column);
            const QString name = model.data(frame.toSource(index)).toString();
            const QRect rect = view->visualRect(index);
            ASSERT_TRUE(view->viewport()->rect().contains(rect)) << where.toStdString() << ": " << name.toStdString();
            const QString shown = drawnIn(view, index);
            drawn.insert(name, shown);
            if (shown == name) continue;
            ++cut;
            SCOPED_TRACE((where + ": " + name + " drawn as " + shown).toStdString());
            EXPECT_LE(metrics.horizontalAdvance(shown), GridCellDelegate::textArea(rect).width());
            EXPECT_EQ(toolTipAt(view->viewport(), rect.center()), name);
        }
        // The longest names are cut at the column's default width, so the tooltips are seen.
        EXPECT_GT(cut, 0) << where.toStdString();
        expectNeighboursApart(
            drawn, [](Apart) { return true; }, where);
    }
};

// Neighbouring contracts in the three lists' grids.
TEST_F(ContractNamesListsTest, NeighbouringContractsReadApartInEachListAndShowTheirWholeNameWhenCut) {
    auto clock = std::make_shared<FakeTimeSource>();
    std::vector<myTradeListModelClass::TradeData> trades;
    std::vector<positionModelClass::positionListData> positions;
    const QStringList names = neighbourNames();
    for (qsizetype i = 0; i < names.size(); ++i) {
        trades.push_back({.tradeId = Num::integer(static_cast<qint64>(i) + 1),
                          .symbolName = names[i],
                          .symbolTitle = names[i],
                          .tradeType = QString("buy")});
        positions.push_back({.symbolId = Num::integer(static_cast<qint64>(i) + 1),
                             .symbolName = names[i],
                             .symbolTitle = names[i],
                             .exchangeName = QString("NSE")});
    }

    auto* pending = core->registry().put(std::make_unique<TradeListController>(clock));
    ASSERT_TRUE(waitUntil([&] { return !pending->isClearLoading(); }));
    pending->rows.setRows(trades);
    expectNeighboursApartIn(*pending, pending->rows, QStringLiteral("Pending Orders"));

    auto* executed = core->registry().put(std::make_unique<SuccessTradeListController>(QString(), clock));
    executed->rows.setRows(trades);
    expectNeighboursApartIn(*executed, executed->rows, QStringLiteral("Trades"));

    auto* net = core->registry().put(std::make_unique<PositionController>(clock));
    ASSERT_TRUE(waitUntil([&] { return !net->isApplyLoading() && !net->isApiCallRunning; }));
    net->takeRows(positions);
    expectNeighboursApartIn(*net, net->dataSource, QStringLiteral("Net Position"));
}

// At the lists' start widths, the pairs of contracts the cut can make read alike each show what is
// their own in the SYMBOL column of Pending Orders, Trades and Net Position.
TEST_F(ContractNamesListsTest, PairsTheCutWouldMakeReadAlikeReadApartInEachListAtItsStartWidth) {
    auto clock = std::make_shared<FakeTimeSource>();
    auto* pending = core->registry().put(std::make_unique<TradeListController>(clock));
    ASSERT_TRUE(waitUntil([&] { return !pending->isClearLoading(); }));
    auto* executed = core->registry().put(std::make_unique<SuccessTradeListController>(QString(), clock));
    auto* net = core->registry().put(std::make_unique<PositionController>(clock));
    ASSERT_TRUE(waitUntil([&] { return !net->isApplyLoading() && !net->isApiCallRunning; }));
    for (const MarkedPair& pair : listPairs) {
        const QString one = QString::fromUtf8(pair.one.name);
        const QString other = QString::fromUtf8(pair.other.name);
        // A neighbour that reads apart from both, as a list holds more than the pair.
        const QString third = QStringLiteral("GOLD 27FEB");
        std::vector<myTradeListModelClass::TradeData> trades;
        std::vector<positionModelClass::positionListData> positions;
        for (const QString& name : {one, third, other}) {
            const qint64 id = static_cast<qint64>(trades.size()) + 1;
            trades.push_back(
                {.tradeId = Num::integer(id), .symbolName = name, .symbolTitle = name, .tradeType = QString("buy")});
            positions.push_back({.symbolId = Num::integer(id),
                                 .symbolName = name,
                                 .symbolTitle = name,
                                 .exchangeName = QString("NSE")});
        }
        pending->rows.setRows(trades);
        executed->rows.setRows(trades);
        net->takeRows(positions);
        const struct {
            const char* where;
            BaseController& controller;
            GridTableModel& model;
        } lists[] = {{"Pending Orders", *pending, pending->rows},
                     {"Trades", *executed, executed->rows},
                     {"Net Position", *net, net->dataSource}};
        for (const auto& list : lists) {
            const QHash<QString, QString> drawn = drawnAtStart(list.controller, list.model);
            ASSERT_EQ(drawn.size(), 3) << list.where;
            // The pair is what it stands for: its names are cut there.
            EXPECT_TRUE(drawn.value(one) != one || drawn.value(other) != other) << list.where << ": " << pair.one.name;
            expectOwnMarks(pair, drawn.value(one), drawn.value(other), QString::fromUtf8(list.where));
            EXPECT_EQ(drawn.value(third), third) << list.where;
        }
    }
}

TEST_F(ContractNamesListsTest, PendingOrdersTradesAndNetPositionKeepEachContractsExpiry) {
    auto clock = std::make_shared<FakeTimeSource>();
    std::vector<myTradeListModelClass::TradeData> trades;
    std::vector<positionModelClass::positionListData> positions;
    for (std::size_t i = 0; i < std::size(contracts); ++i) {
        const QString name = QString::fromUtf8(contracts[i].name);
        trades.push_back({.tradeId = Num::integer(static_cast<qint64>(i) + 1),
                          .symbolName = name,
                          .symbolTitle = name,
                          .tradeType = QString("buy")});
        positions.push_back({.symbolId = Num::integer(static_cast<qint64>(i) + 1),
                             .symbolName = name,
                             .symbolTitle = name,
                             .exchangeName = QString("MCX")});
    }

    auto* pending = core->registry().put(std::make_unique<TradeListController>(clock));
    ASSERT_TRUE(waitUntil([&] { return !pending->isClearLoading(); }));
    pending->rows.setRows(trades);
    expectNamesKeptIn(pending->rows, QStringLiteral("Pending Orders"));

    auto* executed = core->registry().put(std::make_unique<SuccessTradeListController>(QString(), clock));
    executed->rows.setRows(trades);
    expectNamesKeptIn(executed->rows, QStringLiteral("Trades"));

    auto* net = core->registry().put(std::make_unique<PositionController>(clock));
    ASSERT_TRUE(waitUntil([&] { return !net->isApplyLoading() && !net->isApiCallRunning; }));
    net->takeRows(positions);
    expectNamesKeptIn(net->dataSource, QStringLiteral("Net Position"));
}

}  // namespace contract_names_test
