#pragma once

#include <QFont>
#include <QListWidget>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "model/Observable.h"
#include "ui/widgets/CustomTextField.h"

class QTimer;

// The field decoration of the drop-downs: white, a blue outline 2 wide while focused, a grey one
// 1 wide otherwise, corners of radius 4.
struct FocusBorder {
    QColor fill = QColor(0xFFFFFFFF);
    QColor focusedColor = QColor(0xFF2173FD);
    qreal focusedWidth = 2;
    QColor enabledColor = QColor(0xFF9B9BAD);
    qreal enabledWidth = 1;
    qreal radius = 4;
};

class QPainter;

namespace commonWidgets {
// One decoration, made at its first use and shared from then on.
const FocusBorder& commonFocusBorder();
// A closed drop-down's face on `widget`: the decorated box, `height` high and centred, with the arrow
// at its right end (while `busy`, a 15 x 15 spinner at turn `spinnerStep` in its place). Gives the
// rectangle left for the text. `focusedColor` replaces the decoration's focused outline colour.
QRect paintDropDownFace(QPainter& p, const QWidget& widget, int height, bool focused, bool busy = false,
                        int spinnerStep = 0, const std::optional<QColor>& focusedColor = std::nullopt);
// A spinner of `size` x `size`, an arc turned by `step` twelfths of a circle.
QPixmap spinnerPixmap(int size, int step);
// How often a shown spinner turns.
inline constexpr int spinnerIntervalMs = 80;
}  // namespace commonWidgets

// How a drop-down looks.
struct DropDownStyle {
    int width = 150;    // of the box the button stands in
    int boxHeight = 0;  // of that box; 0: the button's height
    int buttonHeight = 40;
    int menuMaxHeight = 150;
    int itemHeight = 25;  // 0: as high as the text needs, with 5 above and below
    QFont buttonFont;
    QFont itemFont;
    QString hint;  // shown while nothing is chosen
    QFont hintFont;
    bool multiLineItems = false;  // items show their line breaks
    // A search band above the options, bound to this shared text: an option stays listed while its
    // text, lower-cased, begins with the lower-cased search text.
    Observable<QString>* searchText = nullptr;
    QString searchHint = QStringLiteral("Search");
    QString searchIcon;  // an image in front of the search box; none when empty
    // The search text is emptied as the menu opens: a text left from before filters nothing.
    bool isSearchEmptiedOnOpen = false;
    // With no options the button shows its hint and opens no menu.
    bool isClosedWhenEmpty = false;
    // The outline while focused; none keeps the shared decoration's blue.
    std::optional<QColor> focusBorderColor;
};

namespace commonWidgets {
// The search band above a menu's options: a box bound to the style's search text, with its hint, its
// icon in front and a clear icon at the end that empties the text. `field` receives the box.
QWidget* dropDownSearchBand(QWidget* parent, const DropDownStyle& style, CustomTextField** field);
inline constexpr int dropDownSearchBandHeight = 50;
}  // namespace commonWidgets

// A drop-down button: shows the chosen text (or the hint) with the arrow, and opens a menu of options
// under itself as a pop-up of the main window; a click outside closes it. The options are read each
// time the menu opens; a pick closes the menu and goes to the source.
class DropDownButton : public QWidget {
    Q_OBJECT
public:
    struct Source {
        std::function<QStringList()> options;
        // The text of the current choice; nothing shows the hint.
        std::function<std::optional<QString>()> shown;
        // An option, by its index among `options()`, was picked.
        std::function<void(int index)> pick;
        // While true a spinner stands in place of the arrow.
        std::function<bool()> busy;
    };

    DropDownButton(Source source, DropDownStyle style, QWidget* parent = nullptr);
    ~DropDownButton() override;

    // The name of the open list's pop-up in the window stack.
    static inline const QString menuPopupName = QStringLiteral("dropDown");

    const DropDownStyle& style() const { return style_; }
    // What the closed button shows: the choice, or the hint.
    QString shownText() const;
    bool showsHint() const;
    // Reads the choice again (the selection changed).
    void refresh();

    void openMenu();
    void closeMenu();
    bool isMenuOpen() const { return !menu_.isNull(); }
    QWidget* menu() const { return menu_; }
    QListWidget* list() const { return list_; }
    CustomTextField* searchField() const { return search_; }
    // The options listed now (after the search), top first.
    QStringList listedOptions() const;
    // Picks the listed option at `row`, as a click on it does.
    void pickListed(int row);

    QSize sizeHint() const override;

signals:
    void menuOpened();
    void menuClosed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void fillList();

    Source source_;
    DropDownStyle style_;
    bool busy_ = false;
    int spinnerStep_ = 0;
    QTimer* spinner_ = nullptr;
    std::optional<QString> shown_;
    QStringList options_;
    std::vector<int> listed_;  // option index of each listed row
    QPointer<QWidget> menu_;
    QPointer<QListWidget> list_;
    QPointer<CustomTextField> search_;
};

// A drop-down over a caller's observable selection: the options are records of the selection's type,
// the button follows the selection, and a pick goes to `choose`, which sets the selection as it sees
// fit. The selection must outlive the button. While `busy` says so, a spinner stands in place of the
// arrow.
template <class T>
DropDownButton* pickDropDown(Observable<T>& selection, std::function<std::vector<T>()> options,
                             std::function<QString(const T&)> text, std::function<bool(const T&)> isShown,
                             std::function<void(const T&)> choose, DropDownStyle style,
                             std::function<bool()> busy = {}) {
    auto listed = std::make_shared<std::vector<T>>();
    DropDownButton::Source source;
    source.options = [options = std::move(options), listed, text] {
        *listed = options();
        QStringList texts;
        for (const T& option : *listed) texts << text(option);
        return texts;
    };
    source.shown = [&selection, text, isShown = std::move(isShown)]() -> std::optional<QString> {
        if (!isShown(selection.value())) return std::nullopt;
        return text(selection.value());
    };
    source.pick = [listed, choose = std::move(choose)](int index) {
        if (index < 0 || static_cast<std::size_t>(index) >= listed->size()) return;
        choose((*listed)[static_cast<std::size_t>(index)]);
    };
    source.busy = std::move(busy);
    auto* button = new DropDownButton(std::move(source), std::move(style));
    selection.listen(button, [button](const T&) { button->refresh(); });
    return button;
}

// As pickDropDown, where a pick sets the selection and then calls `onChange`.
template <class T>
DropDownButton* bindDropDown(Observable<T>& selection, std::function<std::vector<T>()> options,
                             std::function<QString(const T&)> text, std::function<bool(const T&)> isShown,
                             std::function<void()> onChange, DropDownStyle style, std::function<bool()> busy = {}) {
    return pickDropDown<T>(
        selection, std::move(options), std::move(text), std::move(isShown),
        [&selection, onChange = std::move(onChange)](const T& picked) {
            selection.set(picked);
            if (onChange) onChange();
        },
        std::move(style), std::move(busy));
}

// Opens `content` as a pop-up of the main window at `anchor`'s bottom left (or above it when there is
// no room below), with a clear barrier that closes it on a click outside. `onClose` runs once,
// whichever way it closes. Without a main window the content becomes a popup window of its own.
void openAnchoredPopup(QWidget* anchor, QWidget* content, const QString& name, std::function<void()> onClose);
// Closes a pop-up opened so.
void closeAnchoredPopup(QWidget* content);
