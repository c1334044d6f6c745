/*
 * Draws the user window from its controller's state and hands clicks back to that controller. The
 * constructor lays out the menu strip, the stack of tab views and the footer once; the title bar
 * joins them in the first build that finds a controller. vBuilder can run any number of times: it
 * compares the state with what is shown, so an unchanged title bar or strip is left alone. The
 * footer has a second path, as it also redraws by itself when one of three observed values
 * changes.
 */
#include "ui/userdetails/UserDetailsPopUpScreen.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "core/TextStyles.h"
#include "ui/userdetails/UserDetailTabs.h"
#include "ui/widgets/Dialogs.h"
#include "ui/widgets/PopUpFunctions.h"

namespace {

// The sheet selects by object name, so the background and the line stay on this widget and do not
// cascade to the labels and buttons inside it.
QWidget* udsLined(QWidget* parent, const QString& name, bool top) {
    auto* w = new QWidget(parent);
    w->setObjectName(name);
    w->setAttribute(Qt::WA_StyledBackground);
    w->setStyleSheet(QStringLiteral("#%1 { background: white; border: none; border-%2: 1px solid #BDBDBD; }")
                         .arg(name, top ? QStringLiteral("top") : QStringLiteral("bottom")));
    return w;
}

}  // namespace

UserDetailsPopUpScreen::UserDetailsPopUpScreen(QWidget* parent) : BaseView<UserDetailsPopUpController>(parent) {
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);

    strip_ = udsLined(this, QStringLiteral("userDetailMenu"), false);
    strip_->setFixedHeight(40);
    stripRow_ = new QHBoxLayout(strip_);
    stripRow_->setContentsMargins(5, 5, 5, 5);
    stripRow_->setSpacing(0);
    stripRow_->addStretch(1);

    // The empty view has to be added first, as vBuilder falls back to widget(0).
    content_ = new QStackedWidget(this);
    // A label whose tab is not built yet shows this empty view.
    content_->addWidget(new QWidget(content_));
    loading_ = utilities::displayIndicator(content_);
    content_->addWidget(loading_);

    footer_ = udsLined(this, QStringLiteral("userDetailFooter"), true);
    footer_->setFixedHeight(30);
    auto* footerRow = new QHBoxLayout(footer_);
    footerRow->setContentsMargins(10, 0, 10, 0);
    footerRow->setSpacing(0);
    // The six labels are made once and refilled by position in showFooter; the gap falls before
    // the fifth, index 4.
    for (int piece = 0; piece < 6; ++piece) {
        if (piece == 4) footerRow->addSpacing(5);
        auto* label = new QLabel(footer_);
        // Amounts are plain text in labels of their own colour, never rich text.
        label->setTextFormat(Qt::PlainText);
        label->setFont(poppinsMedium(13));
        footerRow->addWidget(label);
        footerLabels_.push_back(label);
    }
    footerRow->addStretch(1);
    footer_->hide();

    column_->addWidget(strip_);
    column_->addWidget(content_, 1);
    column_->addWidget(footer_);
}

// The selected look is fixed when the button is made, so a new selection needs new buttons, which
// menuListContent makes.
QPushButton* UserDetailsPopUpScreen::menuContent(UserDetailsPopUpController& c, int index) {
    const QString label = c.menu().value(index);
    const bool selected = index == c.selectedMenuIndex;
    auto* entry = new QPushButton(label, strip_);
    entry->setObjectName(QStringLiteral("menuEntry"));
    entry->setFixedHeight(30);
    entry->setFlat(true);
    entry->setCursor(Qt::PointingHandCursor);
    entry->setFocusPolicy(Qt::NoFocus);
    entry->setFont(poppinsMedium(13));
    entry->setStyleSheet(selected ? QStringLiteral("QPushButton { color: white; background: #2173FD; border: none; "
                                                   "padding: 0 12px; }")
                                  : QStringLiteral("QPushButton { color: black; background: transparent; "
                                                   "border: none; padding: 0 12px; }"));
    // "Quantity Settings" takes no room until it is selected (the Group Settings tab's VIEW selects it).
    entry->setVisible(index != 3 || selected);
    QPointer<UserDetailsPopUpController> owner(&c);
    QObject::connect(entry, &QPushButton::clicked, entry, [owner, index] {
        // The button takes no focus, so a field being edited would keep it through the click.
        // Clearing it gives that field its focus-out before the selection moves.
        if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
        if (owner) owner->onMenuItemClecked(index);
    });
    return entry;
}

