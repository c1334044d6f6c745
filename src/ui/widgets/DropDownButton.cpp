/*
 * Paints a drop-down button, builds its option menu and places that menu as a pop-up over the main
 * window or as a window of its own. openMenu() takes a snapshot of the source's options,
 * fillList() filters it by the search text and sizes the menu, and only then is the pop-up placed,
 * since placement reads the menu's height. Rows map back to options through listed_, so a pick
 * made in a filtered list still reports the index the source knows. The closing callback resets
 * the menu pointers, and refresh() re-reads the shown text and the busy state.
 */
#include "ui/widgets/DropDownButton.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/AppColors.h"
#include "core/TextStyles.h"
#include "ui/widgets/Assets.h"
#include "ui/widgets/CustomTextField.h"
#include "ui/widgets/WindowStack.h"

namespace commonWidgets {

const FocusBorder& commonFocusBorder() {
    static const FocusBorder border;
    return border;
}

QRect paintDropDownFace(QPainter& p, const QWidget& widget, int height, bool focused, bool busy, int spinnerStep,
                        const std::optional<QColor>& focusedColor) {
    constexpr int arrowSize = 20;
    constexpr int textInset = 8;
    p.setRenderHint(QPainter::Antialiasing);
    const FocusBorder& border = commonFocusBorder();
    const qreal line = focused ? border.focusedWidth : border.enabledWidth;
    // The pen is centred on its path, so the face is inset by half the line; otherwise the outer
    // half of the outline would fall outside the widget. For a 150 x 48 widget with a height of 40
    // and a line of 1, the face starts at y 4.5 and is 39 high, the arrow starts at x 126, and the
    // text gets x 8 with a width of 116.
    const QRectF face = QRectF(0, (widget.height() - height) / 2.0, widget.width(), height)
                            .adjusted(line / 2, line / 2, -line / 2, -line / 2);
    p.setPen(QPen(focused ? focusedColor.value_or(border.focusedColor) : border.enabledColor, line));
    p.setBrush(border.fill);
    p.drawRoundedRect(face, border.radius, border.radius);

    const QRect arrow(widget.width() - arrowSize - 4, static_cast<int>(face.center().y()) - arrowSize / 2, arrowSize,
                      arrowSize);
    if (busy) {
        constexpr int spinnerSize = 15;
        const QRect spinner(arrow.center().x() - spinnerSize / 2, arrow.center().y() - spinnerSize / 2, spinnerSize,
                            spinnerSize);
        p.drawPixmap(spinner, spinnerPixmap(spinnerSize, spinnerStep));
    } else {
        p.drawPixmap(arrow, assets::pixmap(assets::arrowDown, arrowSize));
    }
    return QRect(textInset, static_cast<int>(face.top()), arrow.left() - textInset - 2,
                 static_cast<int>(face.height()));
}

// Step 0 starts the arc at twelve o'clock and each step moves the start 30 degrees clockwise, so
// step 3 starts at three o'clock. The remainder by 12 lets the caller keep counting up without a
// reset.
QPixmap spinnerPixmap(int size, int step) {
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    // The pixmap is sized in device pixels while the painter works in logical ones: at a ratio of
    // 2 a size of 15 gives 30 x 30 pixels, and the ring is still laid out in 15.
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal line = 2;
    const QRectF ring(line / 2, line / 2, size - line, size - line);
    p.setPen(QPen(QColor(0xFF2173FD), line, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arcs in sixteenths of a degree, counter-clockwise; the arc turns clockwise.
    p.drawArc(ring, (90 - (step % 12) * 30) * 16, -270 * 16);
    return pixmap;
}

// The style must carry a search text that outlives the band, because the clear button calls set()
// on that pointer. The vertical margins are what the box leaves of the band: (50 - 30) / 2 = 10
// above and below.
QWidget* dropDownSearchBand(QWidget* parent, const DropDownStyle& style, CustomTextField** field) {
    constexpr int searchBoxHeight = 30;
    constexpr int iconSize = 15;
    auto* band = new QWidget(parent);
    band->setFixedHeight(dropDownSearchBandHeight);
    auto* row = new QVBoxLayout(band);
    row->setContentsMargins(6, (dropDownSearchBandHeight - searchBoxHeight) / 2, 6,
                            (dropDownSearchBandHeight - searchBoxHeight) / 2);
    auto* clear = new QToolButton;
    clear->setObjectName(QStringLiteral("searchClearButton"));
    clear->setAutoRaise(true);
    clear->setFixedSize(iconSize, iconSize);
    clear->setIconSize(QSize(iconSize, iconSize));
    clear->setIcon(assets::pixmap(assets::add, iconSize));
    clear->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; padding: 0; }"));
    Observable<QString>* searchText = style.searchText;
    QObject::connect(clear, &QToolButton::clicked, clear, [searchText] { searchText->set(QString()); });
    CustomTextField::Options options;
    options.isShowPrefix = !style.searchIcon.isEmpty();
    if (!style.searchIcon.isEmpty()) {
        auto* icon = new QLabel;
        icon->setObjectName(QStringLiteral("searchIcon"));
        icon->setFixedSize(iconSize, iconSize);
        icon->setPixmap(assets::pixmap(style.searchIcon, iconSize));
        options.prefixIcon = icon;
    }
    options.suffixIcon = clear;
    options.fontStyle = TextStyle{poppinsMedium(10), AppColors().mainText};
    auto* box = new CustomTextField(searchText, true, false, CustomTextField::KeyboardType::text,
                                    CustomTextField::InputAction::done, 64, style.searchHint, options, band);
    box->setFixedHeight(searchBoxHeight);
    row->addWidget(box);
    if (field) *field = box;
    return band;
}

}  // namespace commonWidgets

namespace {

constexpr int searchBandHeight = commonWidgets::dropDownSearchBandHeight;

}  // namespace

// The content must have its final size before this call, as its height decides whether it goes
// below or above the anchor.
void openAnchoredPopup(QWidget* anchor, QWidget* content, const QString& name, std::function<void()> onClose) {
    WindowStack* stack = WindowStack::current();
    QWidget* host = stack ? stack->host() : nullptr;
    // An anchor in another top-level window, such as a dialog, cannot be mapped into the host, so
    // it takes the separate popup window further down.
    if (host && anchor->window() == host) {
        PopupOptions options;
        options.name = name;
        options.dismissOnOutsideClick = true;
        options.barrierColor = QColor(Qt::transparent);
        options.onClose = std::move(onClose);
        stack->open(content, std::move(options));
        QPoint at = anchor->mapTo(host, QPoint(0, anchor->height()));
        // With a host 600 high, an anchor at y 500 that is 40 high and content of 150, the bottom
        // would be 690, so the content moves up to y 350. If it would start above the host's top
        // edge, it stays below the anchor.
        if (at.y() + content->height() > host->height()) {
            const QPoint above = anchor->mapTo(host, QPoint(0, 0)) - QPoint(0, content->height());
            if (above.y() >= 0) at = above;
        }
        content->move(at);
        content->show();
        content->raise();
        return;
    }
    content->setParent(nullptr);
    content->setWindowFlags(Qt::Popup);
    // Closing the window now also destroys it, and the destroyed signal below is what runs
    // onClose. Without this attribute a close would only hide the widget and the callback would
    // not run.
    content->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(content, &QObject::destroyed, [onClose = std::move(onClose)] {
        if (onClose) onClose();
    });
    content->move(anchor->mapToGlobal(QPoint(0, anchor->height())));
    content->show();
}

void closeAnchoredPopup(QWidget* content) {
    if (!content) return;
    WindowStack* stack = WindowStack::current();
    // When the stack does not report the content as closed, the widget is closed directly, which
    // covers the popup windows opened without a host.
    if (stack && stack->close(content)) return;
    content->close();
}

DropDownButton::DropDownButton(Source source, DropDownStyle style, QWidget* parent)
    : QWidget(parent), source_(std::move(source)), style_(std::move(style)) {
    setObjectName(QStringLiteral("dropDownButton"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(style_.width, std::max(style_.boxHeight, style_.buttonHeight));
    spinner_ = new QTimer(this);
    spinner_->setInterval(commonWidgets::spinnerIntervalMs);
    connect(spinner_, &QTimer::timeout, this, [this] {
        ++spinnerStep_;
        update();
    });
    // refresh() starts or stops spinner_, so the timer has to exist by now.
    refresh();
}

// The menu is not created as a child of the button, and its search listener and callbacks capture
// the button, so it must not stay open after the button is gone.
DropDownButton::~DropDownButton() { closeMenu(); }

QString DropDownButton::shownText() const { return shown_.value_or(style_.hint); }

bool DropDownButton::showsHint() const { return !shown_.has_value(); }

// A source without `shown` gives the hint, and one without `busy` counts as idle. The timer is
// started only when inactive, because starting it again would restart its interval at each
// refresh.
void DropDownButton::refresh() {
    shown_ = source_.shown ? source_.shown() : std::nullopt;
    busy_ = source_.busy && source_.busy();
    if (busy_ && !spinner_->isActive()) spinner_->start();
    if (!busy_) spinner_->stop();
    update();
}

QSize DropDownButton::sizeHint() const { return {style_.width, std::max(style_.boxHeight, style_.buttonHeight)}; }

void DropDownButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Opening the menu moves the keyboard focus into it, so an open menu counts as focused to keep
    // the outline highlighted.
    const QRect textRect = commonWidgets::paintDropDownFace(p, *this, style_.buttonHeight, hasFocus() || isMenuOpen(),
                                                            busy_, spinnerStep_, style_.focusBorderColor);
    const QFont font = showsHint() ? style_.hintFont : style_.buttonFont;
    p.setFont(font);
    p.setPen(showsHint() ? AppColors().hintGrey : AppColors().mainText);
    QString text = shownText();
    // A two-line option (a period with its dates) keeps its lines where the list shows them so; each
    // line is cut with an ellipsis when it does not fit.
    if (style_.multiLineItems && text.contains(QLatin1Char('\n'))) {
        QStringList lines = text.split(QLatin1Char('\n'));
        for (QString& line : lines) line = QFontMetrics(font).elidedText(line.trimmed(), Qt::ElideRight, textRect.width());
        p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, lines.join(QLatin1Char('\n')));
        return;
    }
    // Elsewhere a two-line option shows on one line, cut with an ellipsis.
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               QFontMetrics(font).elidedText(text, Qt::ElideRight, textRect.width()));
}

