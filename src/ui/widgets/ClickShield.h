#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

// Once a pop-up has closed under the trader's click, the rest of that click reaches nothing: the
// release of the press that closed it, and the second click of a double click near the same place,
// would otherwise land on whatever lay under the pop-up (a grid row, a button). A pop-up that closes
// by itself (a notice, a finished download) or at a key ends no click: a drag under way keeps its
// moves and its release. A window the program opened by itself (an alert an event brought) takes no
// press that began within unaskedQuietMs of its showing: the trader aimed it at what lay there a moment
// before. A filter on the whole application.
class ClickShield : public QObject {
    Q_OBJECT
public:
    explicit ClickShield(QObject* parent = nullptr);
    ~ClickShield() override;

    // A pop-up closed: when the trader's press or release being handled closed it, the click ends here.
    void arm();
    // A pop-up the program opened by itself shows on `layer` now.
    void guard(QWidget* layer);
    static constexpr qint64 unaskedQuietMs = 300;

    // Milliseconds of a monotonic clock; tests set one they move.
    using Clock = std::function<qint64()>;
    void setClock(Clock clock) { clock_ = std::move(clock); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Click {
        QPointF at;  // global
        quint64 time = 0;
        bool pressed = false;  // a press whose release has not come yet
    };

    // A press or release of the trader's is being handled: set as it passes, cleared by the next
    // input of another kind or once the event loop turns.
    void clickPassing();

    // The last press or release that went through.
    std::optional<Click> last_;
    // The click a closing ended: presses of the same double click are swallowed.
    std::optional<Click> armed_;
    struct Guarded {
        QPointer<QWidget> layer;
        qint64 shownAt = 0;
    };
    qint64 now() const;
    // A press on `target` lands on a pop-up the program showed too short a time ago.
    bool tooSoon(QObject* target);

    std::vector<Guarded> guarded_;
    // A press was swallowed (or closed a pop-up): its moves and release go with it.
    bool swallowRelease_ = false;
    bool inClick_ = false;
    bool clearQueued_ = false;
    Clock clock_;
};
