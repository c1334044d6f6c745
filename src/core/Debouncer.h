#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

// Runs the latest action once the delay has passed without another run.
class Debouncer : public QObject {
    Q_OBJECT
public:
    explicit Debouncer(int delayMs, QObject* parent = nullptr);

    void run(std::function<void()> action);
    void cancel();
    bool isPending() const { return timer_.isActive(); }
    int delayMs() const { return timer_.interval(); }

private:
    QTimer timer_;
    std::function<void()> action_;
};
