/*
 * A top-level window that shows one screen at a time in a layout without margins, with the pop-up
 * stack and the toasts as children outside that layout. Closing is held back by a question while
 * writes are still under way. The sizing methods either lock the size, free it above a minimum, or
 * fit the window to the display.
 */
#include "app/AppWindow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

#include "core/AppCore.h"
#include "core/WritesOnTheirWay.h"
#include "net/ApiService.h"
#include "ui/widgets/Dialogs.h"
#include "ui/widgets/ToastHost.h"
#include "ui/widgets/WindowStack.h"

AppWindow::AppWindow(QWidget* parent)
    : QWidget(parent), layout_(new QVBoxLayout(this)), stack_(new WindowStack(this)), toasts_(new ToastHost(this)) {
    setWindowTitle(QStringLiteral("ZOLIQ"));
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    connect(stack_, &WindowStack::popupOpened, toasts_, &ToastHost::raiseVisible);
}

void AppWindow::closeEvent(QCloseEvent* event) {
    // Reading the answer also clears it, so one confirmation lets through one close and a later
    // attempt asks again.
    const bool answered = std::exchange(closeAnswered_, false);
    const int out = answered || !AppCore::exists() ? 0 : ApiService::shared().writesOnTheirWay();
    if (out == 0) {
        QWidget::closeEvent(event);
        return;
    }
    event->ignore();
    // Repeated close attempts do not stack up questions.
    if (closeQuestion_) return;
    // Either answer ends the question (its frame goes on a later turn).
    closeQuestion_ = utilities::showPermissionDialog(
        WritesOnTheirWay::leaveQuestion(out, QStringLiteral("close")), [this] { closeQuestion_ = nullptr; },
        [this] {
            closeQuestion_ = nullptr;
            closeAnswered_ = true;
            close();
        });
}

// Takes null to leave the window empty. The old screen is deleted later, so it may itself have
// started the change.
void AppWindow::setScreen(QWidget* screen) {
    if (screen_) {
        layout_->removeWidget(screen_);
        screen_->hide();
        screen_->deleteLater();
    }
    screen_ = screen;
    if (screen) {
        layout_->addWidget(screen);
        screen->show();
        // Pop-ups and toasts stay above the new screen.
        screen->lower();
    }
}

void AppWindow::useFixedSize(QSize size) {
    setMinimumSize(size);
    setMaximumSize(size);
    resize(size);
}

void AppWindow::useFreeSize(QSize minimum, QSize initial) {
    setMinimumSize(minimum);
    // Lifts the maximum that useFixedSize() may have set.
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(initial);
}

void AppWindow::useMainWindowSize() {
    const QSize minimum(1280, 800);
    QScreen* display = QWidget::screen() ? QWidget::screen() : QGuiApplication::primaryScreen();
    useMainWindowSize(display ? display->availableGeometry() : QRect(QPoint(0, 0), minimum));
}

void AppWindow::useMainWindowSize(QRect area) {
    // The frame the window system draws around the window (known once it is shown) stays on the
    // screen as well.
    const QSize frame = frameGeometry().size() - size();
    const QSize room = area.size() - frame;
    const QSize minimum = QSize(1280, 800).boundedTo(room);
    setMinimumSize(minimum);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // On a 1366x768 area with no frame, the minimum becomes 1280x768 and the window 1366x768, as
    // 718 is raised to the minimum.
    resize(QSize(room.width(), room.height() - 50).expandedTo(minimum));
    move(area.left() + (area.width() - width() - frame.width()) / 2, area.top());
}

void AppWindow::centreOnScreen() {
    QScreen* display = QWidget::screen() ? QWidget::screen() : QGuiApplication::primaryScreen();
    if (!display) return;
    const QRect area = display->availableGeometry();
    move(area.center() - QPoint(width() / 2, height() / 2));
}

void AppWindow::centreLater(int delayMs) {
    // With the window as context, the timer does nothing once the window is gone.
    QTimer::singleShot(delayMs, this, [this] { centreOnScreen(); });
}
