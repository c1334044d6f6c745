#include "core/TimeSource.h"

#include <QTimer>
#include <ctime>

namespace {

class SystemTimeSource : public TimeSource {
public:
    DateTime now() const override {
#ifdef CLOCK_REALTIME_COARSE
        // Every quote asks for the time; the coarse clock costs a fraction of the precise one, and its
        // few milliseconds of resolution are plenty for tick times and whole-second checks.
        timespec ts{};
        if (clock_gettime(CLOCK_REALTIME_COARSE, &ts) == 0)
            return DateTime::fromEpochMicros(std::int64_t(ts.tv_sec) * 1'000'000 + ts.tv_nsec / 1000, false);
#endif
        return DateTime::now();
    }
    void singleShot(int ms, QObject* context, std::function<void()> action) override {
        QTimer::singleShot(ms, context, std::move(action));
    }
};

}  // namespace

std::shared_ptr<TimeSource> TimeSource::system() {
    static const std::shared_ptr<TimeSource> clock = std::make_shared<SystemTimeSource>();
    return clock;
}
