#pragma once

#include <QWidget>
#include <memory>

#include "core/UserDatabase.h"
#include "support/SessionTest.h"
#include "support/Wait.h"
#include "ui/userdetails/StandAloneWindow.h"
#include "ui/widgets/WindowStack.h"

// The signed-in admin's session with a window stack over a host of the screen size the windows are
// measured against, and the stand-alone openers installed.
class StandAloneSession : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        signIn("admin1");
        initUserDatabase(*core, 1);
        core->state().isSocketConnect = true;
        host = std::make_unique<QWidget>();
        host->resize(1366, 768);
        stack = std::make_unique<WindowStack>(host.get());
        host->show();
        standAloneWindow::installOpeners();
    }
    void TearDown() override {
        stack->closeAll();
        flushEvents();
        stack.reset();
        host.reset();
        SessionTest::TearDown();
    }

    // The window on top of the stack, found by its view's type.
    template <class V>
    V* top() {
        QWidget* frame = stack->topMost();
        return frame ? frame->findChild<V*>() : nullptr;
    }

    std::unique_ptr<QWidget> host;
    std::unique_ptr<WindowStack> stack;
};
