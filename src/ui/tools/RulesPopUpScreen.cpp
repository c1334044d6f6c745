/*
 * Shows the rules text held in the app's constants as a pop-up page. `showRulesPopup` creates the
 * screen, whose constructor lays out a title bar above a browser and fills the browser once from
 * `rulesText`. The browser subclass keeps the page to its own text by refusing resources and link
 * navigation.
 */
#include "ui/tools/RulesPopUpScreen.h"

#include <QVBoxLayout>

#include "core/AppCore.h"
#include "core/TextStyles.h"
#include "model/constantModelClass.h"
#include "ui/widgets/PopUpFunctions.h"
#include "ui/widgets/WindowStack.h"

RulesTextBrowser::RulesTextBrowser(QWidget* parent) : QTextBrowser(parent) {
    // With links not opened, a click leaves the rules page in place instead of loading the target
    // over it.
    setOpenLinks(false);
    setOpenExternalLinks(false);
}

// An invalid QVariant tells the document that the image or style sheet it asked for was not found.
QVariant RulesTextBrowser::loadResource(int, const QUrl&) { return {}; }

RulesPopUpScreen::RulesPopUpScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("RulesPopUpScreen"));
    vBuilder();
}

QString RulesPopUpScreen::rulesText() {
    // Asked first, so that `current()` is reached only when there is a core.
    if (!AppCore::exists()) return {};
    const auto& constants = AppCore::current().state().constants;
    if (!constants || !constants->settingData) return {};
    return constants->settingData->rulesAndRegulations.value_or(QString());
}

void RulesPopUpScreen::vBuilder() {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The stack is looked up at the click, not when the bar is built; with no stack the click does
    // nothing.
    column->addWidget(popUpFunctions::headerViewContent(title, {.closeClick = [this] {
                                                            if (WindowStack* stack = WindowStack::current())
                                                                stack->close(this);
                                                        }}));
    browser_ = new RulesTextBrowser(this);
    browser_->setObjectName(QStringLiteral("rulesText"));
    browser_->setFrameShape(QFrame::NoFrame);
    browser_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    browser_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    browser_->setFont(poppinsRegular(14));
    browser_->setStyleSheet(QStringLiteral("QTextBrowser { background: white; color: black; padding: 10px; }"));
    browser_->setHtml(rulesText());
    // The stretch of 1 gives the browser the height left under the title bar; longer text scrolls
    // vertically.
    column->addWidget(browser_, 1);
}

namespace popUpFunctions {

void showRulesPopup() {
    Popup popup;
    popup.name = RulesPopUpScreen::title;
    popup.width = Length::widthPercent(70);
    popup.height = Length::heightPercent(60);
    popup.box = {.white = true};
    popup.tapOutsideCloses = true;
    showPopup(new RulesPopUpScreen, std::move(popup));
}

}  // namespace popUpFunctions
