#include "core/BoundedLoad.h"

#include <utility>
#include <vector>

struct BoundedLoad::Shared {
    EventReloads* reloads = nullptr;
    int out = 0;
    // The edits made while a load was out; `firstEdit` counts those let go before them.
    std::vector<std::function<void()>> edits;
    std::size_t firstEdit = 0;
    unaskedLoads::ListFreshness freshness;
};

struct BoundedLoad::Load::Out {
    std::weak_ptr<Shared> shared;
    // The number of edits made before it went out.
    std::size_t editsBefore = 0;
    bool unasked = false;
    bool ended = false;

    ~Out() { end(false); }

    void end(bool landed) {
        if (std::exchange(ended, true)) return;
        const std::shared_ptr<Shared> s = shared.lock();
        if (!s) return;
        if (landed) {
            // While it is out the edits are never let go, so its first one is still held. A copy: an edit
            // made again may set off new ones.
            const std::vector<std::function<void()>> edits = s->edits;
            for (std::size_t at = editsBefore - s->firstEdit; at < edits.size(); ++at) edits[at]();
            s->freshness.landed();
        } else if (unasked) {
            s->freshness.failedUnasked();
        }
        if (--s->out == 0) {
            s->firstEdit += s->edits.size();
            s->edits.clear();
        }
        s->reloads->loadEnded();
    }
};

void BoundedLoad::Load::landed() {
    if (out_) out_->end(true);
}

void BoundedLoad::Load::failed() {
    if (out_) out_->end(false);
}

BoundedLoad::BoundedLoad(QObject* context, std::function<void()> load, std::shared_ptr<TimeSource> clock)
    : shared_(std::make_shared<Shared>()),
      reloads_(
          context, [this] { return isLoading(); }, std::move(load), std::move(clock)) {
    shared_->reloads = &reloads_;
}

BoundedLoad::~BoundedLoad() = default;

BoundedLoad::Load BoundedLoad::started() {
    Load load;
    load.out_ = std::make_shared<Load::Out>();
    load.out_->shared = shared_;
    load.out_->editsBefore = shared_->firstEdit + shared_->edits.size();
    load.out_->unasked = unaskedLoads::isUnasked();
    ++shared_->out;
    return load;
}

bool BoundedLoad::isLoading() const { return shared_->out > 0; }

void BoundedLoad::edit(const std::function<void()>& change) {
    change();
    if (shared_->out > 0) shared_->edits.push_back(change);
}

const unaskedLoads::ListFreshness& BoundedLoad::freshness() const { return shared_->freshness; }
