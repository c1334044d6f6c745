#pragma once

#include <QPointer>
#include <QWidget>

class QVBoxLayout;
class ToastHost;
class WindowStack;

// The one top-level window: the route's screen fills it; pop-ups and toasts are layers over it.
class AppWindow : public QWidget {
    Q_OBJECT
public:
    explicit AppWindow(QWidget* parent = nullptr);

    void setScreen(QWidget* screen);
    QWidget* screen() const { return screen_; }

    WindowStack& windowStack() { return *stack_; }
    ToastHost& toasts() { return *toasts_; }

    // The fixed sign-in size, or a free, resizable window.
    void useFixedSize(QSize size);
    void useFreeSize(QSize minimum, QSize initial);
    // The main window: as wide as the screen's free area and 50 less than its height, at the top
    // centre; at least 1280 x 800, but never more than that area, frame included, so a small screen
    // shows all of it.
    void useMainWindowSize();
    // The same within `area`, a screen's available geometry.
    void useMainWindowSize(QRect area);

    void centreOnScreen();
    // Centres the window once the window system has placed it after a change of size.
    void centreLater(int delayMs);

protected:
    // Asks first while writes are on their way; its Yes closes.
    void closeEvent(QCloseEvent* event) override;

private:
    bool closeAnswered_ = false;
    QPointer<QWidget> closeQuestion_;
    QVBoxLayout* layout_;
    QPointer<QWidget> screen_;
    WindowStack* stack_;
    ToastHost* toasts_;
};
