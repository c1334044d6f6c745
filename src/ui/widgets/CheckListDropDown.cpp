/*
 * Draws a closed drop-down button and, while open, a list of tick boxes that mirrors what the
 * source reports. The source owns the state: a tap asks it to toggle, then refresh() reads
 * everything again and redraws. fillList makes the rows anew, updateRows changes them in place,
 * and both end in fitMenu, which sizes the menu. One timer turns the spinners of the button and
 * the rows.
 */
#include "ui/widgets/CheckListDropDown.h"

#include <QFontMetrics>
#include <QFrame>
#include <QListWidget>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "core/AppColors.h"
#include "ui/widgets/Assets.h"

namespace {
constexpr int boxSize = 15;
}

CheckListDropDown::CheckListDropDown(Source source, DropDownStyle style, QWidget* parent)
    : QWidget(parent), source_(std::move(source)), style_(std::move(style)) {
    setObjectName(QStringLiteral("checkListDropDown"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(style_.width, std::max(style_.boxHeight, style_.buttonHeight));
    spinner_ = new QTimer(this);
    spinner_->setInterval(commonWidgets::spinnerIntervalMs);
    // One step counter serves the button and the rows, so their spinners turn together. A tick
    // rereads the rows but does not stop the timer; that is left to refresh(), so it has to be
    // called when a change ends.
    connect(spinner_, &QTimer::timeout, this, [this] {
        ++spinnerStep_;
        update();
        if (isMenuOpen()) updateRows();
    });
    // Calls the source's closedText and busy at once, so these must be usable by the time the
    // widget is constructed. It also touches spinner_, which therefore has to exist first.
    refresh();
}

// The menu is created without this widget as its parent and its handlers point back here, so it is
// closed before this object goes.
CheckListDropDown::~CheckListDropDown() { closeMenu(); }

QSize CheckListDropDown::sizeHint() const { return {style_.width, std::max(style_.boxHeight, style_.buttonHeight)}; }

void CheckListDropDown::refresh() {
    shown_ = source_.closedText ? source_.closedText() : QString();
    busy_ = source_.busy && source_.busy();
    update();
    if (isMenuOpen()) updateRows();
    // Taken after updateRows so that it sees fresh rows. items_ keeps its last content once the
    // menu closes, which is why a busy row counts only while the menu is open.
    const bool rowBusy = std::any_of(items_.begin(), items_.end(), [](const Item& i) { return i.busy; });
    // A running timer is not started again: QTimer::start would begin its interval anew, and
    // frequent refreshes could hold the next step back.
    if ((busy_ || (isMenuOpen() && rowBusy)) && !spinner_->isActive()) spinner_->start();
    if (!busy_ && !(isMenuOpen() && rowBusy)) spinner_->stop();
}

void CheckListDropDown::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect textRect = commonWidgets::paintDropDownFace(p, *this, style_.buttonHeight, hasFocus() || isMenuOpen(),
                                                            busy_, spinnerStep_, style_.focusBorderColor);
    const bool hint = shown_.isEmpty();
    const QFont font = hint ? style_.hintFont : style_.buttonFont;
    p.setFont(font);
    p.setPen(hint ? AppColors().hintGrey : AppColors().mainText);
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               QFontMetrics(font).elidedText(hint ? style_.hint : shown_, Qt::ElideRight, textRect.width()));
}

void CheckListDropDown::mousePressEvent(QMouseEvent* event) {
    QWidget::mousePressEvent(event);
    setFocus(Qt::MouseFocusReason);
    openMenu();
}

