#include "ui/widgets/WindowStack.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <map>
#include <optional>

#include "core/AppColors.h"
#include "core/AppCore.h"
#include "ui/widgets/ClickShield.h"
#include "ui/widgets/FloatingDialog.h"

namespace {
WindowStack* currentStack = nullptr;
}

WindowStack::WindowStack(QWidget* host) : QObject(host), host_(host), shield_(new ClickShield(this)) {
    host->installEventFilter(this);
    currentStack = this;
}

WindowStack::~WindowStack() {
    closeAll();
    if (currentStack == this) currentStack = nullptr;
}

WindowStack* WindowStack::current() { return currentStack; }

QWidget* WindowStack::open(QWidget* content, PopupOptions options) {
    // A window nobody asked for leaves the typing where it was.
    const QPointer<QWidget> typing = options.unasked ? QApplication::focusWidget() : nullptr;
    auto* layer = new PopupLayer(*this, host_, content, std::move(options));
    layers_.emplace_back(layer);
    layer->setGeometry(host_->rect());
    content->installEventFilter(this);
    if (auto* dialog = qobject_cast<FloatingDialog*>(content))
        connect(dialog, &FloatingDialog::opaqueRegionChanged, this, &WindowStack::restack);
    layer->show();
    layer->raise();
    if (layer->options().unasked) {
        shield_->guard(layer);
        if (typing && typing->isVisible() && QApplication::focusWidget() != typing)
            typing->setFocus(Qt::OtherFocusReason);
    }
    restack();
    publish(layers_.back()->options().kind);
    emit popupOpened(content);
    return content;
}

bool WindowStack::close(QWidget* content) {
    PopupLayer* layer = layerOf(content);
    if (!layer) return false;
    closeLayer(layer);
    return true;
}

bool WindowStack::closeTop() {
    std::erase_if(layers_, [](const QPointer<PopupLayer>& p) { return p.isNull(); });
    if (layers_.empty()) return false;
    closeLayer(layers_.back());
    return true;
}

bool WindowStack::closeNamed(const QString& name) {
    for (auto it = layers_.rbegin(); it != layers_.rend(); ++it) {
        if (*it && (*it)->options().name == name) {
            closeLayer(*it);
            return true;
        }
    }
    return false;
}

bool WindowStack::closeKind(MainState::WindowKind kind) {
    for (auto it = layers_.rbegin(); it != layers_.rend(); ++it) {
        if (*it && (*it)->options().kind == kind) {
            closeLayer(*it);
            return true;
        }
    }
    return false;
}

bool WindowStack::closeTopOnEscape() {
    for (auto it = layers_.rbegin(); it != layers_.rend(); ++it) {
        if (*it && (*it)->options().closesOnEscape) {
            closeLayer(*it);
            return true;
        }
    }
    return false;
}

std::optional<MainState::WindowKind> WindowStack::topKindOnEscape() const {
    for (auto it = layers_.rbegin(); it != layers_.rend(); ++it) {
        if (*it && (*it)->options().closesOnEscape) return (*it)->options().kind;
    }
    return std::nullopt;
}

int WindowStack::countOf(MainState::WindowKind kind) const {
    return static_cast<int>(
        std::count_if(layers_.begin(), layers_.end(), [kind](const auto& p) { return p && p->options().kind == kind; }));
}

void WindowStack::publish(MainState::WindowKind kind) {
    if (kind == MainState::WindowKind::Other || !AppCore::exists()) return;
    MainState& state = AppCore::current().state();
    if (kind != MainState::WindowKind::Report) {
        state.windowsOfKindChanged(kind, countOf(kind));
        return;
    }
    std::optional<QString> top;
    for (auto it = layers_.rbegin(); it != layers_.rend() && !top; ++it) {
        if (*it && (*it)->options().kind == kind) top = (*it)->options().openScreen;
    }
    state.reportWindowsChanged(top);
}

void WindowStack::closeAll() {
    while (closeTop()) {
    }
}

QWidget* WindowStack::topMost() const {
    for (auto it = layers_.rbegin(); it != layers_.rend(); ++it) {
        if (*it) return (*it)->content();
    }
    return nullptr;
}

bool WindowStack::isOpen(QWidget* content) const { return layerOf(content) != nullptr; }

PopupLayer* WindowStack::layerOf(QWidget* content) const {
    if (!content) return nullptr;
    for (const auto& layer : layers_) {
        if (!layer) continue;
        QWidget* shown = layer->content();
        if (shown && (shown == content || shown->isAncestorOf(content))) return layer;
    }
    return nullptr;
}

