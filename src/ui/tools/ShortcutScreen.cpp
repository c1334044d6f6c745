/*
 * Builds the shortcut window once from a fixed table of name and key texts, one shaded row per
 * entry under a header with a close button. showAppShortcutPopup registers the controller, builds
 * the view and hands both to the popup layer, in that order. The controller holds no row data, so
 * a repeated build has nothing to refresh and returns early.
 */
#include "ui/tools/ShortcutScreen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/AppColors.h"
#include "core/TextStyles.h"
#include "ui/widgets/PopUpFunctions.h"
#include "ui/widgets/WindowStack.h"

void ShortcutController::onInit() {
    BaseController::onInit();
    update();
}

const std::vector<ShortcutScreen::Shortcut>& ShortcutScreen::shortcuts() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers.
    static const std::vector<Shortcut> rows{
        {QStringLiteral("BUY"), QStringLiteral("F1")},
        {QStringLiteral("SELL"), QStringLiteral("F2")},
        {QStringLiteral("PENDING ORDER"), QStringLiteral("F3")},
        {QStringLiteral("MARKET PICTURE"), QStringLiteral("F5")},
        {QStringLiteral("NET POSITION"), QStringLiteral("F6")},
        {QStringLiteral("TRADES"), QStringLiteral("F8")},
        {QStringLiteral("MESSAGES"), QStringLiteral("F10")},
        {QStringLiteral("SELECT SCRIPT UPSIDE"), QStringLiteral("UP ARROW")},
        {QStringLiteral("SELECT SCRIPT DOWNSIDE"), QStringLiteral("DOWN ARROW")},
        {QStringLiteral("CUT SCRIPT"), QStringLiteral("CTRL + X")},
        {QStringLiteral("PASTE SCRIPT"), QStringLiteral("CTRL + V")},
        {QStringLiteral("UNDO SCRIPT"), QStringLiteral("CTRL + Z")},
    };
    return rows;
}

ShortcutScreen::ShortcutScreen(QWidget* parent) : BaseView(parent) { setObjectName(QStringLiteral("ShortcutScreen")); }

QWidget* ShortcutScreen::sheetList(const QString& name, const QString& key, int index) {
    const bool dark = isDarkModeNow();
    const bool even = index % 2 == 0;
    // The shade follows the parity of the index: in light mode row 0 gets EBECED, row 1 FAFAFA,
    // row 2 EBECED again. The mode is read once here, so a row that already exists keeps its
    // colour.
    const QColor shade = dark ? QColor(even ? 0xFF111111 : 0xFF1F2121) : QColor(even ? 0xFFEBECED : 0xFFFAFAFA);
    auto* row = new QWidget(this);
    // The index makes the object name distinct, for example shortcutRow3, and the style sheet
    // selects by that name. The background therefore applies to the row itself and is not
    // inherited by its labels.
    row->setObjectName(QStringLiteral("shortcutRow%1").arg(index));
    row->setAttribute(Qt::WA_StyledBackground);
    row->setStyleSheet(QStringLiteral("#%1 { background: %2; }").arg(row->objectName(), shade.name()));
    row->setFixedHeight(rowHeight);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(12, 0, 12, 0);
    const auto text = [row](const QString& value, const QColor& colour, const QString& objectName) {
        auto* label = new QLabel(value, row);
        label->setObjectName(objectName);
        // Plain text keeps Qt from guessing whether a value is rich text and interpreting it as
        // markup.
        label->setTextFormat(Qt::PlainText);
        label->setFont(poppinsMedium(13));
        label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour.name()));
        return label;
    };
    line->addWidget(text(name, Qt::black, QStringLiteral("shortcutName")));
    line->addStretch();
    line->addWidget(text(key, AppColors().primaryBlue, QStringLiteral("shortcutKey")));
    return row;
}

void ShortcutScreen::vBuilder() {
    // A widget takes one layout only. Without this check a second run would create all the rows
    // again and Qt would refuse the new layout.
    if (layout()) return;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(popUpFunctions::headerViewContent(title, {.closeClick = [this] {
                                                            if (WindowStack* stack = WindowStack::current())
                                                                stack->close(this);
                                                        }}));
    // Twelve rows fit the window: nothing scrolls.
    int index = 0;
    // Twelve rows of 38 pixels take 456 of the window's 500, which leaves 44 for the header. A
    // further row would need 494, so adding one means raising windowHeight or lowering rowHeight.
    for (const Shortcut& s : shortcuts()) {
        column->addWidget(sheetList(s.name, s.key, index));
        ++index;
    }
    column->addStretch();
}

namespace popUpFunctions {

void showAppShortcutPopup() {
    registerController<ShortcutController>();
    auto* view = new ShortcutScreen;
    view->build();
    Popup popup;
    popup.name = ShortcutScreen::title;
    popup.width = Length::px(ShortcutScreen::windowWidth);
    popup.height = Length::px(ShortcutScreen::windowHeight);
    popup.box = {.border = true, .white = true};
    popup.tapOutsideCloses = true;
    popup.controller = typeid(ShortcutController);
    // The controller was registered before the popup existed, so when showPopup returns false it
    // has to be taken out again here, or it would stay registered with no window using it.
    if (!showPopup(view, std::move(popup))) AppCore::current().registry().remove<ShortcutController>();
}

}  // namespace popUpFunctions
