/*
 * Lays out the position grid with its filter, totals and balance strip, and keeps them in step
 * with the controller. vBuilder creates the widgets on its first run, through make, and on each
 * run picks the view to show and refreshes the loading states and figures. Between runs,
 * totalsChanged and WritesInFlight lead straight to the totals row and the summary strip, so a
 * moving figure needs no full rebuild. The totals row follows the grid, which ties their
 * lifetimes: the destructor detaches it while both still exist.
 */
#include "ui/orders/PositionScreen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "core/AppColors.h"
#include "core/TextStyles.h"
#include "core/WritesInFlight.h"
#include "net/DropdownFunctions.h"
#include "ui/grid/GridFrame.h"
#include "ui/grid/GridStrips.h"
#include "ui/orders/PositionCells.h"
#include "ui/orders/PositionTotalsRow.h"
#include "ui/reports/ReportFilterPanel.h"
#include "ui/reports/ReportFilterRows.h"
#include "ui/widgets/CustomButton.h"
#include "ui/widgets/Dialogs.h"
#include "ui/widgets/DropDownButton.h"
#include "ui/widgets/DropDowns.h"
#include "ui/widgets/SteadyText.h"
#include "ui/widgets/UserTypeAhead.h"
#include "ui/widgets/WrapRow.h"

using userRoleListModelClass::userRoleListData;

// Closing the window hides the grid's header, whose signals would have the totals row read a model
// the controller has already taken down.
PositionScreen::~PositionScreen() {
    // Null when the window is closed before its first build. The child widgets are still alive
    // here, as QWidget's own destructor deletes them after this body.
    if (totals_) totals_->follow(nullptr);
}

PositionScreen::PositionScreen(QWidget* parent) : BaseView<PositionController>(parent) {}

// Keeps a reference to the selection inside the drop-down's callback, so the selection must
// outlive the widget. The roles are read through a function, not copied at this point, and a
// controller that is gone gives an empty list.
DropDownButton* PositionScreen::userTypeDropDown(PositionController& c, Observable<userRoleListData>& selection,
                                                 std::function<void()> onChange) {
    QPointer<PositionController> owner(&c);
    DropDownStyle style;
    style.width = 150;
    style.buttonHeight = 30;
    style.menuMaxHeight = 150;
    style.buttonFont = poppinsRegular(12);
    style.itemFont = poppinsRegular(12);
    return pickDropDown<userRoleListData>(
        selection, [owner] { return owner ? owner->arrUserType : std::vector<userRoleListData>{}; },
        [](const userRoleListData& r) { return r.name.value_or(QString()); },
        [](const userRoleListData& r) { return r.roleId.has_value(); },
        [&selection, onChange = std::move(onChange)](const userRoleListData& r) {
            // The selection is set before onChange runs, so a handler such as onRoleChanged
            // already reads the new role.
            selection.set(r);
            if (onChange) onChange();
        },
        style);
}

void PositionScreen::filterContent(PositionController& c) {
    QPointer<PositionController> owner(&c);
    filter_ = reportFilterRows::panel(c);
    // Role 4 gets neither the role nor the user filter, only the exchange and symbol fields below.
    // It is also the one role prepareOrderWindow lets open an order window.
    if (c.role() != 4) {
        filter_->addField(QStringLiteral("Roll Type:"), userTypeDropDown(c, c.selectedUserType, [owner] {
                              if (owner) owner->onRoleChanged();
                          }));
        filter_->addField(
            QStringLiteral("Username:"),
            dropdownFunctions::userListDropDown(
                c.selectedUser, {.width = 150,
                                 .userController =
                                     [owner](Observable<QString>* text) {
                                         // Hands the controller a pointer to the search box's
                                         // text, so the controller can reach what is typed there.
                                         if (owner) owner->userSearchController = text;
                                     },
                                 // The search follows the role chosen now.
                                 .search =
                                     [owner](const QString& text, QObject* context,
                                             std::function<void(std::vector<myUserListModelClass::UserData>)> shown) {
                                         // Stays empty when no role with an id is chosen, so the
                                         // search is sent without one; a roleId of 3 goes out as
                                         // the JSON integer 3.
                                         std::optional<nlohmann::ordered_json> role;
                                         if (owner && owner->selectedUserType().roleId)
                                             role = nlohmann::ordered_json(owner->selectedUserType().roleId->toInt());
                                         dropdownFunctions::getUserListByKeyWord(text, role, context, std::move(shown));
                                     }}));
    }
    reportFilterRows::addExchangeSymbol(*filter_, c);
    const auto buttons = reportFilterRows::addApplyClear(*filter_, c);
    apply_ = buttons.apply;
    clear_ = buttons.clear;
}