void WindowStack::closeLayer(PopupLayer* layer) {
    std::erase_if(layers_, [](const QPointer<PopupLayer>& p) { return p.isNull(); });
    if (!layer) return;
    auto it = std::find_if(layers_.begin(), layers_.end(), [layer](const auto& p) { return p == layer; });
    if (it == layers_.end()) return;
    layers_.erase(it);
    shield_->arm();
    restack();
    QWidget* content = layer->content();
    const std::optional<std::type_index> controller = layer->options().controller;
    // The kind's flag goes down before the window's own hook runs, so the hook sees the windows that
    // are still open.
    publish(layer->options().kind);
    layer->finish();
    if (controller && AppCore::exists()) {
        const bool stillShown = std::any_of(layers_.begin(), layers_.end(), [&](const auto& p) {
            return p && p->options().controller == controller;
        });
        if (!stillShown) AppCore::current().registry().removeType(*controller);
    }
    emit popupClosed(content);
}

QStringList WindowStack::names() const {
    QStringList out;
    for (const auto& layer : layers_) {
        if (layer) out << layer->options().name;
    }
    return out;
}

bool WindowStack::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == host_) {
        if (type == QEvent::Resize) {
            for (const auto& layer : layers_) {
                if (layer) layer->setGeometry(host_->rect());
            }
            restack();
        }
    } else if (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show || type == QEvent::Hide) {
        // A window's content moved, changed size or was shown or hidden.
        restack();
    }
    return QObject::eventFilter(watched, event);
}

namespace {

// `top` drawn over `bottom`, both premultiplied.
struct StackPremultiplied {
    double r = 0, g = 0, b = 0, a = 0;
};

StackPremultiplied stackOver(const StackPremultiplied& top, const QColor& bottom) {
    const double a = bottom.alphaF();
    const double keep = 1.0 - top.a;
    return {top.r + keep * bottom.redF() * a, top.g + keep * bottom.greenF() * a, top.b + keep * bottom.blueF() * a,
            top.a + keep * a};
}

QColor stackColour(const StackPremultiplied& c) {
    if (c.a <= 0.0) return Qt::transparent;
    return QColor::fromRgbF(static_cast<float>(c.r / c.a), static_cast<float>(c.g / c.a),
                            static_cast<float>(c.b / c.a), static_cast<float>(c.a));
}

}  // namespace

void WindowStack::restack() {
    if (!host_) return;
    std::vector<PopupLayer*> live;
    for (const auto& layer : layers_) {
        if (layer && !layer->finished_) live.push_back(layer);
    }
    const std::size_t n = live.size();
    // What each window covers completely, and where windows are see-through (rounded corners, windows
    // of unknown make): there every barrier must be drawn in its own turn.
    std::vector<QRegion> area(n);
    std::vector<QRegion> opaque(n);
    QRegion seeThrough;
    for (std::size_t i = 0; i < n; ++i) {
        QWidget* content = live[i]->content();
        if (!content || content->isHidden()) continue;
        area[i] = QRegion(content->geometry());
        if (auto* dialog = qobject_cast<FloatingDialog*>(content))
            opaque[i] = dialog->opaqueRegion().translated(content->pos()) & area[i];
        seeThrough += area[i] - opaque[i];
    }
    std::vector<QRegion> coveredAbove(n);
    std::vector<QColor> colourFrom(n);
    QRegion covered;
    StackPremultiplied barriers;
    for (std::size_t i = n; i-- > 0;) {
        coveredAbove[i] = covered;
        covered += opaque[i];
        barriers = stackOver(barriers, live[i]->options().barrierColor);
        colourFrom[i] = stackColour(barriers);
    }
    // The blended barriers are all drawn by the top layer, which spans the whole window anyway (it
    // takes every click outside its window): a layer beneath then paints only its own window and
    // corners, and a live list under every window repaints one layer, not each of them.
    const QRegion whole(host_->rect());
    std::vector<PopupLayer::Blend> blended;
    for (std::size_t i = 0; i < n; ++i) {
        const QRegion hidden = coveredAbove[i] + opaque[i];
        // Pixels whose top-most opaque window is the one just below: the barriers from here up are
        // blended there at once. No window is there at all, so which layer draws them makes no
        // difference to what is seen.
        const QRegion below = i == 0 ? whole : opaque[i - 1];
        const QRegion region = below - hidden - seeThrough;
        if (!region.isEmpty()) blended.push_back({region, colourFrom[i]});
    }
    for (std::size_t i = 0; i < n; ++i) {
        const bool top = i + 1 == n;
        const QRegion own = seeThrough - coveredAbove[i] - opaque[i];
        live[i]->setBarrier(top ? blended : std::vector<PopupLayer::Blend>{}, own,
                            top ? std::nullopt : std::optional<QRegion>((area[i] + own) - coveredAbove[i]));
        live[i]->setOpaque(opaque[i]);
    }
}

