#pragma once

#include <QPointer>
#include <QString>

#include "model/Observable.h"
#include "net/DropdownFunctions.h"
#include "ui/reports/ReportFilterPanel.h"
#include "ui/widgets/DropDowns.h"
#include "ui/widgets/FilterDateBox.h"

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
// "Symbols:" over that list; with `clearsSymbol` a pick also drops the symbol chosen.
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
