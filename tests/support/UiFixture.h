#pragma once

#include <QTemporaryDir>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

#include "app/AppWindow.h"
#include "core/AppCore.h"
#include "support/TestSettings.h"
#include "ui/widgets/Fonts.h"
#include "ui/widgets/ToastHost.h"
#include "ui/widgets/WindowStack.h"

// A run of the core with the application window shown at 1280 x 800, toasts without animation.
class UiFixture : public testing::Test {
protected:
    void SetUp() override {
        // As MyApp sets it, and again here so a test that changed it does not leak into the next.
        fonts::setApplicationFont();
        core = std::make_unique<AppCore>(runSettings());
        window = std::make_unique<AppWindow>();
        window->resize(1280, 800);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->toasts().setAnimationsEnabled(false);
    }

    void TearDown() override {
        window.reset();
        core.reset();
    }

    // The settings the core is made with; a fixture that shortens a delay overrides it.
    virtual Settings runSettings() { return testSettings(dir); }

    WindowStack& stack() { return window->windowStack(); }
    ToastHost& toasts() { return window->toasts(); }
    MainState& state() { return core->state(); }

    QTemporaryDir dir;
    std::unique_ptr<AppCore> core;
    std::unique_ptr<AppWindow> window;
};