void DropDownButton::mousePressEvent(QMouseEvent* event) {
    QWidget::mousePressEvent(event);
    setFocus(Qt::MouseFocusReason);
    openMenu();
}

// The opening keys stop here; the base class would ignore them and let them travel on to the
// parent widget.
void DropDownButton::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Down:
            openMenu();
            return;
        default:
            QWidget::keyPressEvent(event);
    }
}

void DropDownButton::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update();
}

void DropDownButton::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

void DropDownButton::openMenu() {
    if (menu_) return;
    // This snapshot is what the indices in listed_ refer to while the menu is open. Searching
    // filters it without asking the source again.
    options_ = source_.options ? source_.options() : QStringList();
    if (options_.isEmpty() && style_.isClosedWhenEmpty) return;

    auto* menu = new QFrame;
    menu->setObjectName(QStringLiteral("dropDownMenu"));
    menu->setStyleSheet(
        QStringLiteral("#dropDownMenu { background: white; border: 1px solid #9B9BAD; border-radius: 4px; }"));
    auto* column = new QVBoxLayout(menu);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);

    if (style_.searchText) {
        // Emptied before this menu listens to the text, so the change does not call back into a
        // half-built menu.
        if (style_.isSearchEmptiedOnOpen) style_.searchText->set(QString());
        CustomTextField* field = nullptr;
        column->addWidget(commonWidgets::dropDownSearchBand(menu, style_, &field));
        search_ = field;
        style_.searchText->listen(menu, [this](const QString&) { fillList(); });
    }

    list_ = new QListWidget(menu);
    list_->setObjectName(QStringLiteral("dropDownList"));
    list_->setFrameShape(QFrame::NoFrame);
    list_->setFont(style_.itemFont);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setTextElideMode(Qt::ElideRight);
    list_->setWordWrap(style_.multiLineItems);
    list_->setStyleSheet(QStringLiteral("QListWidget { background: white; color: %1; }"
                                        // Without a background of its own the view's style draws
                                        // the entry and drops the padding.
                                        "QListWidget::item { background: white; padding-left: 6px; }"
                                        "QListWidget::item:selected { background: palette(highlight);"
                                        " color: palette(highlighted-text); }"
                                        "QListWidget::item:hover { background: #EDF1FD; }")
                             .arg(AppColors().mainText.name()));
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { pickListed(list_->row(item)); });
    connect(list_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { pickListed(list_->row(item)); });
    column->addWidget(list_);

    // fillList() returns at once while menu_ is null, and openAnchoredPopup() needs the height
    // that fillList() sets, so these steps keep this order.
    menu_ = menu;
    fillList();
    // The guarded pointer lets the closing callback find out that the button no longer exists.
    QPointer<DropDownButton> self(this);
    openAnchoredPopup(this, menu, menuPopupName, [self] {
        if (!self) return;
        // The guarded pointers empty themselves only when the widgets are deleted. Clearing them
        // here makes isMenuOpen() false as soon as the close is reported, and lets the next
        // openMenu() build a new menu.
        self->menu_ = nullptr;
        self->list_ = nullptr;
        self->search_ = nullptr;
        self->update();
        emit self->menuClosed();
    });
    if (search_) {
        search_->setFocus();
    } else {
        list_->setFocus();
    }
    update();
    emit menuOpened();
}

