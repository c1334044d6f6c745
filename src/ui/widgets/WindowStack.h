#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QRegion>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <typeindex>
#include <vector>

#include "core/MainState.h"

class ClickShield;
class PopupLayer;

struct PopupOptions {
    // A click on the barrier (outside the content) closes the pop-up.
    bool dismissOnOutsideClick = true;
    // Colour of the surface behind the content; transparent leaves the window beneath visible.
    QColor barrierColor = QColor(0, 0, 0, 138);
    // Runs exactly once, however the pop-up closes.
    std::function<void()> onClose;
    QString name;
    // The controller this pop-up shows, registered by its opener: removed from the registry when the
    // last pop-up showing it closes, so a registered controller always has a window.
    std::optional<std::type_index> controller;
    // What the window is to the close chain; the stack keeps that kind's flag or count in the main
    // state true to the windows of it that are open.
    MainState::WindowKind kind = MainState::WindowKind::Other;
    // A report window: the open-screen name it was opened as.
    QString openScreen;
    // False for notices the user cannot dismiss (no internet, VPN): Esc passes them by.
    bool closesOnEscape = true;
    // Opened by the program itself (an alert an event brought), not at the trader's asking: a press the
    // trader aimed at what lay there a moment before does not reach it, and it takes no focus.
    bool unasked = false;
};

// Every pop-up (floating window, dialog, alert) is a child layer of the one application window, so
// positions are relative to it and the window's own keys still reach it. The stack knows which is
// top-most and closes each exactly once.
class WindowStack : public QObject {
    Q_OBJECT
public:
    explicit WindowStack(QWidget* host);
    ~WindowStack() override;

    // The stack of the application window that exists now; nullptr when none.
    static WindowStack* current();

    QWidget* host() const { return host_; }

    // Shows `content` over everything open so far; the stack owns it from now on.
    QWidget* open(QWidget* content, PopupOptions options = {});

    // Closes the pop-up showing `content` (or one of its children); false when none does.
    bool close(QWidget* content);
    bool closeTop();
    // Closes the top-most pop-up of that name; false when none is open.
    bool closeNamed(const QString& name);
    // Closes the top-most pop-up of that kind; false when none is open.
    bool closeKind(MainState::WindowKind kind);
    // Closes the top-most pop-up that Esc may close; false when there is none.
    bool closeTopOnEscape();
    void closeAll();

    QWidget* topMost() const;
    // The kind of the top-most pop-up Esc may close; none when there is none.
    std::optional<MainState::WindowKind> topKindOnEscape() const;
    int countOf(MainState::WindowKind kind) const;
    // Writes the flag or count of `kind` (for report windows: isGeneralPopupOpen and the open-screen
    // name) from the windows open now.
    void publish(MainState::WindowKind kind);
    int count() const { return static_cast<int>(layers_.size()); }
    bool isOpen(QWidget* content) const;
    // The open pop-ups' names, bottom first.
    QStringList names() const;
    ClickShield& clickShield() { return *shield_; }

signals:
    void popupOpened(QWidget* content);
    void popupClosed(QWidget* content);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class PopupLayer;
    void closeLayer(PopupLayer* layer);
    PopupLayer* layerOf(QWidget* content) const;
    // Works out, from where each window stands, what every layer still has to paint: a layer draws
    // nothing a window above covers, and each barrier pixel is blended once, in the colour of all the
    // barriers over it.
    void restack();

    QPointer<QWidget> host_;
    std::vector<QPointer<PopupLayer>> layers_;
    // The rest of the click that closed a pop-up reaches nothing under it.
    ClickShield* shield_;
};

// The full-window layer of one pop-up: the barrier and, on it, the content. Just beneath it, an opaque
// backing where its window is opaque keeps repaints inside the window from reaching what lies under it.
class PopupLayer : public QWidget {
    Q_OBJECT
public:
    // Pixels whose barriers, of several layers at once, are drawn in one colour.
    struct Blend {
        QRegion region;
        QColor colour;
    };

    PopupLayer(WindowStack& stack, QWidget* host, QWidget* content, PopupOptions options);
    ~PopupLayer() override;

    QWidget* content() const { return content_; }
    const PopupOptions& options() const { return options_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    friend class WindowStack;
    // Runs the close hook once and removes the layer.
    void finish();
    // Where this layer paints the barriers (see WindowStack::restack) and where it paints at all
    // (nothing: everywhere); repaints only what changed.
    void setBarrier(std::vector<Blend> blended, const QRegion& own, const std::optional<QRegion>& mask);
    // Where the window paints fully opaque, in the layer's coordinates (see PopupBacking).
    void setOpaque(const QRegion& opaque);

    WindowStack& stack_;
    QPointer<QWidget> content_;
    PopupOptions options_;
    bool finished_ = false;
    // Pixels whose barriers are drawn here at once, each in the colour of all the barriers over it.
    std::vector<Blend> blended_;
    // Pixels where windows overlap without covering (rounded corners, see-through windows): every
    // layer draws its own barrier there, in order.
    QRegion own_;
    std::optional<QRegion> mask_;
    QPointer<QWidget> backing_;
};
