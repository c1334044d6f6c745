/*
 * Builds the create and edit form once and from then on keeps its widgets in step with the
 * controller c_. vBuilder makes the form on its first call and ends with sync, which shows or
 * hides named parts, runs the refreshers_ and lets syncExchanges rebuild or refresh the exchange
 * tables. Switches and Yes/No options keep no value of their own: they read the controller through
 * small functions when they paint, and a tap changes the controller. Table widgets find their
 * exchange by key, because the list can change under them. Sizes come from applySizes, which
 * follows the main window.
 */
#include "ui/users/CreateUserScreen.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "core/AppColors.h"
#include "core/AppCore.h"
#include "core/MainState.h"
#include "core/TextStyles.h"
#include "ui/widgets/Assets.h"
#include "ui/widgets/CheckListDropDown.h"
#include "ui/widgets/CustomButton.h"
#include "ui/widgets/CustomTextField.h"
#include "ui/widgets/DropDowns.h"
#include "ui/widgets/StatusViews.h"
#include "ui/widgets/WindowShare.h"
#include "ui/widgets/WrapRow.h"

using createUserRules::Field;

namespace {

// These values are 0xAARRGGBB, and QColor built from such a number ignores the alpha byte and is
// opaque. The title bar's style sheet spells the same blue out as #2173FD, so a new blue has to be
// set in both places.
const QColor formBlue(0xFF2173FD);
const QColor formGrey(0xFF9B9BAD);
const QColor formTrack(0xFFEBECED);
const QColor formRed(0xFFFF0000);

// Without a parent the label is adopted by the layout it is added to. A caller that wants another
// colour replaces the whole style sheet, as the sharing warning and the invisible credit words do.
QLabel* formText(const QString& text, const QFont& font, QWidget* parent = nullptr) {
    auto* label = new QLabel(text, parent);
    // Names and words come from the server or the user: never rich text.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: black;"));
    return label;
}

// A widget rather than layout spacing, because a widget can be named and hidden: the gap under the
// "Exchange" heading goes away with its section in sync.
QWidget* formGap(int height) {
    auto* gap = new QWidget;
    gap->setFixedHeight(height);
    return gap;
}

// An eye that says whether a password shows; a tap flips it.
class FormEye : public QWidget {
public:
    // The eye stores two functions and no state: hidden is asked again at each paint, so the icon
    // follows the controller even when something other than a tap changed the flag, provided it is
    // repainted.
    FormEye(std::function<bool()> hidden, std::function<void()> tap)
        : hidden_(std::move(hidden)), tap_(std::move(tap)) {
        setFixedSize(22, 22);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(formGrey, 1.5));
        p.drawEllipse(QRectF(2, 6, 18, 10));
        p.setBrush(formGrey);
        p.drawEllipse(QPointF(11, 11), 2.5, 2.5);
        // The stroke through the eye stands for a hidden password; without it the text is
        // readable.
        if (hidden_()) p.drawLine(QPointF(4, 19), QPointF(18, 3));
    }
    void mousePressEvent(QMouseEvent* event) override {
        // Accepting the press keeps it from travelling on to the parent widget. The tap runs
        // before update, so the repaint already reads the flipped flag.
        event->accept();
        tap_();
        update();
    }

private:
    std::function<bool()> hidden_;
    std::function<void()> tap_;
};

}  // namespace

// A row whose every part takes the same tap.
class CreateUserTapRow : public QWidget {
public:
    // The labels placed in such a row are plain text and let mouse presses through to their
    // parent, which is how a tap on the words reaches the row.
    explicit CreateUserTapRow(std::function<void()> tap) : tap_(std::move(tap)) { setCursor(Qt::PointingHandCursor); }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        event->accept();
        // The tap may lead to a rebuild of the exchange tables that removes this very row. The
        // update below still needs a living object, which holds because buildExchangeTables uses
        // deleteLater instead of deleting at once.
        tap_();
        update();
    }

private:
    std::function<void()> tap_;
};

// A small switch with its label; a tap anywhere on the row is a tap on the switch.
class CreateUserSwitchRow : public CreateUserTapRow {
public:
    CreateUserSwitchRow(const QString& label, std::function<bool()> on, std::function<void()> tap)
        : CreateUserTapRow(std::move(tap)), on_(std::move(on)) {
        auto* row = new QHBoxLayout(this);
        // The switch is painted over the 25 pixels at the left, so the margin of 35 leaves 10
        // between it and the label. Widening the painted frame means raising this margin too.
        row->setContentsMargins(35, 0, 0, 0);
        text_ = formText(label, poppinsMedium(12), this);
        text_->setObjectName(QStringLiteral("switchLabel"));
        row->addWidget(text_);
        row->addStretch();
        setFixedHeight(22);
    }
    bool isOn() const { return on_(); }
    QLabel* label() const { return text_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool on = on_();
        const QColor edge = on ? formBlue : formGrey;
        // The offset of 1.25 is half the 2.5 pen, which Qt draws centred on the outline. At the
        // fixed height of 22 the frame starts at 2.5 + 1.25 = 3.75 and is 14.5 high, so with its
        // pen it covers 2.5 to 19.5, the middle 17 pixels, and spans 0 to 25 across.
        const QRectF frame(1.25, (height() - 17) / 2.0 + 1.25, 22.5, 14.5);
        p.setPen(QPen(edge, 2.5));
        p.setBrush(formTrack);
        p.drawRoundedRect(frame, 7, 7);
        p.setPen(Qt::NoPen);
        p.setBrush(edge);
        // The knob sits 7 pixels in from one end, the same as the corner radius: x is 23.75 - 7 =
        // 16.75 when on and 1.25 + 7 = 8.25 when off.
        const qreal knobX = on ? frame.right() - 7 : frame.left() + 7;
        p.drawEllipse(QPointF(knobX, frame.center().y()), 4, 4);
    }

private:
    std::function<bool()> on_;
    QLabel* text_;
};

// One option of a Yes/No pair: a round box and its word, both taking the tap.
class CreateUserChoiceOption : public QWidget {
public:
    // The option does not know its partner. Yes and No are separate widgets over one choice, and a
    // cleared choice makes selected false for both, so neither shows a dot.
    CreateUserChoiceOption(const QString& word, std::function<bool()> selected, std::function<void()> tap)
        : selected_(std::move(selected)), tap_(std::move(tap)) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(25, 0, 0, 0);
        row->addWidget(formText(word, poppinsMedium(12), this));
        setFixedHeight(22);
        setCursor(Qt::PointingHandCursor);
    }
    bool isSelected() const { return selected_(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF circle(1, 1, 18, 18);
        p.setPen(QPen(selected_() ? formBlue : formGrey, 1.5));
        p.setBrush(Qt::white);
        p.drawEllipse(circle);
        if (selected_()) {
            p.setPen(Qt::NoPen);
            p.setBrush(formBlue);
            p.drawEllipse(circle.center(), 5, 5);
        }
    }
    void mousePressEvent(QMouseEvent* event) override {
        event->accept();
        // No repaint is asked for here, because a tap can change both halves of the pair; the
        // refresher added in adminTopView repaints the two together.
        tap_();
    }

private:
    std::function<bool()> selected_;
    std::function<void()> tap_;
};