void DropDownButton::closeMenu() {
    if (menu_) closeAnchoredPopup(menu_);
}

// Runs at opening and again on each change of the search text, rebuilding the rows from the
// snapshot and resizing the menu to fit them.
void DropDownButton::fillList() {
    if (!list_ || !menu_) return;
    list_->clear();
    listed_.clear();
    const QString needle = style_.searchText ? style_.searchText->value().toLower() : QString();
    const QFontMetrics metrics(style_.itemFont);
    int listHeight = 0;
    for (int i = 0; i < options_.size(); ++i) {
        if (!needle.isEmpty() && !options_[i].toLower().startsWith(needle)) continue;
        // For the options "Apple", "Banana" and "Apricot" and the search "ap", listed_ becomes {0,
        // 2}: row 1 on screen is option 2 of the source. An empty search lists everything.
        listed_.push_back(i);
        auto* item = new QListWidgetItem(options_[i], list_);
        const int lines = style_.multiLineItems ? static_cast<int>(options_[i].count(QLatin1Char('\n'))) + 1 : 1;
        // A fixed item height is a minimum: with 25 and a line spacing of 15, a two-line entry
        // gets 30 and a one-line entry 25.
        const int height = style_.itemHeight > 0 ? std::max(style_.itemHeight, lines * metrics.lineSpacing())
                                                 : lines * metrics.lineSpacing() + 10;
        item->setSizeHint(QSize(width() - 4, height));
        listHeight += height;
    }
    const int band = style_.searchText ? searchBandHeight : 0;
    // The list is as high as its entries, within the menu's height: left to the layout, a short list
    // keeps the height of a scroll area and squeezes the search band under itself.
    menu_->ensurePolished();
    const QMargins frame = menu_->contentsMargins() + menu_->layout()->contentsMargins();
    const int chrome = frame.top() + frame.bottom();
    // With a limit of 250, a band of 50 and margins of 4 in total, ten rows of 25 are cut to 196
    // and scroll, while two rows take 50 and the menu shrinks to 104. The inner maximum keeps the
    // upper bound from going below 0, which std::clamp requires.
    const int shownList = std::clamp(listHeight, 0, std::max(style_.menuMaxHeight - band - chrome, 0));
    list_->setFixedHeight(shownList);
    menu_->setFixedSize(width(), band + shownList + chrome);
}

QStringList DropDownButton::listedOptions() const {
    QStringList listed;
    for (int index : listed_) listed << options_.value(index);
    return listed;
}

// Rows outside the current listing are ignored, including the -1 that QListWidget gives for an
// item it does not hold.
void DropDownButton::pickListed(int row) {
    if (row < 0 || static_cast<std::size_t>(row) >= listed_.size()) return;
    const int index = listed_[row];
    // The menu closes before the source is told, so the pick handler runs without this menu on
    // screen. The handler must leave the button alive, since refresh() follows; that call picks up
    // the new choice even when nothing else notifies the button.
    closeMenu();
    if (source_.pick) source_.pick(index);
    refresh();
}
