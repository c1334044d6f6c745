#pragma once

#include <QString>
#include <algorithm>
#include <cstddef>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "core/Toasts.h"
#include "model/Observable.h"

// The filter boxes and choices of a list screen. A new list is asked with what they hold then (take);
// once its rows are on screen, that is the query of the rows shown. When a later list fails, the rows
// shown stay, and show() puts back to their query each box still holding what that list was asked
// with: a box never names a query whose rows are not the ones on screen, and what the trader changed
// while the list was on its way stays.
class FilterBoxes {
public:
    // What the boxes held at one moment.
    class Held {
    public:
        bool empty() const { return boxes_.empty(); }

    private:
        friend class FilterBoxes;
        struct Box {
            std::function<void()> put;
            std::function<bool()> holdsIt;
        };
        std::vector<Box> boxes_;
    };

    template <class... T>
    void add(Observable<T>&... boxes) {
        (addOne(boxes), ...);
    }
    // A text the screen reaches only through what its view hands over (a user type-ahead's text); while
    // there is no view it holds the empty text a new one starts with. Put back after the choices.
    void addText(std::function<Observable<QString>*()> box) { texts_.push_back(std::move(box)); }

    Held take() const {
        Held held;
        for (const auto& take : takes_) held.boxes_.push_back(take());
        for (const auto& text : texts_) {
            const auto now = [text] {
                const Observable<QString>* box = text();
                return box ? (*box)() : QString();
            };
            held.boxes_.push_back({[text, value = now()] {
                                       if (Observable<QString>* box = text()) box->set(value);
                                   },
                                   [now, value = now()] { return now() == value; }});
        }
        return held;
    }
    // A list asked with `asked` failed: each box still holding what it held then shows `shown` again.
    void show(const Held& shown, const Held& asked) const {
        const std::size_t boxes = std::min(shown.boxes_.size(), asked.boxes_.size());
        for (std::size_t i = 0; i < boxes; ++i)
            if (asked.boxes_[i].holdsIt()) shown.boxes_[i].put();
    }

private:
    template <class T>
    void addOne(Observable<T>& box) {
        takes_.push_back([&box]() -> Held::Box {
            return {[&box, value = box()] { box.set(value); }, [&box, value = box()] { return box() == value; }};
        });
    }

    std::vector<std::function<Held::Box()>> takes_;
    std::vector<std::function<Observable<QString>*()>> texts_;
};

namespace listLoads {

// What a failed list load says when the server gave no words of its own.
inline const QString failedMessage = QStringLiteral("Something Went Wrong.");

// A list load failed: told once, in the server's own words when its refusal had some.
inline void sayFailed(const QString& message = {}) {
    utilities::showErrorToast(message.isEmpty() ? failedMessage : message);
}

// The words of a reply in the server's envelope that refused a list (a statusCode other than 200):
// its "message", else its meta's. Empty when no reply came, when it is not the envelope, or when the
// refusal came without words.
template <class Reply>
QString refusalText(const std::optional<Reply>& reply) {
    if (!reply || !reply->statusCode || reply->isSuccess()) return {};
    const auto words = [](const std::optional<QString>& text) {
        return text && !text->trimmed().isEmpty() ? *text : QString();
    };
    if constexpr (requires { reply->message; }) {
        if (QString message = words(reply->message); !message.isEmpty()) return message;
    }
    if constexpr (requires { reply->meta->message; }) {
        if (reply->meta) return words(reply->meta->message);
    }
    return {};
}

// A list load whose reply (or none) did not bring its rows.
template <class Reply>
void sayFailed(const std::optional<Reply>& reply) {
    sayFailed(refusalText(reply));
}

}  // namespace listLoads