namespace {

// The black layer over a loading form: it takes every tap, and the form under it is disabled.
class FormLoadingLayer : public QWidget {
public:
    // The spinner is centred by the layer's own layout, but the layer itself is in no layout, so
    // layoutOverlay has to give it the panel's size.
    explicit FormLoadingLayer(QWidget* parent) : QWidget(parent) {
        auto* centre = new QVBoxLayout(this);
        centre->addWidget(new SpinnerIndicator(this), 0, Qt::AlignCenter);
    }

protected:
    // An alpha of 77 out of 255 is about 30 per cent, so the form stays visible through the black.
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(0, 0, 0, 77)); }
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
};

// Looks a row up by its key on each use, because an index or pointer kept in a widget could go
// stale when the list changes. The pointer returned is good until exchangeList changes and is null
// when the key is gone, so callers test it.
CreateUserController::ExchangeData* formRow(CreateUserController* c, std::uint64_t key) {
    if (!c) return nullptr;
    for (auto& row : c->exchangeList)
        if (row.key == key) return &row;
    return nullptr;
}

// The same lookup for the rule functions that take an index. With no controller or no such key it
// returns the largest std::size_t, which is passed on to those functions as it is.
std::size_t formRowIndex(CreateUserController* c, std::uint64_t key) {
    for (std::size_t i = 0; c && i < c->exchangeList.size(); ++i)
        if (c->exchangeList[i].key == key) return i;
    return static_cast<std::size_t>(-1);
}

}  // namespace

CreateUserScreen::CreateUserScreen(QWidget* parent) : BaseView<CreateUserController>(parent) {
    setObjectName(QStringLiteral("createUserScreen"));
}

// Enters the widget under a name that sync and part use to find it. The name must match the one in
// sync's table exactly, and using a name twice makes the later widget replace the earlier one in
// parts_.
void CreateUserScreen::named(QWidget* w, const QString& name) {
    w->setObjectName(name);
    parts_[name] = w;
}

QWidget* CreateUserScreen::part(const QString& name) const {
    const auto it = parts_.find(name);
    return it == parts_.end() ? nullptr : it->second.data();
}

bool CreateUserScreen::isPartShown(const QString& name) const {
    QWidget* w = part(name);
    if (!w) return false;
    // Shown when it and every parent up to the form is not hidden.
    for (QWidget* at = w; at && at != this; at = at->parentWidget())
        if (at->isHidden()) return false;
    return true;
}

CustomTextField* CreateUserScreen::field(Field f) const {
    const auto it = fields_.find(f);
    return it == fields_.end() ? nullptr : it->second;
}

