/*
 * Watches mouse input for the whole application and swallows what is left of a click that closed a
 * pop-up, as well as presses on a pop-up that has only just appeared by itself. eventFilter
 * records each press or release it lets through; if a pop-up closes while that event is being
 * handled, arm() turns the record into the click to suppress. guard() starts the quiet time of a
 * layer, which tooSoon checks on later presses.
 */
#include "ui/widgets/ClickShield.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>
#include <algorithm>
#include <chrono>

// The application object has to exist already; without it no filter is installed, and nothing
// installs one later.
ClickShield::ClickShield(QObject* parent) : QObject(parent) {
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
}

ClickShield::~ClickShield() {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

// Does nothing unless a press or release is being handled. After a closing release just the second
// press of a double click is left to catch.
void ClickShield::arm() {
    if (!last_ || !inClick_) return;
    armed_ = last_;
    // Closed by a press: its release belongs to the same click.
    if (last_->pressed) swallowRelease_ = true;
}

void ClickShield::guard(QWidget* layer) { guarded_.push_back({layer, now()}); }

// A steady clock, so setting the system time neither stretches nor cuts the quiet time.
qint64 ClickShield::now() const {
    if (clock_) return clock_();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool ClickShield::tooSoon(QObject* target) {
    const qint64 at = now();
    // Drops layers that are destroyed or past their quiet time, so the list does not grow. For a
    // layer shown at 1000 ms, a press at 1299 is refused and one at 1300 goes through.
    std::erase_if(guarded_, [at](const Guarded& g) { return !g.layer || at - g.shownAt >= unaskedQuietMs; });
    if (guarded_.empty() || !target->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(target);
    return std::any_of(guarded_.begin(), guarded_.end(),
                       [widget](const Guarded& g) { return g.layer == widget || g.layer->isAncestorOf(widget); });
}

void ClickShield::clickPassing() {
    inClick_ = true;
    // Several events may pass before the loop turns; one queued reset serves them all.
    if (clearQueued_) return;
    clearQueued_ = true;
    // Whatever closes after the loop turned was not this click's doing.
    QMetaObject::invokeMethod(
        this,
        [this] {
            clearQueued_ = false;
            inClick_ = false;
        },
        Qt::QueuedConnection);
}

bool ClickShield::eventFilter(QObject* watched, QEvent* event) {
    // Only the trader's own input; events the program sends itself pass.
    if (!event->spontaneous()) return QObject::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (tooSoon(watched)) {
                swallowRelease_ = true;
                return true;
            }
            if (armed_) {
                const QStyleHints* hints = QGuiApplication::styleHints();
                // The first comparison keeps the unsigned subtraction from wrapping. With a 400 ms
                // interval and a closing press at 1000, a nearby press at 1250 is swallowed; one
                // at 1500 disarms the shield and counts as a new click.
                const bool sameDoubleClick =
                    mouse->timestamp() >= armed_->time &&
                    mouse->timestamp() - armed_->time <= static_cast<quint64>(hints->mouseDoubleClickInterval()) &&
                    (mouse->globalPosition() - armed_->at).manhattanLength() <= hints->mouseDoubleClickDistance();
                if (sameDoubleClick) {
                    swallowRelease_ = true;
                    return true;
                }
                armed_.reset();
            }
            // A new click of its own.
            swallowRelease_ = false;
            last_ = Click{mouse->globalPosition(), mouse->timestamp(), true};
            clickPassing();
            break;
        }
        case QEvent::MouseButtonRelease: {
            if (swallowRelease_) {
                swallowRelease_ = false;
                return true;
            }
            const auto* mouse = static_cast<QMouseEvent*>(event);
            last_ = Click{mouse->globalPosition(), mouse->timestamp(), false};
            clickPassing();
            break;
        }
        case QEvent::MouseMove:
            inClick_ = false;
            // Moves with a button held belong to the swallowed press; plain hovering still passes.
            if (swallowRelease_ && static_cast<QMouseEvent*>(event)->buttons() != Qt::NoButton) return true;
            break;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
            inClick_ = false;
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}
