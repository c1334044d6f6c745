#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPaintEngine>
#include <QPainter>
#include <QScreen>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <memory>
#include <vector>

#include "core/AppCore.h"
#include "support/FakeTimeSource.h"
#include "support/TestSettings.h"
#include "support/UiFixture.h"
#include "support/Wait.h"
#include "ui/grid/GridCellDelegate.h"
#include "ui/marketwatch/MarketWatchController.h"
#include "ui/marketwatch/MarketWatchGrid.h"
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
};
const Contract contracts[] = {
    {"CRUDEOIL 27JUN", "27JUN", "27JUN"},
    {"CRUDEOIL 27JUL", "27JUL", "27JUL"},
    {"NATURALGAS DEC", "DEC", "DEC"},
    {"CRUDEOIL27JANFUT", "27JAN", "27JANFUT"},
    {"NATURALGAS26DECFUT", "26DEC", "26DECFUT"},
    {"NIFTY FEB 22000 CE", "FEB", "FEB 22000 CE"},
    {"BANKNIFTY DEC 52500 PE", "DEC", "DEC 52500 PE"},
    {"BANKNIFTY 27FEB 52000 CE", "27FEB", "27FEB 52000 CE"},
    {"NIFTY24DEC24000CE", "24DEC", "24DEC24000CE"},
};

// What a cell `room` wide drew for a name it had to cut: cut with an ellipsis, within the room, with
// the expiry whole; and the whole end where an ellipsis, a blank and the end fit the room.
void expectCutKeepingTheExpiry(const QString& drawn, const Contract& c, const QFontMetrics& metrics, int room,
                               const QString& where) {
    SCOPED_TRACE((where + ": " + c.name + " drawn as " + drawn).toStdString());
    EXPECT_TRUE(drawn.contains(QChar(0x2026)));
    EXPECT_LE(metrics.horizontalAdvance(drawn), room);
    EXPECT_TRUE(drawn.contains(QString::fromUtf8(c.expiry)));
    const QString end = QString::fromUtf8(c.end);
    if (metrics.horizontalAdvance(QStringLiteral("\u2026 ") + end) <= room) {
        EXPECT_TRUE(drawn.endsWith(end));
    }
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
};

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
