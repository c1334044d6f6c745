#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "core/Toasts.h"
#include "model/Observable.h"

// The filter boxes and choices of a list screen. A new list is asked with what they hold then (take);
// once its rows are on screen, that is the query of the rows shown. When a later list fails, the rows
// shown stay, and show() puts the boxes back to their query: a box never names a query whose rows are
// not the ones on screen.
class FilterBoxes {
public:
    // What the boxes held at one moment.
    class Held {
    public:
        bool empty() const { return puts_.empty(); }

    private:
        friend class FilterBoxes;
        std::vector<std::function<void()>> puts_;
    };

    template <class... T>
    void add(Observable<T>&... boxes) {
        (addOne(boxes), ...);
    }
    // A text the screen reaches only through what its view hands over (a user type-ahead's text), none
    // while there is no view. Put back after the choices.
    void addText(std::function<Observable<QString>*()> box) { texts_.push_back(std::move(box)); }

    Held take() const {
        Held held;
        for (const auto& take : takes_) held.puts_.push_back(take());
        for (const auto& text : texts_) {
            const Observable<QString>* box = text();
            if (!box) continue;
            held.puts_.push_back([text, value = (*box)()] {
                if (Observable<QString>* now = text()) now->set(value);
            });
        }
        return held;
    }
    void show(const Held& held) const {
        for (const auto& put : held.puts_) put();
    }

private:
    template <class T>
    void addOne(Observable<T>& box) {
        takes_.push_back([&box]() -> std::function<void()> { return [&box, value = box()] { box.set(value); }; });
    }

    std::vector<std::function<std::function<void()>()>> takes_;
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