// Makes one input bound to the controller's text and enters it in fields_, where applySizes, sync
// and moveFocus look it up. The label, hint, pattern and length limit come from
// createUserRules::fieldFormat, so a change to a field's format belongs there.
CustomTextField* CreateUserScreen::makeField(Field f, Observable<QString>& text, std::function<void()> onChange) {
    const createUserRules::FieldFormat format = createUserRules::fieldFormat(f);
    CustomTextField::Options options;
    options.isNoNeededCapital = true;
    options.roundCorner = 5;
    options.focusBorderColor = formBlue;
    options.borderColor = formGrey;
    if (!format.pattern.isEmpty()) options.regex = format.pattern;
    options.onChange = std::move(onChange);
    // The done key hands over to moveFocus with this field as the start; the next stop depends on
    // the role and on whether a user is being edited, so it is worked out at that moment.
    options.onDoneClick = [this, f] { moveFocus(f); };
    const bool obscured = f == Field::password || f == Field::retype;
    if (obscured) {
        // The password and its repeat have separate flags, so showing one leaves the other hidden.
        // The eye changes only the controller's flag; the echo mode of the input is set from it in
        // sync.
        options.suffixIcon = new FormEye(
            [this, f] { return c_ && (f == Field::password ? c_->isPasswordObscure : c_->isRetypePasswordObscure); },
            [this, f] {
                if (!c_) return;
                bool& hidden = f == Field::password ? c_->isPasswordObscure : c_->isRetypePasswordObscure;
                hidden = !hidden;
                c_->update();
            });
    }
    auto* w =
        new CustomTextField(&text, true, obscured,
                            format.numeric ? CustomTextField::KeyboardType::number : CustomTextField::KeyboardType::text,
                            CustomTextField::InputAction::next, format.maxLength, format.hint, std::move(options));
    w->setObjectName(QStringLiteral("field:") + format.label);
    // One height, whatever room the form has: a field the scroll area squeezed grew back under the
    // pointer once typed in, and the next click landed in another field.
    w->setSizePolicy(w->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    fields_[f] = w;
    return w;
}

void CreateUserScreen::vBuilder() {
    // c_ doubles as the mark that the form exists. It is set before makeForm, whose builders bind
    // their inputs to it, and the listeners come after makeForm because sync touches widgets that
    // have to exist by then.
    if (!c_) {
        c_ = controller();
        makeForm();
        c_->isDataLoaded.listen(this, [this](bool) { sync(); });
        c_->isLoading.listen(this, [this](bool) { sync(); });
        // Each Create User and each Edit starts at the top, with the role and the user's details.
        connect(c_, &CreateUserController::useStarted, this, [this] { scroll_->verticalScrollBar()->setValue(0); });
    }
    sync();
}

// Puts the title bar, the scrolling form and the buttons one under another in a panel of its own,
// centred by the stretches on both sides. Widgets are created hidden or shown without regard to
// role here; sync decides that afterwards.
void CreateUserScreen::makeForm() {
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    panel_ = new QWidget(this);
    panel_->setObjectName(QStringLiteral("createUserPanel"));
    // A plain QWidget draws a style sheet background only with this attribute. The selector by
    // object name keeps the colour from spreading to the widgets inside.
    panel_->setAttribute(Qt::WA_StyledBackground);
    panel_->setStyleSheet(QStringLiteral("#createUserPanel { background: #E0E0E0; }"));
    outer->addStretch();
    outer->addWidget(panel_);
    outer->addStretch();

    auto* column = new QVBoxLayout(panel_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new QWidget(panel_);
    bar->setObjectName(QStringLiteral("createUserTitleBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("#createUserTitleBar { background: #2173FD; }"));
    bar->setFixedHeight(32);
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(30, 0, 0, 0);
    title_ = new QLabel(bar);
    title_->setFont(poppinsSemiBold(14));
    title_->setStyleSheet(QStringLiteral("color: white;"));
    title_->setAlignment(Qt::AlignCenter);
    barRow->addWidget(title_, 1);
    auto* closeIcon = new QLabel(bar);
    closeIcon->setObjectName(QStringLiteral("createUserClose"));
    closeIcon->setPixmap(assets::pixmap(assets::close, 10, Qt::white));
    closeIcon->setAlignment(Qt::AlignCenter);
    closeIcon->setFixedSize(30, 30);
    closeIcon->setCursor(Qt::PointingHandCursor);
    // A QLabel has no click signal, so the release is caught in eventFilter, which recognises the
    // icon by close_.
    closeIcon->installEventFilter(this);
    close_ = closeIcon;
    barRow->addWidget(closeIcon);
    column->addWidget(bar);

    scroll_ = new QScrollArea(panel_);
    scroll_->setWidgetResizable(true);
    // The form scrolls down only: Tab never scrolls it sideways, every column is sized to fit.
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("createUserBody"));
    body->setAttribute(Qt::WA_StyledBackground);
    body->setStyleSheet(QStringLiteral("#createUserBody { background: #E0E0E0; }"));
    auto* sections = new QVBoxLayout(body);
    sections->setSpacing(0);
    sections->addWidget(formText(QStringLiteral("Select user Type"), poppinsRegular(12)));
    sections->addWidget(formGap(10));
    sections->addWidget(topRow());
    sections->addWidget(adminTopView());
    sections->addWidget(userDetails());
    sections->addWidget(masterPartnershipDetailsView());
    sections->addWidget(switches());
    sections->addStretch();
    scroll_->setWidget(body);
    // The stretch of 1 gives the form the spare height up to the maximum set in eventFilter; what
    // is left beyond that falls to the stretch at the end of the column.
    column->addWidget(scroll_, 1);
    // Under the scrolling form, so Save/Update and Cancel stay in sight however long the form is.
    buttonRow_ = buttons();
    column->addWidget(buttonRow_);
    // A form shorter than the panel keeps its buttons right under it.
    column->addStretch(0);
    body->installEventFilter(this);
    // Whether the scroll bar is needed changes with the form's height, and applySizes moves the
    // buttons' right margin by the bar's width, so each change of range runs it again.
    connect(scroll_->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { applySizes(); });

    panel_->installEventFilter(this);
    // Created after the other children of the panel, so it starts on top of them, and it is left
    // out of the column so that it can cover them all.
    overlay_ = new FormLoadingLayer(panel_);
    overlay_->setObjectName(QStringLiteral("createUserLoading"));
    // Run once everything is built, as it reads the scroll area, the buttons and both credit
    // labels without testing them all for null.
    applySizes();
    new windowShare::Follower(this, [this] { applySizes(); });
}

bool CreateUserScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == close_ && event->type() == QEvent::MouseButtonRelease) {
        if (c_) createUserRules::cancelForm(*c_);
        return true;
    }
    if (watched == panel_ && event->type() == QEvent::Resize) layoutOverlay();
    // The scrolling part is no taller than the form, whose sections come and go with the role.
    // A row of choices that wraps (the admin's six at 1366 x 768) is taller than the size hint says.
    if (scroll_ && watched == scroll_->widget() && event->type() == QEvent::LayoutRequest) {
        const QWidget* body = scroll_->widget();
        int height = body->sizeHint().height();
        // Of the two heights the larger wins: a size hint of 600 with 640 needed at the present
        // width gives 640. The lower bound of 1 keeps an empty form from setting a maximum height
        // of 0.
        if (body->hasHeightForWidth()) height = std::max(height, body->heightForWidth(scroll_->viewport()->width()));
        scroll_->setMaximumHeight(std::max(1, height));
    }
    // A layout request or a panel resize is passed on and not swallowed; stopping it here would
    // keep the watched widget from handling its own layout.
    return BaseView<CreateUserController>::eventFilter(watched, event);
}

QWidget* CreateUserScreen::topRow() {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(20);
    // The role list is read through a function at the time it is needed, so a list that arrives
    // later is picked up; without a controller it is empty. A new choice runs
    // resetByUserTypeDropDown.
    roleDropDown_ = dropdownFunctions::userTypeDropDown(
        c_->selectedUserType, [this] { return c_ ? c_->userTypeList : dropdownFunctions::RoleList(); }, 200,
        [this] {
            if (c_) c_->resetByUserTypeDropDown();
        });
    roleDropDown_->setObjectName(QStringLiteral("roleDropDown"));
    line->addWidget(roleDropDown_);
    auto* rent = new CreateUserSwitchRow(
        QStringLiteral("Is Rent"), [this] { return c_->isRent(); },
        [this] {
            c_->isRent.set(!c_->isRent());
            c_->update();
        });
    named(rent, QStringLiteral("Is Rent"));
    line->addWidget(rent);
    // Reads the same flag as the "Auto Square Off" switch further down. The two go to different
    // rule functions, and the section table decides which of them the role shows.
    auto* addMaster = new CreateUserSwitchRow(
        QStringLiteral("Add Master"), [this] { return c_->isAutoSquareOffOrAddMaster; },
        [this] { createUserRules::addMasterTapped(*c_); });
    named(addMaster, QStringLiteral("Add Master"));
    line->addWidget(addMaster);
    line->addStretch();
    return row;
}

QWidget* CreateUserScreen::adminTopView() {
    auto* view = new QWidget;
    named(view, QStringLiteral("adminTopView"));
    auto* outer = new QVBoxLayout(view);
    // The space above and below belongs to the view itself, so it disappears together with the
    // choices when the role has none.
    outer->setContentsMargins(0, 10, 0, 0);
    // Six choices do not fit a half-screen panel in one row: the rest go on below.
    auto* row = new WrapRow(nullptr, 30, 8);
    outer->addLayout(row);
    outer->addSpacing(20);
    // Pairs each label with a pointer to the controller's member, so one loop builds the whole
    // set. A further choice needs a line here and its place in the admin requests.
    const std::pair<QString, CreateUserController::Choice CreateUserController::*> items[] = {
        {QStringLiteral("CMP Order"), &CreateUserController::isCmpOrder},
        {QStringLiteral("Manual Order"), &CreateUserController::isManualOrder},
        {QStringLiteral("Delete Trade"), &CreateUserController::isDeleteTrade},
        {QStringLiteral("Cancel Order"), &CreateUserController::isCancelTrade},
        {QStringLiteral("Execute Pending Order"), &CreateUserController::isExecutePendingOrder},
        {QStringLiteral("View Only"), &CreateUserController::isOnlyView},
    };
    for (const auto& [label, member] : items) {
        auto* group = new QWidget(view);
        auto* col = new QVBoxLayout(group);
        col->setContentsMargins(0, 0, 0, 0);
        col->addWidget(formText(label, poppinsMedium(12), group));
        auto* pair = new QHBoxLayout;
        pair->setSpacing(10);
        // A structured binding cannot be captured by a lambda in C++17, so the member pointer is
        // copied into an ordinary variable first.
        const auto m = member;
        // Comparing the optional with true or false keeps a cleared choice apart from "no": it
        // equals neither, and both options are drawn empty. tapYes and tapNo work out the new
        // value from the present one.
        auto* yes = new CreateUserChoiceOption(
            QStringLiteral("Yes"), [this, m] { return c_->*m == true; },
            [this, m] {
                c_->*m = createUserRules::tapYes(c_->*m);
                c_->update();
            });
        auto* no = new CreateUserChoiceOption(
            QStringLiteral("No"), [this, m] { return c_->*m == false; },
            [this, m] {
                c_->*m = createUserRules::tapNo(c_->*m);
                c_->update();
            });
        named(yes, label + QStringLiteral(":Yes"));
        named(no, label + QStringLiteral(":No"));
        pair->addWidget(yes);
        pair->addWidget(no);
        col->addLayout(pair);
        // A fixed size keeps a group at its natural width, so the wrapping row moves whole groups
        // to the next line instead of stretching them.
        group->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        row->addWidget(group);
        refreshers_.push_back([yes, no] {
            yes->update();
            no->update();
        });
    }
    return view;
}

// Lays out the personal details, the limits and the empty containers for the exchange tables.
// Items that depend on the role are named here and shown or hidden later by sync, while the rows
// that change their order get a refresher.
QWidget* CreateUserScreen::userDetails() {
    auto* view = new QWidget;
    auto* col = new QVBoxLayout(view);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    col->addWidget(formText(QStringLiteral("User Details"), poppinsSemiBold(14)));

    // Two items side by side with the free space between them.
    const auto pairRow = [&col](QWidget* left, QWidget* right) {
        auto* row = new QHBoxLayout;
        row->addWidget(left, 0, Qt::AlignTop);
        row->addStretch();
        row->addWidget(right, 0, Qt::AlignTop);
        col->addLayout(row);
    };
    // Stacks a label over its input and names the box around both, so that hiding the box by name
    // takes the label along with the input.
    const auto labelled = [this](Field f, CustomTextField* input, const QString& name) {
        auto* box = new QWidget;
        auto* c = new QVBoxLayout(box);
        c->setContentsMargins(0, 0, 0, 0);
        c->setSpacing(4);
        c->addWidget(formText(createUserRules::fieldFormat(f).label, poppinsRegular(12)));
        c->addWidget(input);
        named(box, name);
        return box;
    };

    pairRow(labelled(Field::name, makeField(Field::name, c_->nameController), QStringLiteral("Name")),
            labelled(Field::userName, makeField(Field::userName, c_->userNameController), QStringLiteral("UserName")));
    pairRow(labelled(Field::password, makeField(Field::password, c_->passwordController), QStringLiteral("Password")),
            labelled(Field::retype, makeField(Field::retype, c_->retypePasswordController),
                     QStringLiteral("Retype Password")));

    // Row 7: the mobile number, then the client's cut-off or the master's credit.
    QWidget* mobile =
        labelled(Field::mobile, makeField(Field::mobile, c_->mobileNumberController), QStringLiteral("Mobile Number"));
    // The master's credit words stand beside the mobile field: an invisible copy keeps the columns even.
    creditWordsCopy_ = formText(QString(), poppinsMedium(12));
    creditWordsCopy_->setObjectName(QStringLiteral("creditWordsCopy"));
    creditWordsCopy_->setStyleSheet(QStringLiteral("color: transparent;"));
    creditWordsCopy_->setWordWrap(true);
    mobile->layout()->addWidget(creditWordsCopy_);
    // The cut-off and credit inputs pass a change handler, unlike the other inputs of this view:
    // the first applies cutOffChanged, the second asks for an update so that the amount in words
    // follows the typing.
    QWidget* cutOff = labelled(
        Field::cutOff, makeField(Field::cutOff, c_->cutOffController, [this] { createUserRules::cutOffChanged(*c_); }),
        QStringLiteral("Cut Off(%)"));
    QWidget* credit = labelled(Field::credit, makeField(Field::credit, c_->creditController, [this] { c_->update(); }),
                               QStringLiteral("Credit*"));
    creditWords_ = formText(QString(), poppinsMedium(12));
    creditWords_->setObjectName(QStringLiteral("creditWords"));
    creditWords_->setWordWrap(true);
    credit->layout()->addWidget(creditWords_);
    QWidget* remark = labelled(Field::remark, makeField(Field::remark, c_->remarkController), QStringLiteral("Remark"));

    auto* leverageBox = new QWidget;
    auto* lc = new QVBoxLayout(leverageBox);
    lc->setContentsMargins(0, 0, 0, 0);
    lc->addWidget(formText(QStringLiteral("Leverage"), poppinsRegular(12)));
    DropDownStyle style;
    style.width = 200;
    style.buttonHeight = 30;
    style.buttonFont = poppinsRegular(10);
    style.itemFont = poppinsRegular(10);
    // The list is read from the application state on demand and is empty while no AppCore exists.
    // The choice is bound to selectedLeverage, whose id the requests later send.
    leverage_ = bindDropDown<constantModelClass::AddMaster>(
        c_->selectedLeverage,
        [] {
            return AppCore::exists() ? AppCore::current().state().dropdownLists.arrLeverageList
                                     : std::vector<constantModelClass::AddMaster>{};
        },
        [](const constantModelClass::AddMaster& o) { return o.name.value_or(QString()); },
        [](const constantModelClass::AddMaster& o) { return o.id.has_value(); }, {}, style);
    leverage_->setObjectName(QStringLiteral("leverageDropDown"));
    lc->addWidget(leverage_);
    named(leverageBox, QStringLiteral("Leverage"));

    // Row 7 and 8 hold their items in fixed places; each shows or hides by the section table.
    auto* row7 = new QHBoxLayout;
    row7->addWidget(mobile, 0, Qt::AlignTop);
    row7->addStretch();
    row7->addWidget(cutOff, 0, Qt::AlignTop);
    auto* row8 = new QHBoxLayout;
    auto* row9 = new QHBoxLayout;
    col->addLayout(row7);
    col->addLayout(row8);
    col->addLayout(row9);
    // Credit moves between row 7 (master) and row 8 (client); remark and leverage between 8 and 9.
    refreshers_.push_back([this, row7, row8, row9, credit, remark, leverageBox] {
        // Role 3 is the master. An account type without a role id counts as not a master and gets
        // the client's arrangement.
        const bool master = c_->selectedUserType().roleId && c_->selectedUserType().roleId->toInt() == 3;
        // Adds the items from the left with a stretch between and after them: remark and leverage
        // become remark, stretch, leverage, stretch. A single item therefore stays at the left
        // edge.
        const auto put = [](QHBoxLayout* row, std::initializer_list<QWidget*> items) {
            for (QWidget* w : items) {
                row->addWidget(w, 0, Qt::AlignTop);
                if (w != *(items.end() - 1)) row->addStretch();
            }
            row->addStretch();
        };
        // Deleting a layout item removes the place and not the widget in it, so credit, remark and
        // leverage survive and can be placed again. This runs on every sync, so the old places and
        // stretches must go first or the rows would grow each time.
        for (QHBoxLayout* row : {row8, row9})
            while (QLayoutItem* item = row->takeAt(0)) delete item;
        row7->removeWidget(credit);
        if (master) {
            // Index 2 follows the mobile box and the stretch, so credit lands just before the
            // cut-off box, which keeps its place at the end of row 7.
            row7->insertWidget(2, credit, 0, Qt::AlignTop);
            put(row8, {remark, leverageBox});
        } else {
            put(row8, {credit, remark});
            put(row9, {leverageBox});
        }
    });

    // This box gets no name and has no entry in sync's table, so the devices field is not switched
    // with the role.
    auto* devices = new QWidget;
    auto* dc = new QVBoxLayout(devices);
    dc->setContentsMargins(0, 0, 0, 0);
    dc->addSpacing(14);
    dc->addWidget(formText(QStringLiteral("Allowed Devices For Login"), poppinsSemiBold(14)));
    dc->addWidget(makeField(Field::allowedDevices, c_->allowedDevicesController));
    col->addWidget(devices);

    // The texts are held as pointers so that the inputs bind to the controller's own observables
    // and not to copies that end with the loop.
    for (const auto& [f, text, name] : {std::tuple{Field::maximumAllowedMasters, &c_->maximumAllowedMastersController,
                                                   QStringLiteral("Maximum Allowed Masters")},
                                        std::tuple{Field::maximumAllowedClients, &c_->maximumAllowedClientsController,
                                                   QStringLiteral("Maximum Allowed Clients")}}) {
        auto* box = new QWidget;
        auto* bc = new QVBoxLayout(box);
        bc->setContentsMargins(0, 0, 0, 0);
        bc->addWidget(formText(name, poppinsSemiBold(14)));
        bc->addWidget(makeField(f, *text));
        named(box, name);
        col->addWidget(box);
    }

    auto* exchange = formText(QStringLiteral("Exchange"), poppinsSemiBold(14));
    named(exchange, QStringLiteral("Exchange"));
    col->addWidget(exchange);
    auto* exchangeGap = formGap(10);
    named(exchangeGap, QStringLiteral("exchangeGap"));
    col->addWidget(exchangeGap);
    // Both tables start with an empty vertical layout; buildExchangeTables relies on that type
    // when it casts the layout back, and fills the table of the current role.
    clientTable_ = new QWidget;
    named(clientTable_, QStringLiteral("exchangeFunctionClient"));
    new QVBoxLayout(clientTable_);
    col->addWidget(clientTable_);
    masterTable_ = new QWidget;
    named(masterTable_, QStringLiteral("exchangeFunctionMaster"));
    new QVBoxLayout(masterTable_);
    col->addWidget(masterTable_);
    return view;
}

// line and warning are output references: the function creates the labels and stores them in the
// members the caller passed, plLine_ and plWarning_ or brkLine_ and brkWarning_.
QWidget* CreateUserScreen::sharingColumn(Field f, const QString& warningText, QLabel*& line, QLabel*& warning) {
    Observable<QString>& text =
        f == Field::profitAndLossSharing ? c_->profitAndLossSharingController : c_->brkSharingController;
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(formText(createUserRules::fieldFormat(f).label, poppinsRegular(12)));
    CustomTextField* input = makeField(f, text);
    col->addWidget(input);
    auto* under = new QHBoxLayout;
    line = formText(QString(), poppinsRegular(12));
    warning = formText(QString(), poppinsRegular(12));
    warning->setStyleSheet(QStringLiteral("color: %1;").arg(formRed.name()));
    under->addWidget(line);
    under->addStretch();
    under->addWidget(warning);
    col->addLayout(under);
    // The label pointers are captured by value, so they have to be assigned before this lambda is
    // made. text is captured by reference, which is sound because it names an observable held by
    // the controller and not a local.
    refreshers_.push_back([this, f, input, warningText, line, warning, &text] {
        // The share is read from the signed-in user's profile at each refresh, so a profile that
        // arrives after the form was built still takes effect. Without one, sharingLine gets an
        // empty share.
        const myUserListModelClass::UserData* own = AppCore::current().state().ownProfile.get();
        const std::optional<Num> share =
            own ? (f == Field::profitAndLossSharing ? own->profitAndLossSharingDownLine : own->brkSharingDownLine)
                : std::nullopt;
        const createUserRules::SharingLine shown = createUserRules::sharingLine(share, text(), warningText);
        // The length limit depends on the text typed so far, so it is set again at each refresh
        // and not once in makeField.
        input->lineEdit()->setMaxChars(createUserRules::sharingMaxLength(text()));
        input->setEnabled(shown.enabled);
        line->setText(shown.line);
        warning->setText(shown.warning);
        warning->setVisible(!shown.warning.isEmpty());
    });
    return box;
}

QWidget* CreateUserScreen::masterPartnershipDetailsView() {
    auto* view = new QWidget;
    named(view, QStringLiteral("masterPartnershipDetailsView"));
    auto* col = new QVBoxLayout(view);
    col->setContentsMargins(0, 30, 0, 0);
    col->addWidget(formText(QStringLiteral("Partnership Share Details"), poppinsSemiBold(14)));
    auto* row = new QHBoxLayout;
    row->addWidget(sharingColumn(Field::profitAndLossSharing, createUserRules::plWarning, plLine_, plWarning_));
    row->addStretch();
    row->addWidget(sharingColumn(Field::brkSharing, createUserRules::brkWarning, brkLine_, brkWarning_));
    col->addLayout(row);
    return view;
}

QWidget* CreateUserScreen::switches() {
    auto* view = new QWidget;
    auto* col = new QVBoxLayout(view);
    col->setContentsMargins(0, 0, 0, 0);

    auto* highLowTitle = formText(QStringLiteral("High Low Between Limit"), poppinsSemiBold(14));
    named(highLowTitle, QStringLiteral("High Low Between Limit"));
    col->addWidget(highLowTitle);
    // Only the empty grid is made here; its switches depend on the exchange list and are put in by
    // buildExchangeTables.
    highLowGrid_ = new QWidget;
    named(highLowGrid_, QStringLiteral("highLowBetWeenTradeView"));
    new QGridLayout(highLowGrid_);
    col->addWidget(highLowGrid_);

    // name serves as the label on screen and as the key in parts_, so rewording a switch means
    // changing sync's table as well. The refresher repaints the switch when its flag changed by
    // some way other than a tap on it.
    const auto add = [this, col](const QString& name, std::function<bool()> on, std::function<void()> tap) {
        auto* row = new CreateUserSwitchRow(name, std::move(on), std::move(tap));
        named(row, name);
        col->addWidget(row);
        refreshers_.push_back([row] { row->update(); });
    };
    add(
        QStringLiteral("Auto Square Off"), [this] { return c_->isAutoSquareOffOrAddMaster; },
        [this] { createUserRules::autoSquareOffTapped(*c_); });
    // Shows the flag that a master's request sends as both marketOrder and manualOrder and a
    // client's as closeOnly.
    add(
        QStringLiteral("Market Order"), [this] { return c_->isCloseOnlyOrMarketOrder; },
        [this] {
            c_->isCloseOnlyOrMarketOrder = !c_->isCloseOnlyOrMarketOrder;
            c_->update();
        });
    add(
        QStringLiteral("Symbol wise SL/Limit(%)"), [this] { return c_->isHighLowSLLimitPercentage; },
        [this] { createUserRules::symbolWiseSLTapped(*c_); });
    add(
        QStringLiteral("Allow chat with super admin"), [this] { return c_->isAllowChatWithSuperAdmin; },
        [this] {
            c_->isAllowChatWithSuperAdmin = !c_->isAllowChatWithSuperAdmin;
            c_->update();
        });
    add(
        QStringLiteral("Fresh Limit SL"), [this] { return c_->isFreshLimitSL(); },
        [this] {
            c_->isFreshLimitSL.set(!c_->isFreshLimitSL());
            c_->update();
        });
    add(
        QStringLiteral("Fifteen Days"), [this] { return c_->isFifteenDays(); },
        [this] {
            c_->isFifteenDays.set(!c_->isFifteenDays());
            c_->update();
        });

    // A tap beside the box flips the flag here. A press on the box is accepted by the box itself
    // and does not reach this row, so one tap does not flip the flag twice.
    auto* firstLoginRow = new CreateUserTapRow([this] {
        c_->isChangePasswordOnFirstLogin = !c_->isChangePasswordOnFirstLogin;
        c_->update();
    });
    named(firstLoginRow, QStringLiteral("Change Password on First Login"));
    auto* fl = new QHBoxLayout(firstLoginRow);
    fl->setContentsMargins(0, 0, 0, 0);
    firstLogin_ = new QCheckBox(firstLoginRow);
    firstLogin_->setObjectName(QStringLiteral("changePasswordOnFirstLoginBox"));
    // clicked comes from the user alone, not from setChecked, so sync can set the box without
    // running this handler. The new state is taken from the signal and not flipped.
    connect(firstLogin_, &QCheckBox::clicked, this, [this](bool on) {
        c_->isChangePasswordOnFirstLogin = on;
        c_->update();
    });
    fl->addWidget(firstLogin_);
    fl->addSpacing(10);
    fl->addWidget(formText(QStringLiteral("Change Password on First Login"), poppinsRegular(12)));
    fl->addStretch();
    auto* firstLoginHolder = new QWidget;
    auto* fh = new QVBoxLayout(firstLoginHolder);
    fh->setContentsMargins(0, 10, 0, 0);
    fh->addWidget(firstLoginRow);
    col->addWidget(firstLoginHolder);
    return view;
}

QWidget* CreateUserScreen::buttons() {
    auto* view = new QWidget(panel_);
    auto* row = new QHBoxLayout(view);
    row->setSpacing(10);
    CustomButtonOptions options;
    options.focusShadowColor = formBlue;
    options.noNeedBorderRadius = true;
    options.buttonHeight = 30;
    save_ = new CustomButton(
        formBlue, false,
        [this] {
            // A press while a request is running is ignored, which keeps the same form from being
            // sent twice. Cancel has no such test and works during a request too.
            if (c_ && !c_->isLoading()) c_->onSavePressed();
        },
        Qt::white, Qt::white, 12, QStringLiteral("Save"), options);
    save_->setObjectName(QStringLiteral("saveButton"));
    CustomButtonOptions cancelOptions = options;
    cancelOptions.borderColor = formBlue;
    cancel_ = new CustomButton(
        Qt::white, false,
        [this] {
            if (c_) createUserRules::cancelForm(*c_);
        },
        formBlue, formBlue, 12, QStringLiteral("Cancel"), cancelOptions);
    cancel_->setObjectName(QStringLiteral("cancelButton"));
    row->addWidget(save_, 1);
    row->addWidget(cancel_, 1);
    return view;
}

void CreateUserScreen::moveFocus(Field from) {
    if (!c_) return;
    const createUserRules::Sections s = createUserRules::sectionsOf(*c_);
    std::optional<std::int64_t> role;
    if (const auto& id = c_->selectedUserType().roleId) role = id->toInt();
    // The next field depends on the visible sections, the role and whether a user is being edited.
    // An empty answer ends the chain and leaves the focus where it is.
    const std::optional<Field> to = createUserRules::nextFocus(from, s, role, c_->selectedUserData.has_value());
    if (!to) return;
    // Leverage is a drop-down and is not in fields_, so it is handled apart: it takes the focus
    // and opens its menu at once.
    if (*to == Field::leverage) {
        leverage_->setFocus(Qt::OtherFocusReason);
        leverage_->openMenu();
        return;
    }
    // A disabled target, such as a sharing field that sharingLine has switched off, is not
    // focused, and no further field is tried.
    if (CustomTextField* target = field(*to); target && target->isEnabled())
        target->editor()->setFocus(Qt::TabFocusReason);
}

// Brings the whole form in line with the controller and can be called at any time, as it sets
// states and does not flip them. The sections are worked out once and also decide the credit words
// and the exchange tables, so the parts agree within one pass.
void CreateUserScreen::sync() {
    if (!c_) return;
    const createUserRules::Sections s = createUserRules::sectionsOf(*c_);
    const bool editing = c_->selectedUserData.has_value();
    title_->setText(editing ? QStringLiteral("Edit User") : QStringLiteral("Create User"));
    save_->setText(editing ? QStringLiteral("Update") : QStringLiteral("Save"));
    save_->setLoading(c_->isLoading());
    // The role and user name are fixed once the user exists; the edit requests send neither.
    roleDropDown_->setEnabled(!editing);
    field(Field::userName)->setEnabled(!editing);

    // One line for each part that depends on the role, keyed by the name given to named. A section
    // that consists of several parts, such as the heading and grid of the high-low limits, needs a
    // line for each.
    const std::pair<const char*, bool> shown[] = {
        {"Is Rent", s.isRent},
        {"Add Master", s.addMaster},
        {"adminTopView", s.adminPermissions},
        {"Retype Password", s.retype},
        {"Mobile Number", s.mobile},
        {"Cut Off(%)", s.cutOff},
        {"Credit*", s.credit()},
        {"Remark", s.remark},
        {"Leverage", s.leverage()},
        {"Maximum Allowed Masters", s.maximumAllowedMasters},
        {"Maximum Allowed Clients", s.maximumAllowedClients},
        {"Exchange", s.exchangeHeading},
        {"exchangeGap", s.exchangeGap},
        {"exchangeFunctionClient", s.clientTable},
        {"exchangeFunctionMaster", s.masterTable},
        {"masterPartnershipDetailsView", s.partnership},
        {"High Low Between Limit", s.highLow},
        {"highLowBetWeenTradeView", s.highLow},
        {"Auto Square Off", s.autoSquareOff},
        {"Market Order", s.marketOrder},
        {"Symbol wise SL/Limit(%)", s.symbolWiseSL},
        {"Allow chat with super admin", s.allowChat},
        {"Fresh Limit SL", s.freshLimitSL},
        {"Fifteen Days", s.fifteenDays},
        {"Change Password on First Login", s.changePasswordOnFirstLogin},
    };
    // An unknown name is passed over without a sign, so a misspelled entry leaves its part as
    // visible as it was.
    for (const auto& [name, visible] : shown)
        if (QWidget* w = part(QString::fromLatin1(name))) w->setVisible(visible);

    for (Field f : {Field::password, Field::retype}) {
        const bool hidden = f == Field::password ? c_->isPasswordObscure : c_->isRetypePasswordObscure;
        field(f)->lineEdit()->setEchoMode(hidden ? QLineEdit::Password : QLineEdit::Normal);
    }
    const QString words = c_->creditController().isEmpty() ? QString() : c_->numericToWord();
    creditWords_->setText(words);
    creditWords_->setVisible(!words.isEmpty());
    // The copy gets the same words for a master only, where credit stands beside the mobile
    // number. Both columns then wrap to the same height; in other roles the copy is empty and
    // hidden.
    creditWordsCopy_->setText(s.masterCredit ? words : QString());
    creditWordsCopy_->setVisible(s.masterCredit && !words.isEmpty());
    {
        const QSignalBlocker block(firstLogin_);
        firstLogin_->setChecked(c_->isChangePasswordOnFirstLogin);
    }
    // The refreshers run before syncExchanges, since that may replace the table widgets; the
    // widgets these lambdas point to are built once and stay.
    for (const auto& refresh : refreshers_) refresh();
    syncExchanges(s);

    const bool loaded = c_->isDataLoaded();
    // The layer follows isDataLoaded, while a running save shows on the button through isLoading.
    // Disabling the scroll area matters as well, because the layer stops the mouse but not the
    // keyboard.
    overlay_->setVisible(!loaded);
    scroll_->setEnabled(loaded);
    if (!loaded) overlay_->raise();
    layoutOverlay();
}

void CreateUserScreen::syncExchanges(const createUserRules::Sections& s) {
    // A fingerprint of what the tables are built from: the kind of table, 4 for client, 3 for
    // master, 0 for none, then each row's key and number of groups. Client rows 7 and 9 with 2 and
    // 0 groups give {4, 7, 2, 9, 0}; three groups arriving for row 9 make it {4, 7, 2, 9, 3} and
    // cause a rebuild. Ticks are not part of it, so they only refresh the existing widgets.
    std::vector<std::int64_t> shape{s.clientTable ? 4 : s.masterTable ? 3 : 0};
    for (const auto& row : c_->exchangeList) {
        shape.push_back(static_cast<std::int64_t>(row.key));
        shape.push_back(static_cast<std::int64_t>(row.exchangeGroups.size()));
    }
    if (shape != tablesShape_) {
        // Stored before the build, which reads the kind of table from the first element. A shape
        // has at least that element, so it differs from an empty one and the first pass builds the
        // tables.
        tablesShape_ = shape;
        buildExchangeTables();
    }
    bool again = false;
    groupShown_.clear();
    // A row still waiting for its groups keeps an empty cell (and stays untickable).
    if (s.clientTable)
        for (auto& row : c_->exchangeList) {
            // groupDropDownPass is asked only for rows that have groups. A row that has them but
            // is not ready requests one more pass; a row still without groups does not, or the
            // form would keep updating itself until they arrived.
            const bool ready = !row.exchangeGroups.empty() && createUserRules::groupDropDownPass(row);
            groupShown_[row.key] = ready;
            again = again || (!row.exchangeGroups.empty() && !ready);
        }
    // Runs after groupShown_ has been filled, because the group drop-downs read it to decide
    // whether they show.
    for (const auto& refresh : tableRefreshers_) refresh();
    // The placeholder passes show the drop-down from the next rebuild on.
    if (again) QTimer::singleShot(0, c_, [c = c_] { c->update(); });
}

void CreateUserScreen::buildExchangeTables() {
    // The old refreshers hold plain pointers to the widgets removed below, so they have to go
    // before anything could run them.
    tableRefreshers_.clear();
    // All three containers are emptied, not just the one in use, so a change of role leaves no
    // rows of the other kind behind.
    for (QWidget* table : {masterTable_, clientTable_, highLowGrid_}) {
        QLayout* layout = table->layout();
        while (QLayoutItem* item = layout->takeAt(0)) {
            // Out of the form at once; deleted later, as a row's own box may have asked for this.
            if (QWidget* w = item->widget()) {
                w->hide();
                w->setParent(nullptr);
                w->deleteLater();
            }
            delete item;
        }
    }
    const std::int64_t role = tablesShape_.front();
    QVBoxLayout* table = static_cast<QVBoxLayout*>((role == 3 ? masterTable_ : clientTable_)->layout());
    table->setContentsMargins(0, 0, 0, 30);
    // For a shape that starts with 0 no header or rows are made, but the high-low switches below
    // still are; their visibility is a matter for sync.
    if (role == 3 || role == 4) {
        auto* header = new QWidget;
        auto* hr = new QHBoxLayout(header);
        hr->setContentsMargins(0, 0, 0, 0);
        auto* all = new QCheckBox(header);
        all->setObjectName(QStringLiteral("selectAllExchange"));
        // The master rule takes no argument, while the client rule is given the box's new state.
        // Either way the tick shown comes from isSelectAllExchange at the next refresh, which may
        // differ from what the click left.
        connect(all, &QCheckBox::clicked, this, [this, role](bool on) {
            if (role == 3)
                createUserRules::masterSelectAllTapped(*c_);
            else
                createUserRules::clientSelectAllChanged(*c_, on);
        });
        tableRefreshers_.push_back([this, all] {
            const QSignalBlocker block(all);
            all->setChecked(c_->isSelectAllExchange());
        });
        hr->addWidget(all);
        // The titles follow the order in which a row adds its cells, each with the same stretch of
        // 1, so that headings and cells line up. A new column needs both.
        QStringList titles{QStringLiteral("Exchange")};
        if (role == 4) titles << QStringLiteral("Turnover Brk.") << QStringLiteral("Symbol Brk.");
        titles << QStringLiteral("Group");
        for (const QString& t : titles) hr->addWidget(formText(t, poppinsSemiBold(12)), 1);
        table->addWidget(header);
        for (std::size_t i = 0; i < c_->exchangeList.size(); ++i)
            table->addWidget(role == 3 ? exchangeListViewMaster(i) : exchangeListViewClient(i));
    }
    auto* grid = static_cast<QGridLayout*>(highLowGrid_->layout());
    for (std::size_t i = 0; i < c_->exchangeList.size(); ++i)
        grid->addWidget(highLowBetWeenTradeView(i), static_cast<int>(i / 6), static_cast<int>(i % 6));
}

QWidget* CreateUserScreen::exchangeListViewMaster(std::size_t index) {
    // The key is captured and not the index, because the handlers outlive this call and the list
    // may have changed by the time they run.
    const std::uint64_t key = c_->exchangeList[index].key;
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("masterRow:") + c_->exchangeList[index].name.value_or(QString()));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto* box = new QCheckBox(row);
    box->setObjectName(QStringLiteral("rowBox"));
    connect(box, &QCheckBox::clicked, this, [this, key] {
        // The click has already flipped the box. When the rule returns false, sync puts the box
        // back to what the controller holds; without it the screen would show a tick the
        // controller does not have.
        if (!createUserRules::masterRowTapped(*c_, formRowIndex(c_, key))) sync();
    });
    line->addWidget(box);
    line->addWidget(formText(c_->exchangeList[index].name.value_or(QString()), poppinsRegular(12)), 1);
    // The selection function has to return a reference, so a row that has gone still needs a list
    // to refer to. This shared empty one stands in for it and must outlast the call, hence static.
    static std::vector<CreateUserController::Group> noGroups;
    CheckListDropDown* groups = dropdownFunctions::groupCheckListDropDown(
        [this, key]() -> std::vector<CreateUserController::Group>& {
            auto* r = formRow(c_, key);
            return r ? r->selectedGroupList : noGroups;
        },
        [this, key] {
            auto* r = formRow(c_, key);
            return r ? r->exchangeGroups : std::vector<CreateUserController::Group>{};
        },
        [this] { c_->update(); }, 200);
    groups->setObjectName(QStringLiteral("groupMultiSelect"));
    line->addWidget(groups, 1);
    tableRefreshers_.push_back([this, key, box, groups] {
        const auto* r = formRow(c_, key);
        if (!r) return;
        const QSignalBlocker block(box);
        box->setChecked(r->isExchangeSelected);
        // Groups can be chosen only while the exchange is ticked; the drop-down then reads its
        // lists anew.
        groups->setEnabled(r->isExchangeSelected);
        groups->refresh();
    });
    return row;
}

