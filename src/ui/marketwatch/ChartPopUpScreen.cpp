/*
 * Shows the selected symbol's chart page in a window, through whichever page loader the factory
 * supplies. The constructor takes the loader's widget into its layout, wires the load events to
 * the controller's isChartLoading flag and that flag to the indicator, and only then starts the
 * load. When no factory is set, or it gives no loader, a label with the reason takes the page's
 * place and goes through the same events.
 */
#include "ui/marketwatch/ChartPopUpScreen.h"

#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "core/AppCore.h"
#include "core/TextStyles.h"
#include "ui/marketwatch/MarketWatchController.h"
#include "ui/marketwatch/WatchWindows.h"
#include "ui/widgets/Dialogs.h"
#include "ui/widgets/PopUpFunctions.h"

namespace {

// A function-local static is made at first use, so the factory can be set from any point of
// start-up.
ChartPageLoader::Factory& chartLoaderFactory() {
    static ChartPageLoader::Factory factory;
    return factory;
}

// Stands in for the web view where there is none: it says why, and reports the page as loaded so no
// indicator spins for ever.
class ChartFallbackLoader : public ChartPageLoader {
public:
    explicit ChartFallbackLoader(QString reason) : reason_(std::move(reason)) {}

    QWidget* view() override {
        // Made at the first call and then handed out again; it has no parent until the window's
        // layout takes it.
        if (!label_) {
            label_ = new QLabel(reason_);
            label_->setObjectName(QStringLiteral("chartFallback"));
            label_->setAlignment(Qt::AlignCenter);
            label_->setWordWrap(true);
            label_->setFont(poppinsMedium(14));
        }
        return label_;
    }
    void load(const QUrl&) override {
        // Both signals are sent before load returns, so a listener has to be connected beforehand.
        emit loadStarted();
        emit loadFinished(false);
    }

private:
    QString reason_;
    QLabel* label_ = nullptr;
};

}  // namespace

void ChartPageLoader::setFactory(Factory factory) { chartLoaderFactory() = std::move(factory); }

std::unique_ptr<ChartPageLoader> ChartPageLoader::create() {
    if (chartLoaderFactory()) {
        // A factory may return null, for instance when it cannot make a view, and the fallback is
        // used then too.
        if (std::unique_ptr<ChartPageLoader> loader = chartLoaderFactory()()) return loader;
    }
    return fallback(QStringLiteral("The chart needs the web engine, which this build does not include."));
}

std::unique_ptr<ChartPageLoader> ChartPageLoader::fallback(const QString& reason) {
    return std::make_unique<ChartFallbackLoader>(reason);
}

// Joins base, chart path and symbol with single slashes: a base ending in "app//" and the symbol
// "A/B" give "app/cs-chart/A%2FB". Escaping the symbol keeps its slash from starting another path
// segment.
QUrl ChartPopUpScreen::chartAddress(const QUrl& base, const QString& symbol) {
    QByteArray address = base.toEncoded();
    while (address.endsWith('/')) address.chop(1);
    address += "/cs-chart/";
    address += QUrl::toPercentEncoding(symbol);
    // The bytes are already encoded, so they are parsed as such and the symbol's escapes are not
    // encoded a second time.
    return QUrl::fromEncoded(address, QUrl::StrictMode);
}

ChartPopUpScreen::ChartPopUpScreen(QWidget* parent) : QWidget(parent), loader_(ChartPageLoader::create()) {
    setObjectName(QStringLiteral("ChartPopUpScreen"));
    MarketWatchController* watch =
        AppCore::exists() ? AppCore::current().registry().find<MarketWatchController>() : nullptr;
    const QString symbol = watch && watch->selectedSymbolData ? watch->selectedSymbolData->symbol : QString();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(
        popUpFunctions::headerViewContent(symbol, {.closeClick = [this] { watchWindows::closeSteps(this); }}));
    page_ = loader_->view();
    column->addWidget(page_, 1);

    indicator_ = utilities::displayIndicator(this);
    indicator_->setObjectName(QStringLiteral("chartIndicator"));
    // The indicator lies over the page, so clicks must pass through it.
    indicator_->setAttribute(Qt::WA_TransparentForMouseEvents);
    indicator_->setVisible(watch && watch->isChartLoading());
    // Without a controller there is no flag to drive and no symbol to show, so nothing is loaded.
    if (!watch) return;

    // The page's own load events drive the flag; the flag drives the indicator.
    QPointer<MarketWatchController> w = watch;
    connect(loader_.get(), &ChartPageLoader::loadStarted, this, [w] {
        if (w) w->isChartLoading.set(true);
    });
    connect(loader_.get(), &ChartPageLoader::loadProgress, this, [w](int percent) {
        // Progress of 40 keeps the flag on and 100 turns it off, without waiting for loadFinished.
        if (w) w->isChartLoading.set(percent != 100);
    });
    connect(loader_.get(), &ChartPageLoader::loadFinished, this, [w](bool) {
        if (w) w->isChartLoading.set(false);
    });
    watch->isChartLoading.listen(this, [this](bool loading) {
        indicator_->setVisible(loading);
        if (loading) indicator_->raise();
    });
    // Comes last because a loader may send its events during this call, as the fallback does.
    loader_->load(chartAddress(AppCore::current().settings().chartBaseUrl, symbol));
}

ChartPopUpScreen::~ChartPopUpScreen() {
    // The page widget belongs to this window's layout and goes with it; the loader must not outlive
    // the signals it sends to this window.
    if (loader_) loader_->disconnect(this);
}

void ChartPopUpScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeIndicator();
}

void ChartPopUpScreen::placeIndicator() {
    // Either pointer may still be null if a resize arrives before the constructor has set both.
    if (!indicator_ || !page_) return;
    // The indicator view centres itself over the page it covers.
    indicator_->setGeometry(page_->geometry());
    indicator_->raise();
}
