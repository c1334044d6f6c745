#pragma once

#include <QObject>
#include <functional>

#include "core/BoundedLoad.h"

class AppCore;
namespace myUserListModelClass {
struct UserData;
}

// The signed-in user's own profile as its loads and the event channel make it: a load replaces it whole,
// a balances event edits it in place and is made again on the profile of a load that was out when it
// came, so an older reply never puts back the balances the event changed.
class OwnProfileLoads : public QObject {
    Q_OBJECT
public:
    // The run's holder (`MainState::ownProfileLoads`), created at first use.
    static OwnProfileLoads& of(AppCore& core);

    explicit OwnProfileLoads(AppCore& core, QObject* parent = nullptr);

    // Loads it now.
    void load();
    // Loads it again for the program (a gap in the event channel, an unknown outcome), within its bound.
    void ask() { bound_.ask(); }
    // An event's change of the own profile, when there is one; what shows it is drawn again.
    void edit(const std::function<void(myUserListModelClass::UserData&)>& change);

    BoundedLoad& bound() { return bound_; }

signals:
    // A load brought the profile (the events since it went out made again on it).
    void landed();

private:
    void redraw();

    AppCore& core_;
    BoundedLoad bound_{this, [this] { load(); }};
};
