/*
 * Builds the widgets of the brokerage tab once, on the first time the tab is the selected one, and
 * afterwards only brings them in line with the controller. vBuilder is the single place where
 * state reaches the widgets: mode, edit right, busy flags and row count decide colours, labels,
 * visibility and the page of the stack. Taps go the other way, from the widgets' callbacks into
 * the controller. Those callbacks check that the controller still exists before using it.
 */
#include "ui/userdetails/BrkPopUpScreen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "core/AppColors.h"
#include "core/TextStyles.h"
#include "ui/grid/GridFrame.h"
#include "ui/userdetails/UserDetailsPopUpController.h"
#include "ui/widgets/CustomButton.h"
#include "ui/widgets/CustomTextField.h"
#include "ui/widgets/DropDowns.h"
#include "ui/widgets/StatusViews.h"

namespace {

const QColor brkBlue(0xFF2173FD);
const QColor brkGrey(0xFFEBECED);

QLabel* brkLabel(const QString& text) {
    auto* label = new QLabel(text);
    // Plain text, so that characters such as < or & are shown as they are and not read as markup.
    label->setFont(poppinsRegular(12));
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

BrkPopUpScreen::BrkPopUpScreen(QWidget* parent) : BaseView<BrkPopUpController>(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

// Index must be 0 or 1: it picks the title from menuTitles, names the button brkMode0 or brkMode1,
// and is the mode that a click sets.
QPushButton* BrkPopUpScreen::menuContent(int index) {
    auto* button = new QPushButton(BrkPopUpController::menuTitles.at(index));
    button->setObjectName(QStringLiteral("brkMode%1").arg(index));
    button->setFont(poppinsMedium(12));
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedHeight(30);
    button->setFlat(true);
    // The controller is looked up at the click and not captured, so a button can never hold a
    // stale pointer.
    connect(button, &QPushButton::clicked, this, [this, index] {
        if (BrkPopUpController* c = controller()) c->onMenuClick(index);
    });
    return button;
}

QWidget* BrkPopUpScreen::UpdateBrkContent(BrkPopUpController& c) {
    // The callbacks below are stored in widgets and may run after the controller is gone; they
    // capture this guarded pointer instead of the reference.
    QPointer<BrkPopUpController> owner(&c);
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("brkEditPanel"));
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(10, 5, 10, 5);
    row->setSpacing(10);

    // The exchanges are handed over as a function, because the panel is built once while the
    // controller's list changes with every mode switch and reply. A copy taken here would go
    // stale.
    exchange_ = dropdownFunctions::exchangeTypeDropDown(
        c.selectedExchange, 150,
        {.isHideAll = true,
         .onChange =
             [owner] {
                 if (owner) owner->onExchangePicked();
             },
         .height = 35,
         .exchanges =
             [owner] { return owner ? owner->exchanges : std::vector<exchangeListModelClass::ExchangeData>(); }});
    row->addWidget(exchange_);

    CustomButtonOptions square;
    square.noNeedBorderRadius = true;
    square.buttonHeight = 30;
    square.focusKey = true;
    clear_ = new CustomButton(
        Qt::white, false,
        [owner] {
            // Ignored while a load begun by Clear is still running, so repeated taps do not
            // restart it.
            if (owner && !owner->isLoading()) owner->onClear();
        },
        QColor(0xFFA2C4FE), brkBlue, 12, QStringLiteral("Clear"),
        [&] {
            // A copy gets the outline; square itself stays without one for the Update button
            // further down.
            CustomButtonOptions o = square;
            o.outlineColor = brkBlue;
            return o;
        }());
    clear_->setObjectName(QStringLiteral("brkClear"));
    clear_->setFixedSize(70, 30);
    row->addWidget(clear_);

    const AppColors colors;
    // The box works on the controller's own observable, not on a copy: that is how validateField
    // and the update calls get the typed text. The controller must therefore keep these two
    // members for as long as it lives.
    const auto priceBox = [&](Observable<QString>* text, const QString& name) {
        auto* box = new CustomTextField(text, true, false, CustomTextField::KeyboardType::number,
                                        CustomTextField::InputAction::next, BrkPopUpController::priceMaxLength,
                                        QStringLiteral("Enter Brokerage Price"),
                                        {.borderColor = colors.textFieldBorder,
                                         .focusBorderColor = colors.primaryBlue,
                                         .isShowPrefix = false,
                                         .isShowSufix = false,
                                         .regex = QStringLiteral("[0-9]"),
                                         .roundCorner = 5});
        box->setObjectName(name);
        box->setFixedSize(190, 35);
        return box;
    };
    // Left empty on purpose: the caption depends on the mode, and vBuilder sets it on each
    // rebuild.
    firstLabel_ = brkLabel(QString());
    row->addWidget(firstLabel_);
    firstPrice_ = priceBox(&c.firstPriceController, QStringLiteral("brkFirstPrice"));
    row->addWidget(firstPrice_);
    secondLabel_ = brkLabel(QStringLiteral("Symbol Wise Brk"));
    row->addWidget(secondLabel_);
    secondPrice_ = priceBox(&c.secondPriceController, QStringLiteral("brkSecondPrice"));
    row->addWidget(secondPrice_);

    update_ = new CustomButton(
        brkBlue, false,
        [owner] {
            // No busy check is needed here, since onUpdate itself returns while an update is out.
            if (owner) owner->onUpdate();
        },
        QColor(0xFFA2C4FE), Qt::white, 12, QStringLiteral("Update"), square);
    update_->setObjectName(QStringLiteral("brkUpdate"));
    update_->setFixedSize(80, 30);
    row->addWidget(update_);
    row->addStretch();
    return panel;
}

// The three pages exclude each other. Their order in the stack carries no meaning, as vBuilder and
// the is...Shown methods go by pointer and not by index.
QWidget* BrkPopUpScreen::mainContent(BrkPopUpController& c) {
    stack_ = new QStackedWidget;
    spinner_ = new QWidget;
    auto* centred = new QVBoxLayout(spinner_);
    centred->addWidget(new SpinnerIndicator, 0, Qt::AlignCenter);
    notFound_ = new QLabel(BrkPopUpController::notFoundText);
    notFound_->setObjectName(QStringLiteral("brkNotFound"));
    notFound_->setAlignment(Qt::AlignCenter);
    notFound_->setTextFormat(Qt::PlainText);
    notFound_->setFont(poppinsRegular(20));
    notFound_->setStyleSheet(QStringLiteral("color: #9B9BAD;"));
    // Moves and widths go to the column list (refreshView only rebuilds): nothing is stored.
    grid_ = commonWidgets::customGridTable(c, c.rows, {.isSortingAvailable = true});
    stack_->addWidget(spinner_);
    stack_->addWidget(grid_);
    stack_->addWidget(notFound_);
    return stack_;
}

// Must run once only, before anything in vBuilder touches a widget: it fills all the pointers that
// the rest of the class uses. A second run would add a second set of widgets to the layout.
void BrkPopUpScreen::make(BrkPopUpController& c) {
    content_ = new QWidget(this);
    layout()->addWidget(content_);
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* strip = new QWidget;
    auto* stripRow = new QHBoxLayout(strip);
    stripRow->setContentsMargins(10, 5, 10, 5);
    stripRow->setSpacing(10);
    mode0_ = menuContent(0);
    mode1_ = menuContent(1);
    stripRow->addWidget(mode0_);
    stripRow->addWidget(mode1_);
    stripRow->addStretch();
    column->addWidget(strip);
    panel_ = UpdateBrkContent(c);
    column->addWidget(panel_);
    // Stretch 1 gives the grid area the height left over by the strip and the panel, also when the
    // panel is hidden.
    column->addWidget(mainContent(c), 1);
    setTabOrder(mode0_, mode1_);
}

// The stack does not exist until the tab was first selected; until then all three answers are
// false.
bool BrkPopUpScreen::isBusyShown() const { return stack_ && stack_->currentWidget() == spinner_; }
bool BrkPopUpScreen::isNotFoundShown() const { return stack_ && stack_->currentWidget() == notFound_; }
bool BrkPopUpScreen::isGridShown() const { return stack_ && stack_->currentWidget() == grid_; }

void BrkPopUpScreen::vBuilder() {
    BrkPopUpController* c = controller();
    // The selected tab is known to the window's controller, so it is looked up at each rebuild.
    // Without that controller, or with another tab selected, the content is hidden but kept, and
    // its widgets are reused on return.
    const auto* window = AppCore::current().registry().find<UserDetailsPopUpController>();
    if (!window || window->selectedMenuName != BrkPopUpController::tabLabel) {
        if (content_) content_->hide();
        return;
    }
    if (!content_) make(*c);
    content_->show();
    // Both buttons are restyled each time, since a switch changes the old one as well as the new
    // one: in mode 1 button 1 is blue with white text and button 0 grey with black.
    for (int i = 0; i < 2; ++i) {
        const bool current = c->mode == i;
        modeButton(i)->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; "
                                                    "padding: 0 12px; }")
                                         .arg((current ? brkBlue : brkGrey).name(), current ? "white" : "black"));
    }
    // Asked at every rebuild, so a change of the edit right shows without building the panel
    // again.
    panel_->setVisible(BrkPopUpController::canEdit());
    firstLabel_->setText(c->mode == 0 ? QStringLiteral("Exchange Wise Brk") : QStringLiteral("Brokerage Price"));
    secondLabel_->setVisible(c->mode == 0);
    secondPrice_->setVisible(c->mode == 0);
    clear_->setLoading(c->isLoading());
    update_->setLoading(c->isUpdateLoading());
    // Loading wins over empty: during a Clear the spinner shows whatever the row count, and "not
    // found" appears with 0 rows and isLoading down, thus also in mode 1 before an exchange is
    // picked. The cast is needed because QLabel* and GridFrame* have no common type by themselves.
    QWidget* shown = c->isLoading() ? spinner_ : c->rows.rowCount() == 0 ? static_cast<QWidget*>(notFound_) : grid_;
    stack_->setCurrentWidget(shown);
}
