/*
 * Turns changes of the field's text into user searches and lists the replies in a pop-up. A change
 * of text_ runs textChanged, which raises generation_ and then either stops, closes the list or
 * starts a search. The reply comes back through a callback to showOptions, and a click on a row
 * leads to pick, which writes text_ and then selection_. The list's rows and options_ keep the
 * same order, so a row number is enough to find its user.
 */
#include "ui/widgets/UserTypeAhead.h"

#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QListWidget>
#include <QScopedValueRollback>
#include <QVBoxLayout>

#include "core/AppColors.h"
#include "core/TextStyles.h"
#include "net/DropdownFunctions.h"
#include "ui/widgets/CustomScrollBar.h"
#include "ui/widgets/CustomTextField.h"
#include "ui/widgets/DropDownButton.h"

UserTypeAhead::UserTypeAhead(Observable<UserData>& selection, Options options, QWidget* parent)
    : QWidget(parent), selection_(selection), settings_(std::move(options)) {
    setObjectName(QStringLiteral("userListDropDown"));
    setFixedWidth(settings_.width);
    auto* box = new QFrame(this);
    box->setObjectName(QStringLiteral("userListBox"));
    box->setStyleSheet(QStringLiteral("#userListBox { border-radius: 5px; }"));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(box);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);

    CustomTextField::Options fieldOptions;
    fieldOptions.isShowPrefix = false;
    fieldOptions.isShowSufix = false;
    fieldOptions.fontStyle = TextStyle{poppinsMedium(10), AppColors().mainText};
    field_ = new CustomTextField(&text_, true, false, CustomTextField::KeyboardType::text,
                                 CustomTextField::InputAction::search, 64, settings_.hint, fieldOptions, box);
    field_->setMaximumWidth(200);
    if (settings_.readOnly && field_->lineEdit()) field_->lineEdit()->setReadOnly(true);
    // The field fills its box (up to its 200): at its own hint it left a narrow box's text no room.
    row->addWidget(field_, 1);

    // Listening starts before text_ is handed to userController, so a text set from there already
    // goes through textChanged.
    text_.listen(this, [this](const QString& value) { textChanged(value); });
    if (settings_.userController) settings_.userController(&text_);
}

UserTypeAhead::~UserTypeAhead() {
    closeOverlay();
    // The field holds the text holder, a member that goes before the children do.
    delete field_;
}

void UserTypeAhead::textChanged(const QString& value) {
    // Whatever was asked for before this text is out of date now.
    const std::uint64_t generation = ++generation_;
    // Both cases leave before the selection can be cleared, but after generation_ went up, so
    // replies still under way are dropped here too.
    if (picking_ || settings_.readOnly) return;
    // A text that names the user chosen (a list's boxes put back after its load failed) is no search.
    const std::optional<QString>& chosen = selection_().userName;
    // With "Anna" chosen, "Anna" matches and starts no search; "Ann" does not, so the selection is
    // cleared and its three characters are searched. An empty name never counts as a match.
    const bool namesChosen = chosen && !chosen->isEmpty() && value == *chosen;
    // Any other text (emptied, or typed over the name) is no longer that pick: the query asks what the
    // box reads.
    if (!namesChosen && selection_().userId) selection_.set(UserData{});
    if (value.size() < minimumChars || namesChosen) {
        options_.clear();
        closeOverlay();
        return;
    }
    QPointer<UserTypeAhead> self(this);
    auto shown = [self, generation](std::vector<UserData> users) {
        // The reply may arrive after the widget is gone, so self is tested before generation_ is
        // read through it. If "abc" was asked as 1 and "abcd" as 2, reply 1 finds generation_ at 2
        // and is ignored.
        if (!self || generation != self->generation_) return;
        self->showOptions(std::move(users));
    };
    if (settings_.search) {
        settings_.search(value, this, std::move(shown));
        return;
    }
    dropdownFunctions::getUserListByKeyWord(value, settings_.rollType, this, std::move(shown));
}

void UserTypeAhead::showOptions(std::vector<UserData> users) {
    options_ = std::move(users);
    if (options_.empty()) {
        closeOverlay();
        return;
    }
    // An open pop-up is reused and only its rows are replaced; a new one is built once overlay_ is
    // null again.
    if (!overlay_) {
        auto* overlay = new QFrame;
        overlay->setObjectName(QStringLiteral("userListOverlay"));
        overlay->setStyleSheet(
            QStringLiteral("#userListOverlay { background: white; border: 1px solid #9B9BAD; "
                           "border-bottom-left-radius: 4px; border-bottom-right-radius: 4px; }"));
        // With the default options this is 250 - 3 = 247 wide and 150 high.
        overlay->setFixedSize(settings_.dropDownWidth.value_or(settings_.width - 3),
                              settings_.dropDownHeight.value_or(overlayHeight));
        // Neither the frame nor the list takes focus, so the user can go on typing in the field
        // while the list is open.
        overlay->setFocusPolicy(Qt::NoFocus);
        auto* column = new QVBoxLayout(overlay);
        column->setContentsMargins(1, 1, 1, 1);
        auto* list = new QListWidget(overlay);
        list->setObjectName(QStringLiteral("userList"));
        list->setFocusPolicy(Qt::NoFocus);
        list->setFrameShape(QFrame::NoFrame);
        list->setFont(poppinsMedium(12));
        list->setStyleSheet(QStringLiteral("QListWidget::item { padding: 10px; }"));
        new CustomScrollBar(AppColors().primaryBlue, list);
        connect(list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
            if (list_) pick(list_->row(item));
        });
        column->addWidget(list);
        list_ = list;
        overlay_ = overlay;
        QPointer<UserTypeAhead> self(this);
        // The callback clears both pointers on closing, so the next reply builds a new pop-up
        // instead of filling the closed one.
        openAnchoredPopup(field_, overlay, QStringLiteral("userList"), [self] {
            if (!self) return;
            self->overlay_ = nullptr;
            self->list_ = nullptr;
        });
    }
    list_->clear();
    // A user without a name still gets an empty row; skipping it would shift the later rows
    // against options_.
    for (const UserData& user : options_) list_->addItem(user.userName.value_or(QString()));
}

void UserTypeAhead::pick(int row) {
    // The negative test comes first because the cast would turn -1 into a huge index.
    if (row < 0 || static_cast<std::size_t>(row) >= options_.size()) return;
    // A copy, so it stays valid even if a listener called below changes options_.
    const UserData user = options_[row];
    closeOverlay();
    {
        // The picked name in the field is not a new search.
        QScopedValueRollback guard(picking_, true);
        text_.set(user.userName.value_or(QString()));
    }
    // Set after the text, so the selection's listeners find the field already reading the picked
    // name.
    selection_.set(user);
    qDebug().noquote() << "You just selected" << user.userName.value_or(QString());
}

void UserTypeAhead::closeOverlay() {
    // overlay_ is not reset here; the callback given to openAnchoredPopup does that.
    if (overlay_) closeAnchoredPopup(overlay_);
}
