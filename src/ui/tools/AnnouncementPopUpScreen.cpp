/*
 * Shows a pushed announcement in one pop-up that is used again while it stays open.
 * showAnnouncementPopup() puts the text into the controller and calls its update() before it looks
 * for an open pop-up, so an open one takes the new text and no second window is made. Otherwise a
 * view is built, shown and remembered. vBuilder() makes the widgets on its first run and sets the
 * label's text on each run.
 */
#include "ui/tools/AnnouncementPopUpScreen.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/TextStyles.h"
#include "ui/widgets/PopUpFunctions.h"
#include "ui/widgets/WindowStack.h"

namespace {

// The pop-up on screen, if any: a further announcement goes into it.
QPointer<AnnouncementPopUpScreen>& apuOpenView() {
    // A QPointer turns null by itself when the view is deleted, so a closed pop-up leaves no
    // dangling pointer here.
    static QPointer<AnnouncementPopUpScreen> view;
    return view;
}

}  // namespace

AnnouncementPopUpScreen::AnnouncementPopUpScreen(QWidget* parent) : BaseView(parent) {
    setObjectName(QStringLiteral("AnnouncementPopUpScreen"));
}

void AnnouncementPopUpScreen::vBuilder() {
    if (!text_) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addWidget(popUpFunctions::headerViewContent(title, {.closeClick = [this] {
                                                                if (WindowStack* stack = WindowStack::current())
                                                                    stack->close(this);
                                                            }}));
        scroll_ = new QScrollArea(this);
        scroll_->setObjectName(QStringLiteral("announcementScroll"));
        // The label follows the viewport's width, which gives its word wrap a width to break at;
        // extra height is scrolled.
        scroll_->setWidgetResizable(true);
        scroll_->setFrameShape(QFrame::NoFrame);
        scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll_->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: white; }"));
        text_ = new QLabel;
        text_->setObjectName(QStringLiteral("announcementText"));
        // A server text is shown as written, never as markup.
        text_->setTextFormat(Qt::PlainText);
        text_->setWordWrap(true);
        text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        text_->setFont(poppinsRegular(14));
        text_->setStyleSheet(QStringLiteral("color: black; background: white;"));
        text_->setContentsMargins(20, 20, 20, 20);
        text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
        scroll_->setWidget(text_);
        column->addWidget(scroll_, 1);
    }
    text_->setText(controller()->announcementData);
}

namespace popUpFunctions {

void showAnnouncementPopup(const QString& text) {
    AnnouncementPopUpController* c = registerController<AnnouncementPopUpController>();
    c->announcementData = text;
    c->update();
    WindowStack* stack = WindowStack::current();
    // A live pointer is not enough: the stack must also list the view as open, or the text would
    // go into a window nobody sees.
    if (QPointer<AnnouncementPopUpScreen>& open = apuOpenView(); open && stack && stack->isOpen(open)) return;
    auto* view = new AnnouncementPopUpScreen;
    view->build();
    Popup popup;
    popup.name = AnnouncementPopUpScreen::title;
    popup.width = Length::px(AnnouncementPopUpScreen::windowWidth);
    popup.height = Length::px(AnnouncementPopUpScreen::windowHeight);
    popup.box = {.border = true, .white = true};
    popup.tapOutsideCloses = false;
    popup.controller = typeid(AnnouncementPopUpController);
    // A push opens it, over whatever the trader is doing.
    popup.unasked = true;
    if (!showPopup(view, std::move(popup))) {
        AppCore::current().registry().remove<AnnouncementPopUpController>();
        return;
    }
    // Set only after the pop-up is shown, so a refused one is not taken for open.
    apuOpenView() = view;
}

}  // namespace popUpFunctions
