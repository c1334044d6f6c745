/*
 * Builds the market watch's widgets and keeps them in step with the controller. vBuilder makes the
 * widget tree on its first run, then brings the tab strip, the search offers and the strip heights
 * up to date from the controller's lists. Input travels the other way: tab taps, menu entries,
 * offers and typed text each call a controller operation, and the lists it changes are read at the
 * next vBuilder. The right-click menu and the offer list float outside the screen's own layout, so
 * they are closed explicitly, also in the destructor. Keyboard focus is mirrored both ways between
 * a one-pixel widget and the controller's focus handle.
 */
#include "ui/marketwatch/MarketWatchScreen.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <functional>
#include <optional>

#include "core/AppColors.h"
#include "core/TextStyles.h"
#include "ui/marketwatch/MarketWatchGrid.h"
#include "ui/marketwatch/MarketWatchHeader.h"
#include "ui/marketwatch/WatchPickerRow.h"
#include "ui/widgets/Assets.h"
#include "ui/widgets/CustomTextField.h"
#include "ui/widgets/DropDownButton.h"

namespace {

// The literals read 0xAARRGGBB, but QColor built from such a number ignores the alpha byte: a
// translucent colour written this way would be drawn opaque.
const QColor watchScreenBlue(0xFF2173FD);
const QColor watchScreenTabSelected(0xFFEBECED);
const QColor watchScreenStrip(0xFFEBECED);
const QColor watchScreenStripDark(0xFF111111);

// A plain area of one colour.
class WatchScreenFill : public QWidget {
public:
    WatchScreenFill(QColor color, QWidget* parent = nullptr) : QWidget(parent), color_(color) {}
    void setColor(QColor color) {
        color_ = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), color_); }

private:
    QColor color_;
};

// The bar behind the pickers: light blue fading to nearly white downwards.
class WatchScreenBar : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // The gradient is made anew at each paint so that it spans the bar's current height.
        QLinearGradient gradient(0, 0, 0, height());
        gradient.setColorAt(0, QColor(0xFFA2C4FE));
        gradient.setColorAt(1, QColor(0xFFE8F0FF));
        p.fillRect(rect(), gradient);
    }
};

// The grid's keyboard focus, invisible: it carries the controller's focus handle. Left and Right
// stop here, unused: the watch's key table, which sees every key before the focused widget does,
// has already scrolled the grid with them. Every other key goes on to the main window.
class WatchScreenFocusTarget : public QWidget {
public:
    WatchScreenFocusTarget(MarketWatchController& controller, QWidget* parent)
        : QWidget(parent), controller_(controller) {
        setObjectName(QStringLiteral("gridFocusTarget"));
        setFocusPolicy(Qt::StrongFocus);
        // One pixel rather than hidden, because Qt gives keyboard focus to visible widgets.
        setFixedSize(1, 1);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
            event->accept();
            return;
        }
        event->ignore();
    }
    void focusInEvent(QFocusEvent* event) override {
        QWidget::focusInEvent(event);
        // The reverse way, from the handle to this widget, is the listener set up in make().
        controller_.gridFocusNode.set(true);
    }
    void focusOutEvent(QFocusEvent* event) override {
        QWidget::focusOutEvent(event);
        controller_.gridFocusNode.set(false);
    }

private:
    MarketWatchController& controller_;
};

// One tab of the strip.
class WatchScreenTab : public QWidget {
public:
    // Title and selection are fixed for the tab's lifetime; a change of either is shown by
    // fillTabs making new tabs.
    WatchScreenTab(const QString& title, bool selected, std::function<void()> onTap, QWidget* parent)
        : QWidget(parent), title_(title), selected_(selected), onTap_(std::move(onTap)) {
        setObjectName(title);
        setFixedSize(MarketWatchScreen::tabWidth, MarketWatchScreen::tabHeight);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        if (selected_) p.fillRect(rect(), watchScreenTabSelected);
        p.setFont(poppinsMedium(12));
        p.setPen(Qt::black);
        p.drawText(rect(), Qt::AlignCenter, p.fontMetrics().elidedText(title_, Qt::ElideRight, width()));
    }
    void mousePressEvent(QMouseEvent* event) override {
        // The tap can lead to a rebuild that replaces this very tab while its handler still runs,
        // which is why fillTabs lets old tabs go with deleteLater.
        if (event->button() == Qt::LeftButton && onTap_) onTap_();
    }

private:
    QString title_;
    bool selected_;
    std::function<void()> onTap_;
};

