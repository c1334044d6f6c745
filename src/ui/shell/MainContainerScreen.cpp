/*
 * Lays out the main window as a column of menu row, tool bar, stacked content pages and status
 * bar, and keeps it in step with the controller. The constructor builds the widgets first, then
 * attaches listeners and applies the controller's current values by hand, so the first picture
 * matches the state. Tool bar clicks go to the controller, and a changed content index comes back
 * through a listener that turns the page. The user line and the scrolling message are read from
 * the shared application state. Marquee moves that message with its own timer, which runs while
 * there is text.
 */
#include "ui/shell/MainContainerScreen.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/AppColors.h"
#include "core/AppCore.h"
#include "core/TextStyles.h"
#include "core/UnaskedLoads.h"
#include "ui/shell/MainContainerController.h"
#include "ui/shell/MyMenuBar.h"
#include "ui/shell/WindowEntries.h"
#include "ui/widgets/Assets.h"
#include "ui/widgets/Dialogs.h"

namespace {

// About 30 ticks a second. The scroll step is worked out from this same value, so changing it
// alters the smoothness of the movement and not its speed.
constexpr int marqueeTickMs = 33;

// The tool bar's windows by icon position; 0 and 4 change the content instead.
const char* toolbarWindow(int position) {
    switch (position) {
        case 1:
            return "Pending Orders";
        case 2:
            return "Trades";
        case 3:
            return "Net Position";
        case 5:
            return "User List";
        default:
            return nullptr;
    }
}

}  // namespace

// The timer is set up here but started by setText, so a strip without a message causes no ticks.
Marquee::Marquee(QWidget* parent) : QWidget(parent), timer_(new QTimer(this)) {
    setFixedHeight(40);
    // It fills its whole rectangle: nothing beneath is painted again with it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    timer_->setInterval(marqueeTickMs);
    connect(timer_, &QTimer::timeout, this, [this] {
        // Taken before the offset moves: the old place must be part of the repainted area, or
        // remains of the text would stay on the strip.
        const QRect shown = textRect();
        // At 5 pixels a second a tick adds 0.165, so the text moves a whole pixel after six or
        // seven ticks; at 30 a tick adds 0.99. The fraction has to stay in offset_: cut off at
        // each tick, the text would stand still.
        offset_ += speed() * marqueeTickMs / 1000.0;
        // A slow text moves a pixel only every few ticks. Only where the text was and is now changes:
        // the rest of the strip stays white, and whatever lies over it is not painted again for it.
        const QRect next = textRect();
        if (next != shown) update(shown.united(next));
    });
}

// A negative width means not measured yet. The result is kept because textRect needs it several
// times a tick. The font must be the one paintEvent draws with, or the text would start again too
// early or too late.
int Marquee::textWidth() const {
    if (textWidth_ < 0) textWidth_ = QFontMetrics(poppinsMedium(12), this).horizontalAdvance(text_);
    return textWidth_;
}

// The text enters from just beyond the right edge and leaves fully on the left before it starts
// again. With a strip of 500 pixels and a text of 100 the span is 600: offset 0 gives x = 500,
// offset 599 gives x = -99, and offset 600 gives 500 again.
QRect Marquee::textRect() const {
    if (text_.isEmpty()) return {};
    const int span = width() + textWidth();
    // The lower bound of 1 avoids a division by zero when strip and text both have no width.
    const int x = width() - static_cast<int>(offset_) % qMax(1, span);
    return {x, 0, textWidth() + 4, height()};
}

void Marquee::setText(const QString& text) {
    // refreshStatus passes the message again at each refresh; without this check an unchanged text
    // would jump back to the right edge.
    if (text == text_) return;
    text_ = text;
    textWidth_ = -1;
    offset_ = 0;
    if (text_.isEmpty()) {
        timer_->stop();
    } else {
        timer_->start();
    }
    // The whole strip is painted, since the old text's place can no longer be worked out once
    // text_ has changed.
    update();
}

// Counted in characters, not in pixels: a text of 79 moves at 5 and one of 80 at 30.
int Marquee::speed() const { return text_.size() >= 80 ? 30 : 5; }

void Marquee::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Needed even without a text: the widget is marked as opaque, so Qt does not clear the
    // background for it.
    p.fillRect(rect(), Qt::white);
    if (text_.isEmpty()) return;
    p.setFont(poppinsMedium(12));
    p.setPen(AppColors().red);
    p.drawText(textRect(), Qt::AlignVCenter | Qt::AlignLeft, text_);
}

