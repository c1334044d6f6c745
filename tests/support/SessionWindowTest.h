#pragma once

#include <QSize>

#include <memory>

#include "app/AppWindow.h"
#include "support/FakeTimeSource.h"
#include "support/SessionTest.h"
#include "ui/widgets/ToastHost.h"
#include "ui/widgets/WindowStack.h"
#include "core/Toasts.h"

// A session's tests over the application window, shown, its toasts without animation and told to
// the test's recorder, with a clock the test moves.
class SessionWindowTest : public SessionTest {
public:
    void SetUp() override {
        SessionTest::SetUp();
        clock = std::make_shared<FakeTimeSource>(DateTime::now());
        window = std::make_unique<AppWindow>();
        window->resize(windowSize());
        window->show();
        window->toasts().setAnimationsEnabled(false);
        utilities::setToastSink(&toasts);
    }
    void TearDown() override {
        window.reset();
        SessionTest::TearDown();
    }

    WindowStack& stack() { return window->windowStack(); }

protected:
    virtual QSize windowSize() const { return {1280, 800}; }

    std::shared_ptr<FakeTimeSource> clock;
    std::unique_ptr<AppWindow> window;
};
