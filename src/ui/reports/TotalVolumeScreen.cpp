/*
 * Shows the exchange picker and two volume figures in a popup. The first vBuilder call creates the
 * widgets, and each call, the first included, then copies the controller's data and texts onto
 * them. A pick goes to the controller, whose reply handling calls update to bring the new figures
 * here. showTotalVolumePopup sets up the controller, the view and the popup in that order.
 */
#include "ui/reports/TotalVolumeScreen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "core/AppColors.h"
#include "core/TextStyles.h"
#include "ui/widgets/DropDownButton.h"
#include "ui/widgets/PopUpFunctions.h"
#include "ui/widgets/WindowStack.h"

namespace {

// Read when a label is made; the colour is then fixed in that label's style sheet.
QColor tvTextColour() { return isDarkModeNow() ? QColor(0xFFF0F0F0) : QColor(0xFF303535); }

QLabel* tvLabel(QWidget* parent, const QFont& font, const QString& objectName) {
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    // Plain text keeps Qt from guessing that a text is rich text and reading markup in it.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(tvTextColour().name()));
    return label;
}

}  // namespace

TotalVolumeScreen::TotalVolumeScreen(QWidget* parent) : BaseView(parent) {
    setObjectName(QStringLiteral("TotalVolumeScreen"));
}

QWidget* TotalVolumeScreen::exchangeDropDownView(TotalVolumeController& c) {
    DropDownStyle style;
    style.width = 400;
    style.boxHeight = 48;
    style.buttonHeight = 48;
    style.menuMaxHeight = 300;
    style.itemHeight = 25;
    style.buttonFont = poppinsMedium(12);
    style.itemFont = poppinsMedium(12);
    style.hintFont = poppinsMedium(12);
    style.hint = QStringLiteral("Select Exchange");
    QPointer<TotalVolumeController> owner(&c);
    // The entries come from a function rather than a copy, because the exchange list arrives by a
    // reply that may come after the picker is made. Once the controller is gone the function gives
    // an empty list.
    picker_ = pickDropDown<TotalVolumeController::ExchangeData>(
        c.selectedExchange,
        [owner] { return owner ? owner->exchangeList : std::vector<TotalVolumeController::ExchangeData>(); },
        [](const TotalVolumeController::ExchangeData& e) { return e.name.value_or(QString()); },
        [](const TotalVolumeController::ExchangeData& e) { return e.exchangeId.has_value(); },
        [owner](const TotalVolumeController::ExchangeData& e) {
            // onExchangePicked sets selectedExchange itself and then asks for the figures.
            if (owner) owner->onExchangePicked(e);
        },
        std::move(style));
    picker_->setObjectName(QStringLiteral("totalVolumeExchange"));
    auto* box = new QWidget(this);
    auto* line = new QHBoxLayout(box);
    line->setContentsMargins(10, 10, 10, 10);
    line->addWidget(picker_);
    line->addStretch();
    return box;
}

// The three labels are made as direct children of the column, in the order they are shown;
// columnTexts relies on both.
TotalVolumeScreen::Figure TotalVolumeScreen::figure(const QString& heading, const QString& name) {
    Figure f;
    f.column = new QWidget(this);
    f.column->setObjectName(name);
    auto* column = new QVBoxLayout(f.column);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    QLabel* head = tvLabel(f.column, poppinsSemiBold(22), name + QStringLiteral("Heading"));
    head->setText(heading);
    f.amount = tvLabel(f.column, poppinsRegular(16), name + QStringLiteral("Amount"));
    f.shortForm = tvLabel(f.column, poppinsRegular(16), name + QStringLiteral("Short"));
    column->addWidget(head);
    column->addWidget(f.amount);
    column->addWidget(f.shortForm);
    column->addStretch();
    return f;
}

