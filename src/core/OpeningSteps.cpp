#include "core/OpeningSteps.h"

#include <memory>

#include "core/TimeSource.h"

namespace openingSteps {

namespace {

int scheduled = 0;

// One scheduled step's place in the count, given up once: when the step runs, or when its context
// goes and it never will.
struct Counted {
    bool counting = true;
    QMetaObject::Connection contextGone;
    void drop() {
        if (!counting) return;
        counting = false;
        --scheduled;
        QObject::disconnect(contextGone);
    }
};

}  // namespace

void schedule(TimeSource& clock, int ms, QObject* context, std::function<void()> step) {
    ++scheduled;
    auto counted = std::make_shared<Counted>();
    if (context) counted->contextGone = QObject::connect(context, &QObject::destroyed, [counted] { counted->drop(); });
    clock.singleShot(ms, context, [counted, step = std::move(step)] {
        counted->drop();
        step();
    });
}

int pending() { return scheduled; }

}  // namespace openingSteps
