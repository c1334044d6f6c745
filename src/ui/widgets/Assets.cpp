/*
 * Draws the application's named images in code and keeps the results. A name leads through one
 * table to a painter function, which draws into a transparent pixmap of the wanted size, screen
 * ratio and tint. The pixmap is cached under those values, so a repeated request skips both the
 * table and the drawing. Icons and the check box and radio button style are built on the same
 * pixmaps. The cache has no lock, and pixmaps belong to the GUI thread in any case.
 */
#include "ui/widgets/Assets.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QLoggingCategory>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>
#include <utility>
#include <vector>

#include "ui/widgets/Icons.h"

Q_LOGGING_CATEGORY(assetLog, "zoliq.assets", QtWarningMsg)

namespace assets {

namespace {

const std::vector<std::pair<QString, icons::Painter>>& table() {
    // Built on the first call and kept. Lookups walk it in order, so if a name stood in it twice
    // the first entry would win.
    static const std::vector<std::pair<QString, icons::Painter>> entries{
        {checkBox, icons::checkBox},
        {checkBoxSelected, icons::checkBoxTicked},
        {checkBoxRound, icons::radio},
        {checkBoxSelectedRound, icons::radioChosen},
        {calendar, icons::calendar},
        {viewIcon, icons::view},
        {arrowDown, icons::chevronDown},
        {add, icons::clearCross},
        {search, icons::search},
        {editUser, icons::pencil},
        {actionMenu, icons::threeDots},
        {marketUp, icons::trendUp},
        {marketDown, icons::trendDown},
        {appMark, icons::appMark},
        {pdf, icons::pdf},
        {spreadsheet, icons::spreadsheet},
        {filter, icons::filter},
        {download, icons::download},
        {close, icons::close},
        {person, icons::person},
        {eyeOpen, icons::eyeOpen},
        {eyeClosed, icons::eyeClosed},
        {bellPlus, icons::bellPlus},
        {triangleUp, icons::triangleUp},
        {triangleDown, icons::triangleDown},
        {toolWatch, icons::toolWatch},
        {toolPendingOrders, icons::toolPendingOrders},
        {toolTrades, icons::toolTrades},
        {toolNetPosition, icons::toolNetPosition},
        {toolCreateUser, icons::toolCreateUser},
        {toolUserList, icons::toolUserList},
    };
    return entries;
}

// A drawn image: its name, logical size, device pixel ratio and tint (none: its own colours).
struct PixmapKey {
    QString name;
    int size = 0;
    qreal ratio = 1;
    bool tinted = false;
    QRgb tint = 0;
    friend bool operator==(const PixmapKey&, const PixmapKey&) = default;
};

// Has to use the same fields as the comparison above: equal keys must hash alike, or QHash would
// miss a stored image.
size_t qHash(const PixmapKey& key, size_t seed = 0) {
    return qHashMulti(seed, key.name, key.size, key.ratio, key.tinted, key.tint);
}

icons::Painter painterOf(const QString& name) {
    for (const auto& [known, painter] : table())
        if (known == name) return painter;
    return nullptr;
}

// Replaces only the check box and radio button marks; every other element and metric goes on to
// the base style.
class MarkStyle : public QProxyStyle {
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element != PE_IndicatorCheckBox && element != PE_IndicatorRadioButton) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        const bool on = option->state & State_On;
        const QString& name = element == PE_IndicatorCheckBox ? (on ? checkBoxSelected : checkBox)
                                                              : (on ? checkBoxSelectedRound : checkBoxRound);
        // The mark is kept square and centred: in a space of 20 by 16 it is 16 wide with 2 pixels
        // free on each side.
        const int side = qMin(option->rect.width(), option->rect.height());
        QRect target(0, 0, side, side);
        target.moveCenter(option->rect.center());
        painter->drawPixmap(target, pixmap(name, side));
    }

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        switch (metric) {
            case PM_IndicatorWidth:
            case PM_IndicatorHeight:
            case PM_ExclusiveIndicatorWidth:
            case PM_ExclusiveIndicatorHeight:
                // One size for both kinds of mark, so check boxes and radio buttons line up.
                return markSize;
            default:
                return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }

private:
    static constexpr int markSize = 16;
};

}  // namespace

QStringList names() {
    QStringList all;
    for (const auto& entry : table()) all << entry.first;
    return all;
}

bool contains(const QString& name) { return painterOf(name) != nullptr; }

QPixmap pixmap(const QString& name, int size, const QColor& tint) {
    static QHash<PixmapKey, QPixmap> cache;
    // A static initialiser runs once, so the clean-up is connected a single time however often
    // images are asked for.
    static const bool clearedAtExit = [] {
        // Pixmaps must not outlive the application object.
        if (QCoreApplication* app = QCoreApplication::instance())
            QObject::connect(app, &QObject::destroyed, [] { cache.clear(); });
        return true;
    }();
    (void)clearedAtExit;
    const auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    const qreal ratio = gui ? gui->devicePixelRatio() : 1.0;
    // Grids ask for the same few images for every cell they paint: a drawn one is found without
    // walking the registry or building a text key.
    const PixmapKey key{name, size, ratio, tint.isValid(), tint.isValid() ? tint.rgba() : 0};
    if (const auto it = cache.constFind(key); it != cache.constEnd()) return *it;
    const icons::Painter painter = painterOf(name);
    // A failed request is not cached, so an unknown name logs its warning each time. A known name
    // with a size of zero or less gives a null pixmap silently.
    if (!painter || size <= 0) {
        if (!painter) qCWarning(assetLog) << "no image named" << name;
        return {};
    }
    // Allocated in device pixels but painted in logical ones: size 16 at ratio 1.5 gives 24 by 24
    // pixels, and the painter still draws in a 16 by 16 space.
    QPixmap image(QSize(size, size) * ratio);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap is copied into the cache; copying it
        // while still being painted on would force a deep copy.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        painter(p, size, tint);
    }
    cache.insert(key, image);
    return image;
}

QIcon icon(const QString& name, int size, const QColor& tint) { return QIcon(pixmap(name, size, tint)); }

QStyle* markStyle() {
    static QPointer<QStyle> style;
    // The QPointer turns null when the application deletes the style, so a later application
    // object gets a new one instead of a dangling pointer.
    if (!style) {
        style = new MarkStyle;
        // Lives as long as the application that owns every widget using it.
        style->setParent(QCoreApplication::instance());
    }
    return style;
}

}  // namespace assets