// The label is four pixels wider than the icon: size 16 gives 20 by 16. QLabel aligns left, so the
// extra width is a gap on the right. It has no parent yet; the caller must place it in something
// that takes it over.
QLabel* watchScreenIcon(const QString& asset, int size) {
    auto* icon = new QLabel;
    icon->setPixmap(assets::pixmap(asset, size));
    icon->setFixedSize(size + 4, size);
    return icon;
}

}  // namespace

// No child widget is made here: that waits for the first vBuilder, so the members may still be
// null until then.
MarketWatchScreen::MarketWatchScreen(QWidget* parent) : BaseView<MarketWatchController>(parent) {
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);
    // The filter sits on the application, not on this widget, so that eventFilter also sees
    // presses that land on child widgets or elsewhere in the window.
    qApp->installEventFilter(this);
}

MarketWatchScreen::~MarketWatchScreen() {
    // Nothing may rebuild this view while its widgets go: the focus target leaving first would ask.
    if (MarketWatchController* c = controller()) c->disconnect(this);
    // The pointer is null if the screen was never built, and deleting null does nothing.
    delete focusTarget_.data();
    closeOffers();
    // The menu is a child of the window, not of this screen, so it would not go with the screen's
    // own children.
    menu_.remove();
}

// Runs once, from vBuilder. A non-null body_ stands for the whole tree: vBuilder and fitHeights
// test it alone and then use the header and both strips, so each of these must be set here.
void MarketWatchScreen::make(MarketWatchController& c) {
    body_ = new QWidget(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(body_);

    auto* column = new QVBoxLayout(body_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeBar(c));
    auto* line = new WatchScreenFill(watchScreenBlue);
    line->setFixedHeight(2);
    column->addWidget(line);

    header_ = new MarketWatchHeader(c);
    header_->setObjectName(QStringLiteral("watchHeader"));
    grid_ = new MarketWatchGrid(c);
    grid_->setObjectName(QStringLiteral("watchGrid"));
    column->addWidget(header_);
    // The stretch of 1 gives the grid all the height that the fixed bar, line, header and strips
    // leave.
    column->addWidget(grid_, 1);
    connect(grid_, &MarketWatchGrid::contextMenuRequested, this,
            [this](int row, QPoint globalPos) { openRowMenu(row, globalPos); });
    connect(grid_, &MarketWatchGrid::tapped, this, [this] { menu_.remove(); });

    auto* strip = new WatchScreenFill(Qt::white);
    strip->setObjectName(QStringLiteral("tabStrip"));
    tabRow_ = new QHBoxLayout(strip);
    tabRow_->setContentsMargins(0, 0, 0, 0);
    tabRow_->setSpacing(0);
    // The stretch stays the last item for good and keeps the tabs to the left. fillTabs counts on
    // it: three tabs make a row of four items.
    tabRow_->addStretch(1);
    tabStrip_ = strip;
    column->addWidget(strip);

    bottomStrip_ = new WatchScreenFill(isDarkModeNow() ? watchScreenStripDark : watchScreenStrip);
    bottomStrip_->setObjectName(QStringLiteral("bottomStrip"));
    column->addWidget(bottomStrip_);

    // The hasFocus test ends the circle: taking focus sets the handle to true, which must not ask
    // for focus again.
    c.gridFocusNode.listen(this, [this](bool focused) {
        if (focused && focusTarget_ && !focusTarget_->hasFocus()) focusTarget_->setFocus(Qt::OtherFocusReason);
    });
    // A focus request made before the listener existed would otherwise be lost. makeBar has to run
    // before this, since it creates the focus target.
    if (c.gridFocusNode()) focusTarget_->setFocus(Qt::OtherFocusReason);
}

QWidget* MarketWatchScreen::makeBar(MarketWatchController& c) {
    auto* bar = new WatchScreenBar;
    bar->setObjectName(QStringLiteral("watchBar"));
    bar->setFixedHeight(barHeight);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    focusTarget_ = new WatchScreenFocusTarget(c, bar);
    // First in the row, the target takes its one pixel plus the spacing of 5, so the pickers start
    // at x = 6.
    row->addWidget(focusTarget_);
    pickers_ = new WatchPickerRow(c, bar);
    row->addWidget(pickers_);
    row->addWidget(makeSearchBox(c));
    // Takes the free width, which pushes the user search to the right end.
    row->addStretch(1);
    searchUserSlot_ = new QWidget(bar);
    searchUserSlot_->setObjectName(QStringLiteral("searchUserSlot"));
    auto* slot = new QHBoxLayout(searchUserSlot_);
    slot->setContentsMargins(0, 0, 0, 0);
    // A client searches no users.
    if (c.ownRole() != 4) slot->addWidget(c.searchuserView());
    row->addWidget(searchUserSlot_);
    row->addSpacing(0);  // with the row's spacing, the 5-pixel gap at the right end
    return bar;
}

QWidget* MarketWatchScreen::makeSearchBox(MarketWatchController& c) {
    auto* add = new QToolButton;
    add->setObjectName(QStringLiteral("searchAdd"));
    add->setIcon(QIcon(assets::pixmap(assets::add, 16)));
    add->setAutoRaise(true);
    add->setCursor(Qt::PointingHandCursor);
    // Without focus of its own, the button leaves the keyboard where it was when clicked.
    add->setFocusPolicy(Qt::NoFocus);
    connect(add, &QToolButton::clicked, this, [this] { clearSearch(); });
    addIcon_ = add;

    // Held weakly: the connection below lives as long as this screen and the box, not as long as
    // the controller.
    QPointer<MarketWatchController> owner(&c);
    CustomTextField::Options options;
    options.borderColor = QColor(0xFF9B9BAD);
    options.focusBorderColor = QColor(0xFF9B9BAD);
    options.roundCorner = 3;
    options.prefixIcon = watchScreenIcon(assets::search, 16);
    options.suffixIcon = add;
    options.fontStyle = TextStyle{poppinsMedium(12), Qt::black};
    auto* box = new CustomTextField(nullptr, true, false, CustomTextField::KeyboardType::text,
                                    CustomTextField::InputAction::search, searchMaxChars, QStringLiteral("Search"),
                                    std::move(options));
    box->setObjectName(QStringLiteral("searchBox"));
    box->setFixedSize(searchWidth, searchHeight);
    // No delay between typing and asking: every change queries at once.
    QPointer<CustomTextField> field(box);
    connect(box->lineEdit(), &FormattedLineEdit::changed, this, [owner, field](bool byUser) {
        // A change not flagged byUser asks nothing, so code that sets the text has to query for
        // itself, as clearSearch does.
        if (byUser && owner && field) owner->getSymbolListByKeyword(field->text());
    });
    searchBox_ = box;
    return box;
}

std::vector<QWidget*> MarketWatchScreen::tabItems() const {
    std::vector<QWidget*> items;
    if (!tabRow_) return items;
    for (int i = 0; i < tabRow_->count(); ++i) {
        // The trailing stretch has no widget and is passed over.
        if (QWidget* w = tabRow_->itemAt(i)->widget()) items.push_back(w);
    }
    return items;
}

// Rebuilds the strip when the titles, the selected index or the number of items differ from what
// is shown. Otherwise the tabs stay, so the frequent rebuilds of the view neither flicker nor
// replace a tab under the mouse.
void MarketWatchScreen::fillTabs(const MarketWatchController& c) {
    QStringList titles;
    for (const MarketWatchController::TabData& tab : c.arrTab) titles << tab.title.value_or(QString());
    if (titles == tabTitles_ && shownTab_ == c.selectedTabIndex && tabRow_->count() == titles.size() + 1) return;
    tabTitles_ = titles;
    shownTab_ = c.selectedTabIndex;
    // Stops at one item, the stretch. takeAt hands over the layout item, which must be deleted
    // here; the widget is separate and goes later, as its own mouse handler may be what led here.
    while (tabRow_->count() > 1) {
        QLayoutItem* item = tabRow_->takeAt(0);
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    for (int i = 0; i < titles.size(); ++i) {
        // The tap carries the position in arrTab by value. Inserting at i keeps the tabs in that
        // order, ahead of the stretch.
        auto* tab = new WatchScreenTab(
            titles[i], i == c.selectedTabIndex, [this, i] { onTapBottomTab(i); }, tabStrip_);
        tabRow_->insertWidget(i, tab, 0, Qt::AlignTop);
    }
}

void MarketWatchScreen::onTapBottomTab(int index) {
    MarketWatchController* c = controller();
    if (!c) return;
    menu_.remove();
    c->isScriptPopupOpen = false;
    // Also the selected tab: its rows are loaded afresh.
    c->selectTab(index);
    c->update();
}

// Also opens for a row that is not valid: tapScript then changes nothing and the key stays empty,
// so Script Info and Delete do nothing when tapped.
void MarketWatchScreen::openRowMenu(int row, QPoint globalPos) {
    if (!controller() || !window()) return;
    // The row is selected first, so the entries that act on the selection (Cut, Paste) act on it too.
    controller()->tapScript(row);
    // The entries act on the row's contract wherever it stands when tapped: a reply may move it meanwhile.
    std::optional<watchSelection::RowKey> key;
    if (controller()->rows.isValid(row)) key = controller()->rowKey(row);
    // The menu is placed as a child of the window, hence the position in the window's coordinates.
    menu_.show(window(), window()->mapFromGlobal(globalPos),
               [this, key](QWidget* w, QPoint at) { return rowMenu(w, at, key); });
}

// Makes the menu widget for menu_.show, or returns null when there is no controller. The row key
// is copied into the entries that need it, because the reference does not outlast this call.
QWidget* MarketWatchScreen::rowMenu(QWidget* window, QPoint position,
                                    const std::optional<watchSelection::RowKey>& row) {
    MarketWatchController* c = controller();
    if (!c) return nullptr;
    auto* menu = new QWidget(window);
    menu->setObjectName(QStringLiteral("watchRowMenu"));
    menu->setAttribute(Qt::WA_StyledBackground);
    // The selector by object name keeps the white background and the border on the menu itself;
    // the buttons inside would otherwise take them over too.
    menu->setStyleSheet(
        QStringLiteral("#watchRowMenu { background: white; border: 1px solid #9B9BAD; }"
                       "QPushButton { text-align: left; border: none; padding: 6px 12px; }"
                       "QPushButton:hover { background: #EBECED; }"));
    auto* list = new QVBoxLayout(menu);
    list->setContentsMargins(0, 4, 0, 4);
    list->setSpacing(0);
    QPointer<MarketWatchController> owner(c);
    using Action = std::function<void(MarketWatchController&)>;
    // Matched to menuTexts by position: index 4, "Script Info", runs the fifth action. The loop
    // below runs over the texts, so an entry added, removed or moved there needs the same change
    // here, or taps run the wrong action or read past the array.
    const Action actions[] = {
        [](MarketWatchController& w) { w.getHistoryList(); },
        [](MarketWatchController&) {
            // The opener may be unset; the entry then just closes the menu.
            if (MarketWatchController::columnChooserOpener) MarketWatchController::columnChooserOpener();
        },
        [](MarketWatchController&) {
            if (MarketWatchController::fontWindowOpener) MarketWatchController::fontWindowOpener();
        },
        [](MarketWatchController& w) { w.fitToSize(); },
        [row](MarketWatchController& w) {
            if (row) w.openScriptInfo(*row);
        },
        [](MarketWatchController& w) { w.flipGridLines(); },
        [](MarketWatchController& w) { w.cutScript(); },
        [](MarketWatchController& w) { w.pasteScript(); },
        [](MarketWatchController& w) { w.undoScript(); },
        [row](MarketWatchController& w) {
            if (row) w.deleteScriptRow(*row);
        },
    };
    for (int i = 0; i < menuTexts.size(); ++i) {
        auto* button = new QPushButton(menuTexts[i], menu);
        button->setObjectName(menuTexts[i]);
        button->setFocusPolicy(Qt::NoFocus);
        button->setFont(poppinsMedium(12));
        // The action is copied into the connection, since the array is local and gone by the time
        // of a click.
        connect(button, &QPushButton::clicked, this, [owner, action = actions[i]] {
            // The menu goes first, whatever the entry does.
            ContextMenuController::removeAny();
            if (owner) action(*owner);
        });
        list->addWidget(button);
    }
    menu->adjustSize();
    menu->move(position);
    return menu;
}

// Brings the offer list in line with the controller's search result. If the user closes a list of
// A and B, a rebuild that still finds A and B stops at the comparison and leaves it closed.
void MarketWatchScreen::showOffers(const MarketWatchController& c) {
    QStringList titles;
    for (const MarketWatchController::GlobalSymbolData& s : c.arrSearchSymbol)
        titles << s.symbolTitle.value_or(QString());
    if (titles.isEmpty()) {
        // Forgotten, so that the same titles found again after an empty result open the list
        // again.
        offeredTitles_.clear();
        closeOffers();
        return;
    }
    // Shown already, or closed by the user since: only new offers open the list again.
    if (titles == offeredTitles_) return;
    offeredTitles_ = titles;
    // An open list is refilled in place; the popup is made just when there is none.
    if (!offersBox_) {
        auto* box = new QFrame;
        box->setObjectName(QStringLiteral("symbolOffers"));
        box->setStyleSheet(
            QStringLiteral("#symbolOffers { background: white; border-bottom-left-radius: 4px; "
                           "border-bottom-right-radius: 4px; }"));
        box->setFixedSize(searchWidth, offersHeight);
        box->setFocusPolicy(Qt::NoFocus);
        auto* column = new QVBoxLayout(box);
        column->setContentsMargins(0, 0, 0, 0);
        auto* list = new QListWidget(box);
        list->setObjectName(QStringLiteral("symbolOfferList"));
        list->setFocusPolicy(Qt::NoFocus);
        list->setFrameShape(QFrame::NoFrame);
        list->setFont(poppinsMedium(12));
        list->setStyleSheet(QStringLiteral("QListWidget { background: white; color: black; }"));
        connect(list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
            // The list's row serves as index into arrSearchSymbol, as the titles are added in that
            // order.
            if (offers_) pickOffer(offers_->row(item));
        });
        column->addWidget(list);
        offersBox_ = box;
        offers_ = list;
        QPointer<MarketWatchScreen> self(this);
        // The weak pointer covers a popup that closes after the screen has gone.
        openAnchoredPopup(searchBox_, box, QStringLiteral("symbolOffers"), [self] {
            if (!self) return;
            // A QPointer turns null by itself once its object is deleted. Resetting both here
            // makes the list count as closed as soon as this callback runs, so the next offers get
            // a new box.
            self->offersBox_ = nullptr;
            self->offers_ = nullptr;
        });
    }
    offers_->clear();
    offers_->addItems(titles);
}

void MarketWatchScreen::closeOffers() {
    if (offersBox_) closeAnchoredPopup(offersBox_);
}

void MarketWatchScreen::pickOffer(int index) {
    MarketWatchController* c = controller();
    // The result may have changed since the list was filled, so the index is checked against the
    // current one.
    if (!c || index < 0 || index >= static_cast<int>(c->arrSearchSymbol.size())) return;
    // A copy, because the calls below may lead to a new search result, and a reference into the
    // vector would then dangle.
    const MarketWatchController::GlobalSymbolData picked = c->arrSearchSymbol[static_cast<std::size_t>(index)];
    closeOffers();
    if (searchBox_) searchBox_->setText(picked.symbolTitle.value_or(QString()));
    // An offer without an id fills the box but adds nothing to the tab.
    if (picked.symbolId) c->addSymbolToTab(*picked.symbolId);
}

void MarketWatchScreen::clearSearch() {
    if (searchBox_) searchBox_->setText(QString());
    closeOffers();
    // The empty query empties the offers and makes replies still on their way stale, so a late one
    // cannot reopen the list.
    if (MarketWatchController* c = controller()) c->getSymbolListByKeyword(QString());
}

// Heights follow the whole window, not this widget. A window 1020 high gives 30.6, rounded to 31,
// for the header and the tab strip, and 20.4, rounded to 20, for the bottom strip. Resizes before
// the first build find no body and are passed over.
void MarketWatchScreen::fitHeights() {
    if (!body_) return;
    const int windowHeight = window() ? window()->height() : height();
    header_->setFixedHeight(static_cast<int>(std::lround(windowHeight * 0.03)));
    tabStrip_->setFixedHeight(static_cast<int>(std::lround(windowHeight * 0.03)));
    bottomStrip_->setFixedHeight(static_cast<int>(std::lround(windowHeight * 0.02)));
}

void MarketWatchScreen::vBuilder() {
    MarketWatchController* c = controller();
    // Has to come first: everything below uses widgets that make() creates.
    if (!body_) make(*c);
    fillTabs(*c);
    showOffers(*c);
    // The cast holds because make() puts a WatchScreenFill there; another type of widget would
    // need a change here too. The colour is set at each rebuild so that the strip follows a switch
    // of dark mode.
    static_cast<WatchScreenFill*>(bottomStrip_.data())
        ->setColor(isDarkModeNow() ? watchScreenStripDark : watchScreenStrip);
    fitHeights();
    header_->update();
}

void MarketWatchScreen::resizeEvent(QResizeEvent* event) {
    BaseView<MarketWatchController>::resizeEvent(event);
    fitHeights();
}

bool MarketWatchScreen::eventFilter(QObject* watched, QEvent* event) {
    // A tap anywhere on the screen closes an open right-click menu; a tap on the menu is its own.
    if (menu_.isShown() && ContextMenuController::isTapOutsideMenu(watched, event, this)) menu_.remove();
    return BaseView<MarketWatchController>::eventFilter(watched, event);
}