QWidget* PositionScreen::mainContent(PositionController& c) {
    QPointer<PositionController> owner(&c);
    auto* main = new QWidget;
    auto* column = new QVBoxLayout(main);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Holds the three views that exclude one another; vBuilder picks the one on top.
    stack_ = new QStackedWidget;
    spinner_ = utilities::displayIndicator();
    notFound_ = utilities::dataNotFoundView(PositionController::notFoundText);
    grid_ = commonWidgets::customGridTable(c, c.dataSource, {.isSortingAvailable = true});
    stack_->addWidget(spinner_);
    stack_->addWidget(grid_);
    stack_->addWidget(notFound_);
    column->addWidget(stack_, 1);

    totals_ = new PositionTotalsRow;
    column->addWidget(totals_);
    // Has to come after grid_ is created, and is undone in the destructor.
    totals_->follow(grid_);

    summary_ = new QWidget;
    // A narrow window puts the balances on a second row rather than cutting their labels.
    auto* line = new WrapRow(summary_, 50, 5);
    line->setContentsMargins(10, 5, 10, 5);
    // One builder for both buttons, which differ in their text and the controller method they
    // call. The tap handler keeps its own copies of owner and tap, because it runs long after this
    // function has returned.
    const auto action = [&](const QString& text, void (PositionController::*tap)()) {
        auto* button =
            new CustomButton(QColor(0xFF2173FD), false,
                             [owner, tap] {
                                 // QPointer has no operator for member pointers, so the raw
                                 // pointer is taken out once it has been tested.
                                 if (owner) (owner.data()->*tap)();
                             },
                             QColor(0xFFA2C4FE), Qt::white, 14, text, {.buttonHeight = 35, .focusKey = true});
        button->setFixedSize(180, 35);
        line->addWidget(button);
        return button;
    };
    squareOff_ = action(QStringLiteral("Square Off"), &PositionController::onSquareOffClick);
    rollOver_ = action(QStringLiteral("Roll Over"), &PositionController::onRollOverClick);
    // Creates the label and value pairs once, empty; userDetailContent only changes their texts.
    // Six is therefore the most that can be shown: a seventh summary item would have no pair to go
    // into.
    for (int i = 0; i < 6; ++i) {
        auto* item = new QWidget(summary_);
        auto* pair = new QHBoxLayout(item);
        pair->setContentsMargins(0, 0, 0, 0);
        pair->setSpacing(0);
        auto* label = new QLabel(item);
        auto* value = new QLabel(item);
        for (QLabel* part : {label, value}) {
            // Names and figures are shown as they are, never read as rich text.
            part->setTextFormat(Qt::PlainText);
            part->setFont(poppinsMedium(12));
            pair->addWidget(part);
        }
        // A label keeps its whole text: the pair is never narrower than both together.
        item->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        line->addWidget(item);
        summaryItems_.emplace_back(label, value);
    }
    column->addWidget(summary_);

    bottom_ = new QWidget;
    // Has the widget paint the background its style sheet sets.
    bottom_->setAttribute(Qt::WA_StyledBackground);
    bottom_->setStyleSheet(
        QStringLiteral("background: %1;").arg((isDarkModeNow() ? QColor(0xFF111111) : QColor(0xFFEBECED)).name()));
    column->addWidget(bottom_);
    return main;
}

// Builds the whole content once. strip_ is created first and is also the mark vBuilder tests, so a
// second run never builds a second set of widgets.
void PositionScreen::make(PositionController& c) {
    strip_ = commonWidgets::filterPanel(std::nullopt, true, 0);
    filterContent(c);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(strip_);
    row->addWidget(filter_);
    row->addWidget(mainContent(c), 1);
    // Loads and trade events can move the totals several times a turn: the row and the strip follow once.
    connect(&c, &PositionController::totalsChanged, this, [this] {
        // The figures are read when the scheduled call runs, not when the signal arrives, so
        // several signals in a row end in one refresh with the latest totals.
        totalsSoon_.schedule([this] {
            totalContentRow();
            userDetailContent();
        });
    });
    // A write on a ticked position from any window shows on the two buttons.
    connect(&WritesInFlight::shared(), &WritesInFlight::changed, this, [this] { userDetailContent(); });
}