QWidget* CreateUserScreen::exchangeListViewClient(std::size_t index) {
    const std::uint64_t key = c_->exchangeList[index].key;
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("clientRow:") + c_->exchangeList[index].name.value_or(QString()));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto* box = new QCheckBox(row);
    box->setObjectName(QStringLiteral("rowBox"));
    // Unlike in the master's row, the new state of the box is passed to the rule. The three boxes
    // share the handling of a false result: sync restores the ticks from the controller.
    connect(box, &QCheckBox::clicked, this, [this, key](bool on) {
        if (!createUserRules::clientRowChanged(*c_, formRowIndex(c_, key), on)) sync();
    });
    line->addWidget(box);
    line->addWidget(formText(c_->exchangeList[index].name.value_or(QString()), poppinsRegular(12)), 1);
    auto* turnover = new QCheckBox(row);
    turnover->setObjectName(QStringLiteral("turnoverBox"));
    connect(turnover, &QCheckBox::clicked, this, [this, key] {
        if (!createUserRules::turnoverTapped(*c_, formRowIndex(c_, key))) sync();
    });
    auto* symbol = new QCheckBox(row);
    symbol->setObjectName(QStringLiteral("symbolBox"));
    connect(symbol, &QCheckBox::clicked, this, [this, key] {
        if (!createUserRules::symbolTapped(*c_, formRowIndex(c_, key))) sync();
    });
    line->addWidget(turnover, 1);
    line->addWidget(symbol, 1);
    QWidget* group = dropDownGroupSingleSelection(key);
    line->addWidget(group, 1);
    tableRefreshers_.push_back([this, key, box, turnover, symbol, group] {
        const auto* r = formRow(c_, key);
        if (!r) return;
        // Unset turnover and symbol choices are shown unticked. The blocker covers one box at a
        // time and ends with its turn of the loop.
        for (auto [b, on] :
             {std::pair{box, r->isExchangeSelected}, std::pair{turnover, r->isTurnOverSelected.value_or(false)},
              std::pair{symbol, r->isSymbolSelected.value_or(false)}}) {
            const QSignalBlocker block(b);
            b->setChecked(on);
        }
        // The brk boxes and the group depend on the exchange being ticked, while the exchange box
        // itself stays open to clicks.
        turnover->setEnabled(r->isExchangeSelected);
        symbol->setEnabled(r->isExchangeSelected);
        group->setEnabled(r->isExchangeSelected);
    });
    return row;
}

