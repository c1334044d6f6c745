#include "ui/widgets/WindowStack.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

#include "core/AppCore.h"

namespace {
WindowStack* currentStack = nullptr;
}

WindowStack::WindowStack(QWidget* host) : QObject(host), host_(host) {
    host->installEventFilter(this);
    currentStack = this;
}

WindowStack::~WindowStack() {
    closeAll();
    if (currentStack == this) currentStack = nullptr;
}

WindowStack* WindowStack::current() { return currentStack; }

QWidget* WindowStack::open(QWidget* content, PopupOptions options) {
    auto* layer = new PopupLayer(*this, host_, content, std::move(options));
    layers_.emplace_back(layer);
    layer->setGeometry(host_->rect());
    layer->show();
    layer->raise();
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
    if (watched == host_ && event->type() == QEvent::Resize) {
        for (const auto& layer : layers_) {
            if (layer) layer->setGeometry(host_->rect());
        }
    }
    return QObject::eventFilter(watched, event);
}

PopupLayer::PopupLayer(WindowStack& stack, QWidget* host, QWidget* content, PopupOptions options)
    : QWidget(host), stack_(stack), content_(content), options_(std::move(options)) {
    setAttribute(Qt::WA_NoSystemBackground);
    content->setParent(this);
}

void PopupLayer::paintEvent(QPaintEvent*) {
    if (options_.barrierColor.alpha() == 0) return;
    QPainter painter(this);
    painter.fillRect(rect(), options_.barrierColor);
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
    auto hook = std::move(options_.onClose);
    options_.onClose = nullptr;
    if (hook) hook();
    deleteLater();
}
