/*
 * Shows the notification switches as rows of On and Off radio buttons above Submit and Reset.
 * vBuilder creates the fixed frame once, makes the rows again when their number differs from the
 * controller's settingList, and then sets each mark from that list. A click travels the other way:
 * the radio button calls setValue on the controller, and the marks follow at the next build. The
 * rows hold no state of their own, so settingList decides what is shown.
 */
#include "ui/settings/NotificationSettingsScreen.h"

#include <QButtonGroup>
#include <algorithm>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/AppColors.h"
#include "core/AppCore.h"
#include "core/TextStyles.h"
#include "ui/shell/MainContainerController.h"
#include "ui/widgets/Assets.h"
#include "ui/widgets/CustomButton.h"
#include "ui/widgets/WindowShare.h"

NotificationSettingsScreen::NotificationSettingsScreen(QWidget* parent) : BaseView(parent) {
    setObjectName(QStringLiteral("NotificationSettingsScreen"));
}

// Besides an index out of range, the result is also null once the button has been destroyed,
// because the row holds QPointers.
QRadioButton* NotificationSettingsScreen::choice(int index, bool on) const {
    if (index < 0 || index >= rowCount()) return nullptr;
    const Row& row = rows_[static_cast<std::size_t>(index)];
    return on ? row.on.data() : row.off.data();
}

// Builds one row and appends it to rows_. It has to be called in index order starting from an
// empty rows_, since choice and the loop in vBuilder take the position in rows_ to be the index in
// settingList.
QWidget* NotificationSettingsScreen::notificationContent(int index) {
    NotificationSettingsController* c = controller();
    // The reference is used only while the row is being built. The click handler captures the
    // index and value instead, because settingList may be replaced by a load.
    const NotificationSettingsController::Setting& setting = c->settingList.at(static_cast<std::size_t>(index));
    auto* row = new QWidget(list_);
    row->setObjectName(QStringLiteral("notificationRow%1").arg(index));
    row->setFixedHeight(rowHeight);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(6, 0, 10, 0);
    line->setSpacing(10);
    auto* label = new QLabel(setting.title + QStringLiteral(" :"), row);
    label->setObjectName(QStringLiteral("notificationTitle"));
    label->setTextFormat(Qt::PlainText);
    label->setFont(poppinsMedium(13));
    label->setStyleSheet(QStringLiteral("color: black;"));
    // A 150-wide column, wider when a title needs it, the same for every row so the choices line up.
    int column = 150;
    // Measured with the label's font, so the font must be set before this loop. If the widest
    // title takes 170 pixels, every row gets 174; if it takes 140, the column stays at 150.
    for (const QString& t : NotificationSettingsController::titles())
        column = std::max(column, label->fontMetrics().horizontalAdvance(t + QStringLiteral(" :")) + 4);
    label->setFixedWidth(column);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    line->addWidget(label);
    // Owned by the row and deleted with it. It makes On and Off exclude each other inside this row
    // without touching the other rows.
    auto* group = new QButtonGroup(row);
    const auto radio = [&](const QString& text, bool value) {
        auto* button = new QRadioButton(text, row);
        button->setObjectName(value ? QStringLiteral("choiceOn") : QStringLiteral("choiceOff"));
        button->setStyle(assets::markStyle());
        button->setFont(poppinsRegular(13));
        button->setStyleSheet(QStringLiteral("color: black;"));
        button->setCursor(Qt::PointingHandCursor);
        // For a setting that is Off, the On button compares false with true and stays clear, while
        // the Off button compares false with false and is marked.
        button->setChecked(setting.value == value);
        group->addButton(button);
        // Uses clicked and not toggled: clicked is not emitted by setChecked, so the marks set in
        // vBuilder do not come back as setValue calls. The controller is looked up at the click
        // and may be gone by then.
        connect(button, &QRadioButton::clicked, this, [this, index, value] {
            if (NotificationSettingsController* now = controller()) now->setValue(index, value);
        });
        line->addWidget(button);
        return button;
    };
    Row shown;
    shown.widget = row;
    shown.on = radio(QStringLiteral("On"), true);
    shown.off = radio(QStringLiteral("Off"), false);
    line->addStretch();
    rows_.push_back(shown);
    return row;
}