QWidget* CreateUserScreen::dropDownGroupSingleSelection(std::uint64_t key) {
    DropDownButton::Source source;
    // The names are listed in the order of exchangeGroups, without leaving any out, because pick
    // uses the chosen position directly as an index into the row's groups.
    source.options = [this, key] {
        QStringList names;
        if (const auto* r = formRow(c_, key))
            for (const auto& g : r->exchangeGroups) names << g.toString();
        return names;
    };
    source.shown = [this, key]() -> std::optional<QString> {
        const auto* r = formRow(c_, key);
        if (!r) return std::nullopt;
        return r->selectedGroup.value().toString();
    };
    source.pick = [this, key](int index) {
        // A negative index means nothing was picked and is ignored before the cast, which would
        // turn it into a very large number. A row that has gone is ignored too.
        if (auto* r = formRow(c_, key); r && index >= 0) {
            createUserRules::pickClientGroup(*r, static_cast<std::size_t>(index));
            c_->update();
        }
    };
    DropDownStyle style;
    style.width = 200;
    style.buttonHeight = 30;
    style.itemHeight = 25;
    style.buttonFont = poppinsRegular(10);
    style.itemFont = poppinsRegular(10);
    auto* drop = new DropDownButton(std::move(source), style);
    drop->setObjectName(QStringLiteral("groupDropDown"));
    tableRefreshers_.push_back([this, key, drop] {
        // The cell stays empty in the passes that set the placeholder up.
        const auto it = groupShown_.find(key);
        // A key with no entry counts as not ready, so in the master's case or for a new row the
        // drop-down stays hidden instead of showing an unfinished choice.
        drop->setVisible(it != groupShown_.end() && it->second);
        drop->refresh();
    });
    return drop;
}

