#pragma once

#include <QLabel>
#include <QPointer>
#include <QString>

#include "model/DateTime.h"
#include "model/Observable.h"
#include "net/DropdownFunctions.h"
#include "ui/reports/ReportFilterPanel.h"
#include "ui/widgets/CalendarPopUp.h"
#include "ui/widgets/DropDowns.h"
#include "ui/widgets/FilterDateBox.h"
#include "ui/widgets/PeriodSelection.h"

// The filter rows the trade and account lists share, for any list controller with the selections
// `selectedUser`, `selectedExchange` and `selectedSymbol` and the actions `onView` and `onClear`.
namespace reportFilterRows {

// The panel, open as the controller says; its close icon closes it through the controller.
template <class Controller>
ReportFilterPanel* panel(Controller& c) {
    QPointer<Controller> owner(&c);
    auto* filter = new ReportFilterPanel([owner] {
        if (!owner) return;
        owner->setIsFilterOpen(false);
        owner->update();
    });
    filter->setOpen(c.isFilterOpen(), false);
    return filter;
}

// "Exchange:", whose pick loads that exchange's symbols into the list's own symbol list, and
// "Symbols:" over that list. `clearsSymbol`: a pick also empties the chosen symbol.
template <class Controller>
void addExchangeSymbol(ReportFilterPanel& filter, Controller& c, bool clearsSymbol = false) {
    QPointer<Controller> owner(&c);
    filter.addField(QStringLiteral("Exchange:"), dropdownFunctions::exchangeTypeDropDown(
                                                     c.selectedExchange, 150, {.onChange = [owner, clearsSymbol] {
                                                         if (!owner) return;
                                                         if (clearsSymbol) owner->selectedSymbol.set({});
                                                         QPointer<Controller> again = owner;
                                                         dropdownFunctions::getScriptList(
                                                             owner,
                                                             [again](bool) {
                                                                 if (again) again->update();
                                                             },
                                                             owner->arrSymbol, owner->selectedExchange().exchangeId);
                                                         owner->update();
                                                     }}));
    filter.addField(QStringLiteral("Symbols:"), dropdownFunctions::allScriptListDropDown(
                                                    c.selectedSymbol, {.arrSymbol = c.arrSymbol, .width = 150}));
}

// "Username:", whose search text the controller keeps so that Clear can empty it.
template <class Controller>
void addUser(ReportFilterPanel& filter, Controller& c) {
    QPointer<Controller> owner(&c);
    filter.addField(QStringLiteral("Username:"),
                    dropdownFunctions::userListDropDown(
                        c.selectedUser, {.width = 150, .userController = [owner](Observable<QString>* text) {
                                             if (owner) owner->userSearchController = text;
                                         }}));
}

// "Username:" (only `withUser`: a client sees no other user), then the exchange and symbol rows.
template <class Controller>
void addUserExchangeSymbol(ReportFilterPanel& filter, Controller& c, bool withUser) {
    if (withUser) addUser(filter, c);
    addExchangeSymbol(filter, c);
}

// "From:" and "To:" over the two date texts (the calendar on today, no later day; a pick shown as
// yyyy-MM-dd). The view refreshes the boxes at each build.
struct DateBoxes {
    FilterDateBox* from;
    FilterDateBox* to;
};
inline DateBoxes addDates(ReportFilterPanel& filter, Observable<QString>& start, Observable<QString>& end) {
    DateBoxes boxes{new FilterDateBox(start), new FilterDateBox(end)};
    filter.addField(QStringLiteral("From:"), boxes.from);
    filter.addField(QStringLiteral("To:"), boxes.to);
    return boxes;
}

// "Time:" (a pick rebuilds the window) over "From:" and "To:", for a controller with `selectedPeriod`,
// the two date texts and the picks `onFromPicked` and `onToPicked`. From's calendar opens on today and
// goes no later; To's opens on `toFirst` and goes no later than `toLast`, both asked at the tap.
template <class Controller, class ToFirst, class ToLast>
DateBoxes addPeriodDates(ReportFilterPanel& filter, Controller& c, ToFirst toFirst, ToLast toLast) {
    QPointer<Controller> owner(&c);
    filter.addField(QStringLiteral("Time:"), dropdownFunctions::timePeriodSelectionDropDown(
                                                 c.selectedPeriod,
                                                 [owner] {
                                                     if (owner) owner->update();
                                                 },
                                                 c.clock().now()));
    const DateBoxes dates = addDates(filter, c.startDateText, c.endDateText);
    dates.from->setOnTap([owner] {
        if (!owner) return;
        const DateTime now = owner->clock().now();
        dropdownFunctions::showCalenderPopUp(
            now,
            [owner](const DateTime& day) {
                if (owner) owner->onFromPicked(day);
            },
            now);
    });
    dates.to->setOnTap([owner, toFirst, toLast] {
        if (!owner) return;
        dropdownFunctions::showCalenderPopUp(
            toFirst(*owner),
            [owner](const DateTime& day) {
                if (owner) owner->onToPicked(day);
            },
            toLast(*owner));
    });
    return dates;
}

// At each build of a panel made with addPeriodDates: open as the controller says, "From:" and "To:"
// shown only for a custom period, and the boxes' texts brought up to date.
template <class Controller>
void refreshPeriodDates(ReportFilterPanel* filter, Controller& c, const DateBoxes& dates) {
    if (filter) {
        filter->setOpen(c.isFilterOpen());
        const bool custom = c.selectedPeriod() == CommonCustomDateSelection::customPeriod;
        for (int i : {1, 2}) {
            if (QLabel* label = filter->labelAt(i)) label->setVisible(custom);
        }
        dates.from->setVisible(custom);
        dates.to->setVisible(custom);
    }
    dates.from->refresh();
    dates.to->refresh();
}

// The 60 x 25 pair of a first button, named `firstText` and running the controller's `first`, and
// Clear, as the button row.
template <class Controller, class Action>
ReportFilterPanel::ApplyClear addActionClear(ReportFilterPanel& filter, Controller& c, Action first,
                                             const QString& firstText) {
    QPointer<Controller> owner(&c);
    return filter.addApplyClear(
        [owner, first] {
            if (owner) (owner.data()->*first)();
        },
        [owner] {
            if (owner) owner->onClear();
        },
        firstText);
}

// View (the trade and user lists) or Apply (the reports), then Clear.
template <class Controller>
ReportFilterPanel::ApplyClear addViewClear(ReportFilterPanel& filter, Controller& c) {
    return addActionClear(filter, c, &Controller::onView, QStringLiteral("View"));
}
template <class Controller>
ReportFilterPanel::ApplyClear addApplyClear(ReportFilterPanel& filter, Controller& c) {
    return addActionClear(filter, c, &Controller::onApply, QStringLiteral("Apply"));
}

}  // namespace reportFilterRows
