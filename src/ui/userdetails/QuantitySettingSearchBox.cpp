/*
 * Edits the controller's search text and offers matching symbols in a popup below it. A change of
 * the text reaches textChanged, which asks the controller for symbols; the answer comes back to
 * showSuggestions, which opens the popup or refills it. pick and the clear icon write the text
 * themselves and hold picking_ while doing so, which keeps that write from starting another
 * search. The suggestions live in the controller, and the popup list mirrors them row for row.
 */
#include "ui/userdetails/QuantitySettingSearchBox.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QListWidget>
#include <QScopedValueRollback>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/AppColors.h"
#include "core/TextStyles.h"
#include "ui/userdetails/QuantitySettingPopUpController.h"
#include "ui/widgets/Assets.h"
#include "ui/widgets/CustomScrollBar.h"
#include "ui/widgets/CustomTextField.h"
#include "ui/widgets/DropDownButton.h"
#include "ui/widgets/WindowShare.h"

QuantitySettingSearchBox::QuantitySettingSearchBox(QuantitySettingPopUpController& controller, QWidget* parent)
    : QWidget(parent), controller_(&controller) {
    setObjectName(QStringLiteral("quantitySearchBox"));
    setFixedSize(180, 48);
    auto* box = new QFrame(this);
    box->setObjectName(QStringLiteral("quantitySearchFrame"));
    box->setStyleSheet(
        QStringLiteral("#quantitySearchFrame { border: 1px solid #9B9BAD; background: white; } "
                       "QToolButton { border: none; background: transparent; }"));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(box);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(4, 1, 2, 1);
    row->setSpacing(2);
    auto* icon = new QToolButton(box);
    icon->setIcon(assets::icon(assets::search, 14));
    icon->setAutoRaise(true);
    icon->setFocusPolicy(Qt::NoFocus);
    // The magnifier is only a picture: it lets mouse events through and takes no focus.
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(icon);
    CustomTextField::Options options;
    options.isShowPrefix = false;
    options.isShowSufix = false;
    options.borderColor = QColor(Qt::transparent);
    options.focusBorderColor = QColor(Qt::transparent);
    options.fontStyle = TextStyle{poppinsMedium(11), AppColors().mainText};
    // The field works on the controller's own text, the same one the list request sends, so there
    // is no second copy to keep in step.
    field_ = new CustomTextField(&controller.searchText, true, false, CustomTextField::KeyboardType::text,
                                 CustomTextField::InputAction::search, QuantitySettingPopUpController::searchMaxChars,
                                 QStringLiteral("Search"), options, box);
    field_->setObjectName(QStringLiteral("quantitySearch"));
    row->addWidget(field_, 1);
    clear_ = new QToolButton(box);
    clear_->setObjectName(QStringLiteral("quantitySearchClear"));
    clear_->setIcon(assets::icon(assets::add, 14));
    clear_->setAutoRaise(true);
    clear_->setFocusPolicy(Qt::NoFocus);
    row->addWidget(clear_);
    connect(clear_, &QToolButton::clicked, this, [this] {
        closeOverlay();
        if (!controller_) return;
        // Setting the text notifies textChanged, which returns at once while this flag is up. The
        // guard puts the old value back when the handler ends, also on an early exit.
        QScopedValueRollback guard(picking_, true);
        controller_->searchText.set(QString());
        controller_->clearSuggestions();
    });
    // Listens to the text and not to the field, so a change made by the controller, such as its
    // onClear, also updates the popup.
    controller.searchText.listen(this, [this](const QString& value) { textChanged(value); });
}

QuantitySettingSearchBox::~QuantitySettingSearchBox() {
    closeOverlay();
    // The field holds the controller's text, which may outlive this box: it goes first.
    delete field_;
}

void QuantitySettingSearchBox::textChanged(const QString& value) {
    if (picking_ || !controller_) return;
    if (value.isEmpty()) {
        // Emptying the list also outdates requests still running, so a late reply cannot reopen
        // the popup under an empty box.
        controller_->clearSuggestions();
        closeOverlay();
        return;
    }
    QPointer<QuantitySettingSearchBox> self(this);
    // The reply may arrive after this box is destroyed, hence the guarded pointer.
    controller_->getSymbolListByKeyword(value, [self](const auto&) {
        if (self) self->showSuggestions();
    });
}

void QuantitySettingSearchBox::showSuggestions() {
    // No match closes a popup left from the previous text instead of showing an empty frame.
    if (!controller_ || controller_->suggestions.empty()) {
        closeOverlay();
        return;
    }
    // An open popup is kept and only its rows are replaced, so it does not close and reopen with
    // each letter typed.
    if (!overlay_) {
        auto* overlay = new QFrame;
        overlay->setObjectName(QStringLiteral("quantitySuggestions"));
        overlay->setStyleSheet(
            QStringLiteral("#quantitySuggestions { background: white; border: 1px solid #9B9BAD; "
                           "border-bottom-left-radius: 4px; border-bottom-right-radius: 4px; }"));
        // Takes a share of the window's width but at least 180, the width of the box itself; the
        // height is fixed.
        overlay->setFixedSize(std::max(180, static_cast<int>(windowShare::widthPercent(this, 13, 180))), 250);
        overlay->setFocusPolicy(Qt::NoFocus);
        auto* column = new QVBoxLayout(overlay);
        column->setContentsMargins(1, 1, 1, 1);
        list_ = new QListWidget(overlay);
        list_->setObjectName(QStringLiteral("quantitySuggestionList"));
        // Neither the popup nor its list takes the focus, so typing goes on in the field while
        // suggestions are shown.
        list_->setFocusPolicy(Qt::NoFocus);
        list_->setFrameShape(QFrame::NoFrame);
        list_->setFont(poppinsMedium(12));
        list_->setStyleSheet(QStringLiteral("QListWidget { color: black; } QListWidget::item { padding: 6px; }"));
        new CustomScrollBar(AppColors().primaryBlue, list_);
        connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
            if (list_) pick(list_->row(item));
        });
        column->addWidget(list_);
        overlay_ = overlay;
        QPointer<QuantitySettingSearchBox> self(this);
        openAnchoredPopup(this, overlay, QStringLiteral("quantitySuggestionList"), [self] {
            if (!self) return;
            // Runs when the popup closes. list_ is a plain pointer and would be left dangling
            // without this reset, while overlay_ being null makes the next answer build a new
            // popup.
            self->overlay_ = nullptr;
            self->list_ = nullptr;
        });
    }
    list_->clear();
    // Each symbol gets a row, even one without a title, because pick uses the row number as index
    // into the suggestions; skipping one would shift all those after it.
    for (const auto& symbol : controller_->suggestions) list_->addItem(symbol.symbolTitle.value_or(QString()));
}

void QuantitySettingSearchBox::pick(int row) {
    // The row may come from a caller or from a list whose suggestions have since been cleared:
    // with three suggestions only 0 to 2 pass.
    if (!controller_ || row < 0 || static_cast<std::size_t>(row) >= controller_->suggestions.size()) return;
    // Copied out first, because clearSuggestions below empties the vector that holds it.
    const QString title = controller_->suggestions[static_cast<std::size_t>(row)].symbolTitle.value_or(QString());
    closeOverlay();
    // The picked title is no new search.
    QScopedValueRollback guard(picking_, true);
    controller_->searchText.set(title);
    // Drops the rest of the list and any reply still due for the typed text, which would otherwise
    // open the popup again after the pick.
    controller_->clearSuggestions();
}

void QuantitySettingSearchBox::closeOverlay() {
    if (overlay_) closeAnchoredPopup(overlay_);
}
