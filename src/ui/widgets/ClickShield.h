#pragma once

#include <QObject>
#include <QPointF>
#include <optional>

// Once a pop-up has closed, the rest of the click that closed it reaches nothing: the release of the
// press that closed it, and the second click of a double click near the same place, would otherwise
// land on whatever lay under the pop-up (a grid row, a button). A filter on the whole application.
class ClickShield : public QObject {
    Q_OBJECT
public:
    explicit ClickShield(QObject* parent = nullptr);
    ~ClickShield() override;

    // A pop-up closed: the click under way, if any, ends here.
    void arm();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Click {
        QPointF at;  // global
        quint64 time = 0;
        bool pressed = false;  // a press whose release has not come yet
    };

    // The last press or release that went through.
    std::optional<Click> last_;
    // The click a closing ended: presses of the same double click are swallowed.
    std::optional<Click> armed_;
    // A press was swallowed (or closed a pop-up): its moves and release go with it.
    bool swallowRelease_ = false;
};