QWidget* CreateUserScreen::highLowBetWeenTradeView(std::size_t index) {
    const std::uint64_t key = c_->exchangeList[index].key;
    const QString name = c_->exchangeList[index].name.value_or(QString());
    auto* item = new CreateUserSwitchRow(
        name,
        [this, key] {
            const auto* r = formRow(c_, key);
            return r && r->isHighLowTradeSelected.value_or(false);
        },
        [this, key] { createUserRules::highLowTapped(*c_, formRowIndex(c_, key)); });
    item->setObjectName(QStringLiteral("highLow:") + name);
    item->setFocusPolicy(Qt::StrongFocus);
    // The row keeps this widget as its focus target, and the strong focus policy lets it take the
    // focus. Each rebuild of the tables makes a new widget, so the pointer has to be set again
    // here.
    c_->exchangeList[index].highLowFocusNode = item;
    tableRefreshers_.push_back([item] { item->update(); });
    return item;
}

// Works out widths and margins from the main window, or from this widget when no valid window size
// is known. It can run before the form exists, from a resize, and then does nothing.
void CreateUserScreen::applySizes() {
    if (!panel_) return;
    const QSize window = windowShare::mainWindowSize(this);
    const int w = window.isValid() ? window.width() : width();
    const int h = window.isValid() ? window.height() : height();
    const int panelWidth = std::max(300, w / 2);
    panel_->setFixedWidth(panelWidth);
    // Multiplying before dividing matters in whole numbers: 768 * 15 / 1000 gives 11, while 15 /
    // 1000 alone would be 0.
    if (auto* body = scroll_->widget()) body->layout()->setContentsMargins(w / 100, h * 15 / 1000, w / 100, 0);
    // The buttons line up with the form's columns, beside the scroll bar when it shows.
    const QScrollBar* bar = scroll_->verticalScrollBar();
    // The range is read rather than the bar's visibility: a maximum above 0 means there is
    // something to scroll.
    const int barWidth = bar->maximum() > 0 ? bar->sizeHint().width() : 0;
    if (buttonRow_) buttonRow_->layout()->setContentsMargins(w / 100, h * 15 / 1000, w / 100 + barWidth, h * 15 / 1000);
    // The form's widths as shares of the window, capped to what the panel holds beside its vertical
    // scroll bar: two fields side by side with a gap between, the devices field across the panel.
    const int room = panelWidth - 2 * (w / 100) - scroll_->verticalScrollBar()->sizeHint().width();
    // The cap is applied last and so wins over the minimum. At a window width of 1366 and a bar of
    // 17 the panel is 683 and the room 640; 23.7 per cent would be 323, but half the room less the
    // gap is the limit. The devices field would be 819 and is cut to 640.
    const int fieldWidth = std::min(std::max(150, w * 237 / 1000), (room - columnGap) / 2);
    const int wideWidth = std::min(std::max(200, w * 6 / 10), room);
    for (auto& [f, input] : fields_) input->setFixedWidth(f == Field::allowedDevices ? wideWidth : fieldWidth);
    creditWords_->setMaximumWidth(std::max(150, w * 23 / 100));
    creditWordsCopy_->setMaximumWidth(std::max(150, w * 23 / 100));
    // At most five lines of words.
    creditWords_->setMaximumHeight(creditWords_->fontMetrics().lineSpacing() * 5);
    creditWordsCopy_->setMaximumHeight(creditWordsCopy_->fontMetrics().lineSpacing() * 5);
    layoutOverlay();
}

void CreateUserScreen::layoutOverlay() {
    // The layer is a child of the panel, so the panel's own rectangle fits it exactly. Both
    // pointers are tested because the panel can be resized before the layer is made.
    if (overlay_ && panel_) overlay_->setGeometry(panel_->rect());
}

void CreateUserScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Covers a resize of this view itself, which counts when no main window size is available.
    applySizes();
}