MainContainerScreen::MainContainerScreen(MainContainerController* controller, QWidget* parent)
    : QWidget(parent), controller_(controller) {
    setObjectName(QStringLiteral("MainContainerScreen"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#MainContainerScreen { background: %1; }").arg(AppColors().cardBackground.name()));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Without a controller the window stays an empty column: the child pointers keep their null
    // values, and no listener is attached that could use them.
    if (!controller_) return;

    auto* menuRow = new QWidget(this);
    menuRow->setFixedHeight(30);
    auto* menuLayout = new QHBoxLayout(menuRow);
    menuLayout->setContentsMargins(9, 0, 20, 0);
    menuBar_ = new MyMenuBar(controller_, menuRow);
    menuLayout->addWidget(menuBar_, 1);
    auto* logo = new QLabel(menuRow);
    logo->setPixmap(assets::pixmap(assets::appMark, 22));
    logo->setFixedSize(50, 22);
    menuLayout->addWidget(logo);
    column->addWidget(menuRow);

    buildToolBar();
    column->addWidget(toolBar_);

    auto* contentRow = new QHBoxLayout;
    contentRow->setContentsMargins(0, 0, 0, 0);
    content_ = new QStackedWidget(this);
    // The position in the stack is the content index that showContent receives, so the pages must
    // be added in this order. An index without a factory gets a placeholder page, which keeps the
    // later pages at their numbers.
    for (int index = 0; index < 4; ++index) {
        contentViews::Factory factory = contentViews::find(index);
        QWidget* view = factory ? factory() : utilities::dataNotFoundView(QString());
        content_->addWidget(view);
    }
    contentRow->addWidget(content_);
    column->addLayout(contentRow, 1);

    statusBar_ = new QWidget(this);
    auto* statusColumn = new QVBoxLayout(statusBar_);
    statusColumn->setContentsMargins(0, 0, 0, 0);
    statusColumn->setSpacing(0);
    auto* info = new QWidget(statusBar_);
    info->setObjectName(QStringLiteral("statusInfo"));
    info->setAttribute(Qt::WA_StyledBackground);
    info->setStyleSheet(QStringLiteral("#statusInfo { background: white; }"));
    info->setFixedHeight(30);
    auto* infoRow = new QHBoxLayout(info);
    infoRow->setContentsMargins(12, 0, 12, 0);
    userLabel_ = new QLabel(info);
    // The user and role names are data, so any markup in them is shown as written.
    userLabel_->setTextFormat(Qt::PlainText);
    userLabel_->setFont(poppinsMedium(12));
    userLabel_->setStyleSheet(QStringLiteral("color: black;"));
    infoRow->addWidget(userLabel_);
    // Makes a red label in the info row, in the order of the calls. It does not set the
    // visibility; that follows below, from the state each label reports.
    const auto warning = [info, infoRow](const QString& text, const QString& name) {
        auto* label = new QLabel(text, info);
        label->setObjectName(name);
        label->setFont(poppinsMedium(12));
        label->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors().red.name()));
        label->setContentsMargins(12, 0, 0, 0);
        infoRow->addWidget(label);
        return label;
    };
    // Beside the user name, so a frozen price is never taken for a live one, nor a list that misses
    // the day's events for one that follows them.
    livePricesLabel_ = warning(QStringLiteral("Live prices disconnected"), QStringLiteral("livePricesDisconnected"));
    liveUpdatesLabel_ = warning(QStringLiteral("Live updates disconnected"), QStringLiteral("liveUpdatesDisconnected"));
    // A list whose load the program started failed: it shows the rows of that time.
    notUpdatedLabel_ = warning(QString(), QStringLiteral("listsNotUpdated"));
    writesLabel_ = new QLabel(info);
    writesLabel_->setObjectName(QStringLiteral("writesOnTheirWay"));
    writesLabel_->setTextFormat(Qt::PlainText);
    writesLabel_->setFont(poppinsMedium(12));
    writesLabel_->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors().primaryBlue.name()));
    writesLabel_->setContentsMargins(12, 0, 0, 0);
    infoRow->addWidget(writesLabel_);
    infoRow->addStretch();
    auto* version = new QLabel(QStringLiteral("v1.0.0"), info);
    version->setFont(poppinsMedium(12));
    version->setStyleSheet(QStringLiteral("color: black;"));
    infoRow->addWidget(version);
    infoRow->addStretch();
    statusColumn->addWidget(info);
    auto* divider = new QFrame(statusBar_);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: #9B9BAD;"));
    statusColumn->addWidget(divider);
    banner_ = new Marquee(statusBar_);
    statusColumn->addWidget(banner_);
    column->addWidget(statusBar_);

    MainContainerController* c = controller_;
    // The listeners capture this and use the child widgets, so they are attached after all of
    // these exist. The starting values are applied separately further down.
    c->contentIndex.listen(this, [this](int index) { showContent(index); });
    c->isStatusBarShown.listen(this, [this](bool shown) { statusBar_->setVisible(shown); });
    c->writesOnTheirWay.line.listen(this, [this](const QString& line) { showWritesLine(line); });
    showWritesLine(c->writesOnTheirWay.line());
    c->isToolBarVisible.listen(this, [this](bool shown) { toolBar_->setVisible(shown); });
    c->livePricesDisconnected.listen(this, [this](bool down) { livePricesLabel_->setVisible(down); });
    livePricesLabel_->setVisible(c->livePricesDisconnected());
    // One line for both: a channel never started is never down.
    const auto showLiveUpdates = [this, c] {
        // Off wins over disconnected: with both flags set the label reads "Live updates off".
        // Either flag can change alone, so both listeners work out text and visibility again from
        // the two values.
        liveUpdatesLabel_->setText(c->liveUpdatesOff() ? QStringLiteral("Live updates off")
                                                       : QStringLiteral("Live updates disconnected"));
        liveUpdatesLabel_->setVisible(c->liveUpdatesOff() || c->liveUpdatesDisconnected());
    };
    c->liveUpdatesDisconnected.listen(this, [showLiveUpdates](bool) { showLiveUpdates(); });
    c->liveUpdatesOff.listen(this, [showLiveUpdates](bool) { showLiveUpdates(); });
    showLiveUpdates();
    const auto showNotUpdated = [this](const QString& line) {
        notUpdatedLabel_->setText(line);
        notUpdatedLabel_->setVisible(!line.isEmpty());
    };
    unaskedLoads::statusLine().listen(this, showNotUpdated);
    showNotUpdated(unaskedLoads::statusLine()());
    // The role decides which menus exist, so a new profile needs them built again as well as the
    // user line. A plain rebuild request below refreshes the status texts alone.
    connect(c, &MainContainerController::profileChanged, this, [this] {
        menuBar_->rebuild();
        refreshStatus();
    });
    connect(c, &BaseController::rebuildRequested, this, &MainContainerScreen::refreshStatus);
    toolBar_->setVisible(c->isToolBarVisible());
    statusBar_->setVisible(c->isStatusBarShown());
    showContent(c->contentIndex());
    refreshStatus();
}