namespace {

// The opaque part of a pop-up's window, seen from what lies beneath its layer. The layer is
// see-through (its barrier), so without it every repaint under a window (a live list beneath, a
// text changing in the window) would also repaint the main window and every layer below; an opaque
// sibling just under the layer tells the painting that nothing beneath shows there. It paints the
// window's own background, which the window paints over at once.
class PopupBacking : public QWidget {
public:
    explicit PopupBacking(QWidget* host) : QWidget(host) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        hide();
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        for (const QRect& r : event->region()) painter.fillRect(r, AppColors().cardBackground);
    }
};

// The barrier areas by colour: a pixel whose colour stays needs no repaint, whichever list holds it.
std::map<QRgb, QRegion> byColour(const std::vector<PopupLayer::Blend>& areas) {
    std::map<QRgb, QRegion> out;
    for (const PopupLayer::Blend& a : areas) out[a.colour.rgba()] += a.region;
    return out;
}

}  // namespace

PopupLayer::PopupLayer(WindowStack& stack, QWidget* host, QWidget* content, PopupOptions options)
    : QWidget(host), stack_(stack), content_(content), options_(std::move(options)), backing_(new PopupBacking(host)) {
    setAttribute(Qt::WA_NoSystemBackground);
    content->setParent(this);
}

PopupLayer::~PopupLayer() { delete backing_.data(); }

void PopupLayer::setBarrier(std::vector<Blend> blended, const QRegion& own, const std::optional<QRegion>& mask) {
    QRegion dirty = own_.xored(own);
    const std::map<QRgb, QRegion> before = byColour(blended_);
    const std::map<QRgb, QRegion> after = byColour(blended);
    for (const auto& [colour, region] : before) {
        const auto kept = after.find(colour);
        dirty += kept == after.end() ? region : region.xored(kept->second);
    }
    for (const auto& [colour, region] : after)
        if (!before.contains(colour)) dirty += region;
    blended_ = std::move(blended);
    own_ = own;
    if (mask != mask_) {
        mask_ = mask;
        // Where a window above covers this layer, or it has nothing to paint, nothing of it (barrier
        // or window) is painted. An empty mask is no mask, so one that leaves nothing lies outside.
        if (!mask) {
            clearMask();
        } else {
            setMask(mask->isEmpty() ? QRegion(-1, -1, 1, 1) : *mask);
        }
    }
    if (!dirty.isEmpty()) update(dirty);
}

void PopupLayer::setOpaque(const QRegion& opaque) {
    if (!backing_) return;
    if (opaque.isEmpty()) {
        backing_->hide();
        return;
    }
    const QRect bounds = opaque.boundingRect().translated(pos());
    if (backing_->geometry() != bounds) backing_->setGeometry(bounds);
    const QRegion mask = opaque.translated(-opaque.boundingRect().topLeft());
    if (backing_->mask() != mask) backing_->setMask(mask);
    // Just under its layer: above the main window and every layer below.
    const QObjectList& siblings = parentWidget()->children();
    if (siblings.indexOf(backing_.data()) + 1 != siblings.indexOf(this)) backing_->stackUnder(this);
    backing_->show();
}

void PopupLayer::paintEvent(QPaintEvent* event) {
    QPainter* painter = nullptr;
    std::optional<QPainter> open;
    const auto fill = [&](const QRegion& region, const QColor& colour) {
        if (colour.alpha() == 0) return;
        const QRegion shown = region & event->region();
        if (shown.isEmpty()) return;
        if (!painter) painter = &open.emplace(this);
        for (const QRect& r : shown) painter->fillRect(r, colour);
    };
    for (const Blend& b : blended_) fill(b.region, b.colour);
    fill(own_, options_.barrierColor);
}

void PopupLayer::mousePressEvent(QMouseEvent* event) {
    // Only clicks that reach the layer itself are outside the content.
    event->accept();
    if (options_.dismissOnOutsideClick) stack_.closeLayer(this);
}

void PopupLayer::finish() {
    if (finished_) return;
    finished_ = true;
    hide();
    if (backing_) backing_->hide();
    auto hook = std::move(options_.onClose);
    options_.onClose = nullptr;
    if (hook) hook();
    deleteLater();
}
