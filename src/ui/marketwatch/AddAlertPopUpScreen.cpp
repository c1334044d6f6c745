/*
 * Sends a price alert for the selected contract and builds the window that asks for its price. The
 * box and alertPriceController mirror each other, and the Add button calls setPriceAlertCall,
 * which reads the price from the controller rather than from the box. isAddAlertLoading is shared
 * by both halves: it blocks a second request and shows the button as busy. Only a successful reply
 * closes the window and resets the form.
 */
#include "ui/marketwatch/AddAlertPopUpScreen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include "core/AppCore.h"
#include "core/TextStyles.h"
#include "core/Toasts.h"
#include "net/AllApiCallService.h"
#include "net/DropdownFunctions.h"
#include "net/calls/Writes.h"
#include "ui/marketwatch/MarketWatchController.h"
#include "ui/widgets/CustomButton.h"
#include "ui/widgets/PopUpFunctions.h"
#include "ui/widgets/WindowStack.h"

void MarketWatchController::setPriceAlertCall(std::function<void()> onAdded) {
    // A click while a request is out sends nothing, so one alert is not added twice.
    if (isAddAlertLoading()) return;
    const QString price = alertPriceController();
    if (price.isEmpty()) {
        utilities::showWarningToast(QStringLiteral("Please enter alert price."));
        return;
    }
    // The alert is always for the selected watch row's contract, whatever the market picture shows.
    if (!selectedSymbolData || !selectedSymbolData->symbolId) return;
    const QString notifyType = isAlertNotify ? QStringLiteral("1") : QStringLiteral("0");
    isAddAlertLoading.set(true);
    dropdownFunctions::service().setPriceAlertCall(
        *selectedSymbolData->symbolId, price, notifyType, this,
        [this, onAdded = std::move(onAdded)](std::optional<AllApiCallService::CommonModel> reply) {
            // Cleared before the outcome is looked at, so a failed request leaves the button ready
            // for another try.
            isAddAlertLoading.set(false);
            // Anything but a 200 keeps the window and its text; the API layer has told how it ended.
            if (!reply || !reply->isSuccess()) return;
            if (onAdded) onAdded();
            // The text lives in the controller, which a new window reads when it is built, so
            // clearing it here makes the next one start empty.
            alertPriceController.set(QString());
            isAlertNotify = true;
            update();
        });
}

AddAlertPopUpScreen::AddAlertPopUpScreen(QWidget* parent) : QWidget(parent), price_(new QLineEdit) {
    setObjectName(QStringLiteral("AddAlertPopUpScreen"));
    // Null when there is no core or no registered controller; the window is then still built, with
    // an empty name and an Add button that does nothing.
    MarketWatchController* watch =
        AppCore::exists() ? AppCore::current().registry().find<MarketWatchController>() : nullptr;

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 8);
    column->setSpacing(6);
    column->addWidget(popUpFunctions::headerViewContent(QStringLiteral("Add Price Alert"),
                                                        {.closeClick = [this] { closeWindow(); }}));

    auto* name = new QLabel(watch && watch->selectedScript() ? watch->selectedScript()->name : QString());
    name->setObjectName(QStringLiteral("alertScriptName"));
    // Keeps QLabel from guessing at rich text, so a name containing markup characters is shown as
    // it is.
    name->setTextFormat(Qt::PlainText);
    name->setFont(poppinsSemiBold(14));
    name->setAlignment(Qt::AlignCenter);
    column->addWidget(name);

    auto* line = new QHBoxLayout;
    line->setSpacing(8);
    auto* label = new QLabel(QStringLiteral("Target Price :"));
    label->setFont(poppinsRegular(12));
    price_->setObjectName(QStringLiteral("alertPrice"));
    price_->setFixedSize(100, 30);
    price_->setMaxLength(maxPriceLength);
    line->addStretch();
    line->addWidget(label);
    line->addWidget(price_);
    line->addStretch();
    column->addLayout(line);

    const QPointer<MarketWatchController> owner(watch);
    // The reply can come after the window has gone; the guarded pointer then reads null and the
    // close is skipped.
    QPointer<AddAlertPopUpScreen> self(this);
    // Takes the flag's present value, so a window opened while a request is still out starts busy;
    // the listener at the end follows later changes.
    add_ = new CustomButton(QColor(0xFF2173FD), watch && watch->isAddAlertLoading(),
                            [owner, self] {
                                if (!owner) return;
                                owner->setPriceAlertCall([self] {
                                    if (self) self->closeWindow();
                                });
                            },
                            QColor(0xFFA2C4FE), Qt::white, 12, QStringLiteral("Add"), {.buttonHeight = 30});
    add_->setObjectName(QStringLiteral("alertAdd"));
    add_->setFixedSize(80, 30);
    column->addWidget(add_, 0, Qt::AlignHCenter);

    if (!watch) return;
    // Filled before the signal is connected, so the first text is not written back to the
    // controller.
    price_->setText(watch->alertPriceController());
    // The box and the controller's text follow each other.
    connect(price_, &QLineEdit::textChanged, this, [watch = QPointer<MarketWatchController>(watch)](const QString& t) {
        if (watch) watch->alertPriceController.set(t);
    });
    watch->alertPriceController.listen(this, [this](const QString& t) {
        // Typing comes back here through the controller. Setting equal text would move the cursor
        // to the end, so an edit in the middle of the price would lose its place.
        if (price_->text() != t) price_->setText(t);
    });
    watch->isAddAlertLoading.listen(this, [this](bool loading) { add_->setLoading(loading); });
}

void AddAlertPopUpScreen::closeWindow() {
    if (WindowStack* stack = WindowStack::current()) stack->close(this);
}