// Also reached from the scheduled refresh, so both the controller and the row are tested before
// use.
void PositionScreen::totalContentRow() {
    PositionController* c = controller();
    if (!c || !totals_) return;
    totals_->rebuild(c->columnList, c->role(), c->totalM2M(), c->totalOur(), c->totalsLive());
}

// Refreshes the summary strip: the two buttons first, then the balances. Runs from vBuilder, from
// the scheduled totals refresh and whenever a write starts or ends a change in WritesInFlight, so
// it has to stay cheap and repeatable.
void PositionScreen::userDetailContent() {
    PositionController* c = controller();
    if (!c || !summary_) return;
    // The buttons act on ticked rows, so they show only while the check box column does.
    const bool actions = !c->isHiddenTitle(positionCells::checkBox);
    squareOff_->setVisible(actions);
    rollOver_->setVisible(actions);
    // Both buttons turn to loading together, during an Apply load or while a ticked position has a
    // write under way.
    const bool busy = c->isApplyLoading() || c->isTickedBusy();
    squareOff_->setLoading(busy);
    rollOver_->setLoading(busy);
    const auto& profile = AppCore::current().state().ownProfile;
    const auto items = positionCells::summaryItems(profile.get(), c->role(), c->totalM2M());
    // Stops at the shorter of the two lists, so fewer items than pairs is fine; the remaining
    // pairs are left untouched.
    for (std::size_t i = 0; i < items.size() && i < summaryItems_.size(); ++i) {
        auto [label, value] = summaryItems_[i];
        label->setText(items[i].label);
        setSteadyText(value, items[i].value);
        const QString style = QStringLiteral("color: %1;").arg(items[i].color.name());
        // Setting a style sheet makes Qt work out the widget's style again even when the text is
        // the same, which would be wasted on each moving figure.
        if (value->styleSheet() != style) value->setStyleSheet(style);
    }
}

QStringList PositionScreen::summaryTexts() const {
    QStringList out;
    for (const auto& [label, value] : summaryItems_) out << label->text() + value->text();
    return out;
}

// These three queries answer false until the first build, when stack_ is still null; after it, the
// stack's current page decides.
bool PositionScreen::isBusyShown() const { return stack_ && stack_->currentWidget() == spinner_; }
bool PositionScreen::isGridShown() const { return stack_ && stack_->currentWidget() == grid_; }
bool PositionScreen::isNotFoundShown() const { return stack_ && stack_->currentWidget() == notFound_; }

void PositionScreen::resizeEvent(QResizeEvent* event) {
    BaseView<PositionController>::resizeEvent(event);
    // Two percent of the top-level window's height, not of this widget's, cut to whole pixels: 900
    // gives 18 and 1040 gives 20. A resize can come before the first build, when there is no bar
    // yet.
    if (bottom_) bottom_->setFixedHeight(static_cast<int>(window()->height() * 0.02));
}

// The controller's state is read afresh on each run, so the widgets need no memory of what they
// showed before.
void PositionScreen::vBuilder() {
    PositionController* c = controller();
    if (!strip_) make(*c);
    filter_->setOpen(c->isFilterOpen());
    // A missing data source counts as busy, so "not found" appears only once there is a source and
    // it is empty. A Clear load hides the grid just as an Apply load does.
    const bool busy = c->isApplyLoading() || c->isClearLoading() || !c->hasDataSource();
    stack_->setCurrentWidget(busy ? spinner_ : !c->arrPosition().empty() ? static_cast<QWidget*>(grid_) : notFound_);
    strip_->setTotalRecord(static_cast<std::int64_t>(c->arrPosition().size()));
    apply_->setLoading(c->isApplyLoading());
    clear_->setLoading(c->isClearLoading());
    // Called directly and not through totalsSoon_, because a rebuild can also change the columns
    // or the loading state, which have to match the view set above.
    totalContentRow();
    userDetailContent();
}