void TotalVolumeScreen::showFigure(Figure& f, bool present, const QString& text) {
    // A hidden column takes no room in the row's layout, so the other one spreads over the full
    // width.
    f.column->setVisible(present);
    f.amount->setText(text);
    // "0.00" has no short form; any other text is read back as the number it shows.
    const bool withShort = text != TotalVolumeController::zeroText;
    f.shortForm->setVisible(withShort);
    // "250000.00" is read as 250000 and shown as "2.50 L".
    if (withShort) f.shortForm->setText(TotalVolumeController::formatIndianCurrency(text.toDouble()));
}

QStringList TotalVolumeScreen::columnTexts(const QWidget* column) const {
    QStringList texts;
    if (!column) return texts;
    // isHidden is true only for a label that was itself hidden. isVisible would also be false for
    // every label while the window is not on screen, and the list would come out empty.
    for (const QLabel* label : column->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
        if (!label->isHidden()) texts << label->text();
    return texts;
}

void TotalVolumeScreen::vBuilder() {
    TotalVolumeController* c = controller();
    // The layout marks the first build: later calls skip this block and reuse the widgets, so
    // anything that changes with the data belongs below it.
    if (!layout()) {
        const QColor background = isDarkModeNow() ? QColor(0xFF1C1C1C) : QColor(0xFFFEFFFE);
        // A QWidget subclass paints a style sheet background only with this attribute set. The
        // selector matches the object name given in the constructor, which keeps the background
        // off the child widgets.
        setAttribute(Qt::WA_StyledBackground);
        setStyleSheet(QStringLiteral("#TotalVolumeScreen { background: %1; }").arg(background.name()));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        // Without a current window stack a click on close does nothing.
        column->addWidget(popUpFunctions::headerViewContent(title, {.closeClick = [this] {
                                                                if (WindowStack* stack = WindowStack::current())
                                                                    stack->close(this);
                                                            }}));
        column->addWidget(exchangeDropDownView(*c));
        figures_ = new QWidget(this);
        figures_->setObjectName(QStringLiteral("totalVolumeFigures"));
        auto* row = new QHBoxLayout(figures_);
        row->setSpacing(0);
        total_ = figure(QStringLiteral("Total Volume"), QStringLiteral("totalVolume"));
        our_ = figure(QStringLiteral("Our Total Volume"), QStringLiteral("ourTotalVolume"));
        row->addWidget(total_.column, 1);
        row->addWidget(our_.column, 1);
        column->addWidget(figures_, 1);
    }
    const auto& data = c->volumeData;
    // Presence is read from volumeData, not from the texts, since an absent sum also reads "0.00".
    // Before the first reply both columns are hidden.
    const bool hasTotal = data && data->totalSum.has_value();
    const bool hasOur = data && data->ourTotalSum.has_value();
    showFigure(total_, hasTotal, c->totalVolumeText());
    showFigure(our_, hasOur, c->ourTotalVolumeText());
    // The right margin applies only while both columns show; a single figure stays centred in the
    // whole width.
    figures_->layout()->setContentsMargins(0, 0, hasTotal && hasOur ? 20 : 0, 0);
    // Needed on every build: the list may have arrived since, or a failed load may have put the
    // earlier exchange back.
    picker_->refresh();
}

namespace popUpFunctions {

void showTotalVolumePopup() {
    // The controller is registered before the view is built, because vBuilder reads it straight
    // away.
    registerController<TotalVolumeController>();
    auto* view = new TotalVolumeScreen;
    view->build();
    Popup popup;
    popup.name = TotalVolumeScreen::title;
    popup.width = Length::px(TotalVolumeScreen::windowWidth);
    popup.height = Length::px(TotalVolumeScreen::windowHeight);
    popup.box = {.border = true, .white = true};
    popup.tapOutsideCloses = true;
    popup.controller = typeid(TotalVolumeController);
    // When the popup is not shown there is no box for the controller to go with, so it is taken
    // out of the registry here.
    if (!showPopup(view, std::move(popup))) AppCore::current().registry().remove<TotalVolumeController>();
}

}  // namespace popUpFunctions
