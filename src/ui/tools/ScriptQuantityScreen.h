/*
 * Puts two linked dropdowns into the report's filter panel: picking an exchange has the controller
 * load that exchange's groups, and the group dropdown gets a function that reads the controller's
 * current groupList.
 */
#pragma once

#include <QPointer>

#include "ui/reports/ReportListScreen.h"
#include "ui/tools/ScriptQuantityController.h"
#include "ui/widgets/DropDowns.h"

// Script Quantity: "Exchange:" (no "ALL"; a pick loads its groups) and "Group:".
class ScriptQuantityScreen : public ReportListScreen<ScriptQuantityController> {
public:
    using ReportListScreen::ReportListScreen;

protected:
    void filterContent(ReportFilterPanel& filter, ScriptQuantityController& c) override {
        // Both callbacks stay with the widgets, so they hold a QPointer, which turns null once the
        // controller is destroyed: a late pick then does nothing and the group list comes back
        // empty.
        QPointer<ScriptQuantityController> owner(&c);
        filter.addField(
            QStringLiteral("Exchange:"),
            dropdownFunctions::exchangeTypeDropDown(
                c.selectedExchange, 150, {.isHideAll = true, .onChange = [owner] {
                                              if (owner) owner->callforGroupList(owner->selectedExchange().exchangeId);
                                          }}));
        filter.addField(QStringLiteral("Group:"), dropdownFunctions::groupListDropDown(c.selectedGroup, [owner] {
                            return owner ? owner->groupList : std::vector<groupListModelClass::groupListModelData>();
                        }));
    }
};