void NotificationSettingsScreen::vBuilder() {
    NotificationSettingsController* c = controller();
    const AppColors colors;
    // list_ stands for the whole frame: while it is null nothing has been built, and the code
    // after this block relies on the layout and buttons made here.
    if (!list_) {
        setAttribute(Qt::WA_StyledBackground);
        auto* outer = new QHBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        auto* panel = new QWidget(this);
        panel->setObjectName(QStringLiteral("notificationPanel"));
        panel->setAttribute(Qt::WA_StyledBackground);
        // The id selector confines the background to the panel itself; a bare rule would also
        // reach the child widgets.
        panel->setStyleSheet(QStringLiteral("#notificationPanel { background: %1; }").arg(colors.lightGrey2.name()));
        panel->setFixedWidth(panelWidth);
        outer->addWidget(panel, 0, Qt::AlignTop | Qt::AlignHCenter);
        auto* column = new QVBoxLayout(panel);
        column->setContentsMargins(0, 0, 0, 10);
        column->setSpacing(10);

        auto* bar = new QWidget(panel);
        bar->setObjectName(QStringLiteral("notificationTitleBar"));
        bar->setAttribute(Qt::WA_StyledBackground);
        bar->setStyleSheet(QStringLiteral("#notificationTitleBar { background: %1; }").arg(colors.primaryBlue.name()));
        bar->setFixedHeight(32);
        auto* barRow = new QHBoxLayout(bar);
        barRow->setContentsMargins(32, 0, 8, 0);
        auto* heading = new QLabel(title, bar);
        heading->setObjectName(QStringLiteral("notificationHeading"));
        heading->setTextFormat(Qt::PlainText);
        heading->setFont(poppinsMedium(15));
        heading->setStyleSheet(QStringLiteral("color: white;"));
        heading->setAlignment(Qt::AlignCenter);
        barRow->addWidget(heading, 1);
        close_ = new QToolButton(bar);
        close_->setObjectName(QStringLiteral("notificationClose"));
        close_->setAutoRaise(true);
        close_->setCursor(Qt::PointingHandCursor);
        close_->setIcon(assets::icon(assets::close, 16, Qt::white));
        close_->setIconSize(QSize(16, 16));
        close_->setFixedSize(24, 24);
        close_->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
        // Back to the market watch; the switches stay as they are.
        connect(close_, &QToolButton::clicked, this, [] {
            // Without a registered main container the click does nothing.
            if (auto* main = AppCore::current().registry().find<MainContainerController>())
                main->contentIndex.set(MainContainerController::MarketWatch);
        });
        barRow->addWidget(close_);
        column->addWidget(bar);

        list_ = new QWidget(panel);
        list_->setObjectName(QStringLiteral("notificationList"));
        // The height of 250 holds five rows of 50. Being fixed, it keeps the buttons in place
        // while the list is still empty.
        list_->setFixedHeight(listHeight);
        listLayout_ = new QVBoxLayout(list_);
        listLayout_->setContentsMargins(0, 0, 0, 0);
        listLayout_->setSpacing(0);
        // Keeps the rows together at the top when they do not fill the list's height.
        listLayout_->setAlignment(Qt::AlignTop);
        column->addWidget(list_);

        auto* buttons = new QHBoxLayout;
        // The gap between the buttons is 1 % of the main window's width.
        new windowShare::Follower(panel, [panel, buttons] {
            buttons->setSpacing(static_cast<int>(windowShare::widthPercent(panel, 1, 13)));
        });
        buttons->addStretch();
        // The button callbacks hold the screen weakly, and test both it and its controller before
        // passing the click on.
        QPointer<NotificationSettingsScreen> self(this);
        submit_ = new CustomButton(colors.primaryBlue, false,
                                   [self] {
                                       if (self && self->controller()) self->controller()->onSubmit();
                                   },
                                   colors.lightBlue, Qt::white, 13, QStringLiteral("Submit"),
                                   {.buttonHeight = qreal(35)}, panel);
        submit_->setObjectName(QStringLiteral("submitButton"));
        submit_->setFixedSize(80, 35);
        reset_ = new CustomButton(Qt::white, false,
                                  [self] {
                                      if (self && self->controller()) self->controller()->onReset();
                                  },
                                  colors.lightBlue, colors.primaryBlue, 13, QStringLiteral("Reset"),
                                  {.outlineColor = colors.primaryBlue, .buttonHeight = qreal(35)}, panel);
        reset_->setObjectName(QStringLiteral("resetButton"));
        reset_->setFixedSize(80, 35);
        buttons->addWidget(submit_);
        buttons->addWidget(reset_);
        buttons->addStretch();
        column->addLayout(buttons);
    }
    // Rows are made when the list changes its length (a load, a Reset); a choice only moves the marks,
    // so the radio button that was tapped lives on.
    if (rows_.size() != c->settingList.size()) {
        // Deleting the row widget also deletes its label, radio buttons and group, and takes it
        // out of the layout. A row already destroyed reads as null, and deleting null does
        // nothing.
        for (Row& row : rows_) delete row.widget.data();
        // Has to be emptied before the loop, because notificationContent appends to it.
        rows_.clear();
        for (int i = 0; i < static_cast<int>(c->settingList.size()); ++i) listLayout_->addWidget(notificationContent(i));
    }
    // Both lists have the same length here, so one index serves both.
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const bool value = c->settingList[i].value;
        rows_[i].on->setChecked(value);
        // An exclusive group refuses to uncheck its marked button, so it is the call with true
        // that moves the mark. Changing from On to Off, the first call has no effect and this one
        // marks Off, which clears On.
        rows_[i].off->setChecked(!value);
    }
    // Submit and Reset have separate flags, so one can show its loading state while the other does
    // not.
    submit_->setLoading(c->isSubmitLoading());
    reset_->setLoading(c->isResetLoading());
}