void CheckListDropDown::openMenu() {
    if (menu_) return;
    // Counts items, not visible rows: a source whose items are all hidden still opens the menu. A
    // source without an items function counts as empty.
    if (style_.isClosedWhenEmpty && (!source_.items || source_.items().empty())) return;
    auto* menu = new QFrame;
    menu->setObjectName(QStringLiteral("checkListMenu"));
    menu->setStyleSheet(
        QStringLiteral("#checkListMenu { background: white; border: 1px solid #9B9BAD; border-radius: 4px; }"));
    auto* column = new QVBoxLayout(menu);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    if (style_.searchText) {
        if (style_.isSearchEmptiedOnOpen) style_.searchText->set(QString());
        CustomTextField* field = nullptr;
        column->addWidget(commonWidgets::dropDownSearchBand(menu, style_, &field));
        search_ = field;
        // The source hides the rows the search leaves out.
        style_.searchText->listen(menu, [this](const QString&) { updateRows(); });
    }
    list_ = new QListWidget(menu);
    list_->setObjectName(QStringLiteral("checkList"));
    list_->setFrameShape(QFrame::NoFrame);
    list_->setFont(style_.itemFont);
    list_->setIconSize(QSize(boxSize, boxSize));
    list_->setLayoutDirection(Qt::LeftToRight);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (list_) toggleRow(list_->row(item));
    });
    column->addWidget(list_);
    // Set before fillList, because fitMenu does nothing while menu_ is null and the menu would
    // open unsized.
    menu_ = menu;
    fillList();
    QPointer<CheckListDropDown> self(this);
    // The callback holds a QPointer, since the button may be gone when the menu closes. It clears
    // the three pointers itself rather than waiting for the widgets to be deleted, so isMenuOpen()
    // is already false when menuClosed is emitted and a listener may open the menu again.
    openAnchoredPopup(this, menu, QStringLiteral("checkList"), [self] {
        if (!self) return;
        self->menu_ = nullptr;
        self->list_ = nullptr;
        self->search_ = nullptr;
        self->update();
        emit self->menuClosed();
    });
    if (search_) search_->setFocus();
    update();
}

void CheckListDropDown::closeMenu() {
    if (menu_) closeAnchoredPopup(menu_);
}

// Adds one row for each item, hidden ones included, so a row number is also the source's index;
// toggleRow and updateRows rely on this.
void CheckListDropDown::fillList() {
    if (!list_) return;
    items_ = source_.items ? source_.items() : std::vector<Item>();
    list_->clear();
    for (const Item& item : items_) {
        auto* row = new QListWidgetItem(item.text, list_);
        row->setSizeHint(QSize(width() - 4, item.hidden ? 0 : style_.itemHeight));
        row->setHidden(item.hidden);
    }
    updateRows();
}

void CheckListDropDown::fitMenu() {
    if (!menu_) return;
    int height = 0;
    for (const Item& item : items_) {
        if (!item.hidden) height += style_.itemHeight;
    }
    const int band = style_.searchText ? commonWidgets::dropDownSearchBandHeight : 0;
    // The 2 is the 1 px margin above and below. With no search band, five visible rows of 30 px
    // need 152 px; a menuMaxHeight of 120 caps the menu at 120 and the list scrolls. The inner max
    // keeps the search band whole even when menuMaxHeight is smaller than it.
    menu_->setFixedSize(width(), std::min(band + height + 2, std::max(style_.menuMaxHeight, band + 2)));
}

QStringList CheckListDropDown::listedTexts() const {
    QStringList texts;
    if (!list_) return texts;
    for (const Item& item : items_) {
        if (!item.hidden) texts << item.text;
    }
    return texts;
}

// Changes the existing rows rather than making new ones, so the list keeps its scroll position
// through ticks and taps. If the count has changed, rows and items no longer match by index, so
// fillList starts over; it calls back here, and the two settle once two reads in a row give the
// same count.
void CheckListDropDown::updateRows() {
    if (!list_) return;
    const std::vector<Item> fresh = source_.items ? source_.items() : std::vector<Item>();
    if (fresh.size() != items_.size()) {
        fillList();
        return;
    }
    items_ = fresh;
    for (int i = 0; i < list_->count(); ++i) {
        const Item& item = items_[i];
        QListWidgetItem* row = list_->item(i);
        row->setText(item.text);
        row->setHidden(item.hidden);
        row->setSizeHint(QSize(width() - 4, item.hidden ? 0 : style_.itemHeight));
        row->setIcon(item.busy
                         ? QIcon(commonWidgets::spinnerPixmap(boxSize, spinnerStep_))
                         : QIcon(assets::pixmap(item.checked ? assets::checkBoxSelected : assets::checkBox, boxSize)));
    }
    fitMenu();
}

void CheckListDropDown::toggleRow(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= items_.size()) return;
    if (items_[index].busy || items_[index].hidden) return;
    // The tick is not flipped here: refresh() reads the new state from the source, so a toggle the
    // source turns down leaves the row as it was.
    if (source_.toggle) source_.toggle(index);
    refresh();
}