// Builds a button and a divider for each icon the controller lists. Tool tip, picture and click
// are all chosen by position, so the order of toolbarIcons must agree with toolbarWindow and
// assets::toolBar.
void MainContainerScreen::buildToolBar() {
    toolBar_ = new QWidget(this);
    toolBar_->setObjectName(QStringLiteral("toolBar"));
    toolBar_->setFixedHeight(40);
    auto* row = new QHBoxLayout(toolBar_);
    row->setContentsMargins(10, 0, 0, 0);
    row->setSpacing(0);
    MainContainerController* c = controller_;
    for (int position = 0; position < c->toolbarIcons.size(); ++position) {
        auto* item = new QToolButton(toolBar_);
        item->setObjectName(QStringLiteral("toolbar_") + c->toolbarIcons.at(position));
        item->setFixedSize(45, 40);
        item->setAutoRaise(true);
        item->setToolTip(toolbarWindow(position) ? QString::fromLatin1(toolbarWindow(position)) : QString());
        item->setIcon(assets::pixmap(assets::toolBar.value(position), 20));
        connect(item, &QToolButton::clicked, this, [c, position] {
            // Each button first returns to the market watch. For position 0 that is the whole
            // effect; 4 goes on to the create-user page, and the others open their window on top.
            c->contentIndex.set(MainContainerController::MarketWatch);
            if (position == 4) {
                c->openCreateUser();
                return;
            }
            // The tool bar opens at once, without the menus' checks, and without the title-bar icons.
            if (const char* name = toolbarWindow(position)) c->openWindow(QString::fromLatin1(name), false);
        });
        row->addWidget(item);
        auto* divider = new QFrame(toolBar_);
        divider->setFixedSize(1, 15);
        divider->setStyleSheet(QStringLiteral("background: #9B9BAD;"));
        row->addWidget(divider);
    }
    row->addStretch();
}

void MainContainerScreen::showWritesLine(const QString& line) {
    writesLabel_->setText(line);
    writesLabel_->setVisible(!line.isEmpty());
}

void MainContainerScreen::showContent(int index) {
    // An index outside the stack leaves the present page standing.
    if (index >= 0 && index < content_->count()) content_->setCurrentIndex(index);
}

// Reads the state afresh at each call. Without a profile, or with a name missing in it, the labels
// stay and the values are blank: "Username : , Role : ".
void MainContainerScreen::refreshStatus() {
    const MainState& state = AppCore::current().state();
    const auto& profile = state.ownProfile;
    userLabel_->setText(QStringLiteral("Username : ") + (profile ? profile->userName.value_or(QString()) : QString()) +
                        QStringLiteral(", Role : ") + (profile ? profile->roleName.value_or(QString()) : QString()));
    QString ban;
    // Any missing part of this chain leaves the message empty, and setText then stops the timer
    // and clears the strip.
    if (state.constants && state.constants->settingData && state.constants->settingData->banMessage)
        ban = *state.constants->settingData->banMessage;
    banner_->setText(ban);
}