void UserDetailsPopUpScreen::menuListContent(UserDetailsPopUpController& c) {
    if (shownMenu_ == c.menu() && shownIndex_ == c.selectedMenuIndex) return;
    shownMenu_ = c.menu();
    shownIndex_ = c.selectedMenuIndex;
    // Deferred deletion keeps a clicked button alive until its own handler has returned, should
    // the selection it made redraw the strip at once.
    for (QPushButton* entry : entries_) entry->deleteLater();
    entries_.clear();
    for (int i = 0; i < shownMenu_.size(); ++i) {
        QPushButton* entry = menuContent(c, i);
        // The old buttons stay in the row until they are deleted, so the new ones go in at 0, 1, 2
        // and on, ahead of them and of the closing stretch.
        stripRow_->insertWidget(i, entry);
        entries_.push_back(entry);
    }
}

void UserDetailsPopUpScreen::showFooter() {
    UserDetailsPopUpController* c = controller();
    const std::optional<UserDetailsPopUpController::Footer> parts = c ? c->footer() : std::nullopt;
    if (!parts) {
        footer_->hide();
        return;
    }
    // Both texts become one list matched to the labels by index: if the first has four pieces, the
    // second starts at label 4, just after the gap.
    std::vector<UserDetailsPopUpController::FooterPiece> pieces = parts->first;
    pieces.insert(pieces.end(), parts->second.begin(), parts->second.end());
    for (std::size_t i = 0; i < footerLabels_.size() && i < pieces.size(); ++i) {
        footerLabels_[i]->setText(pieces[i].text);
        footerLabels_[i]->setStyleSheet(QStringLiteral("color: %1;").arg(pieces[i].colour.name()));
    }
    footer_->show();
}

void UserDetailsPopUpScreen::vBuilder() {
    UserDetailsPopUpController* c = controller();
    if (!c) return;
    if (!listening_) {
        listening_ = true;
        QPointer<UserDetailsPopUpScreen> self(this);
        // The generic parameter lets one lambda serve the double and the bool values. It ignores
        // the value, since showFooter asks the controller for the whole footer again.
        const auto redraw = [self](const auto&) {
            if (self) self->showFooter();
        };
        c->m2mValue.listen(this, redraw);
        c->m2mLive.listen(this, redraw);
        c->footerCurrent.listen(this, redraw);
    }
    // The title bar is made again only when its title or its buttons change.
    const bool buttons = c->isShowFilter();
    const QString title = c->title();
    if (!header_ || title != headerTitle_ || buttons != headerButtons_) {
        QPointer<UserDetailsPopUpController> owner(c);
        popUpFunctions::HeaderOptions options;
        options.isFilterAvailable = buttons;
        options.filterClick = [owner] {
            if (owner) owner->giveClickEvent();
        };
        options.pdfClick = [owner] {
            if (owner) owner->givePDFClickEvent();
        };
        options.excelClick = [owner] {
            if (owner) owner->giveExcelClickEvent();
        };
        // Closing the window starts its teardown through the window's close hook.
        options.closeClick = [owner] {
            if (owner) owner->hooks.closeWindow();
        };
        QWidget* fresh = popUpFunctions::headerViewContent(title, std::move(options));
        if (header_) {
            delete column_->replaceWidget(header_, fresh);  // the old item is ours to delete
            header_->deleteLater();
        } else {
            column_->insertWidget(0, fresh);
        }
        header_ = fresh;
        headerTitle_ = title;
        headerButtons_ = buttons;
    }

    menuListContent(*c);

    // Each label's view is made once; the tabs not built yet show the empty view.
    for (const QString& label : c->tabViews) {
        if (views_.contains(label)) continue;
        const userDetailTabs::Tab* tab = userDetailTabs::byLabel(label);
        // A label without a tab or a view maker gets a blank widget, stored like the others, so
        // later builds do not try again.
        QWidget* view = tab && tab->view ? tab->view() : new QWidget;
        content_->addWidget(view);
        views_.insert(label, view);
    }
    // An index outside tabViews gives an empty label rather than a failure. A label with no view
    // in views_ leaves `shown` null, and page 0 is shown.
    const QString shownLabel = c->tabViews.value(c->selectedViewIndex);
    QWidget* shown = views_.value(shownLabel);
    if (shown && c->isTabLoading(shownLabel)) shown = loading_;
    content_->setCurrentWidget(shown ? shown : content_->widget(0));

    showFooter();
}
