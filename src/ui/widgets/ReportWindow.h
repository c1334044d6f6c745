#pragma once

#include <QPointer>
#include <QString>
#include <typeinfo>

#include "ui/widgets/PopUpFunctions.h"

namespace popUpFunctions {

// A report window: a new controller registered, its screen in the report-window frame whose PDF,
// spreadsheet and filter icons reach the controller (`filterIconHide`: a window without a filter panel
// keeps the other two). Returns the registered controller.
template <class C, class Screen>
C* openReportWindow(const QString& title, bool tools, bool filterIconHide = false) {
    C* controller = registerController<C>();
    QPointer<C> owner(controller);
    auto* screen = new Screen;
    screen->build();
    generalContainerPopup(title, screen,
                          {.excelClick =
                               [owner] {
                                   if (owner) owner->onClickExcel();
                               },
                           .filterClick =
                               [owner] {
                                   if (owner) owner->onCLickFilter();
                               },
                           .pdfClick =
                               [owner] {
                                   if (owner) owner->onClickPDF();
                               },
                           .isFilterAvailable = tools,
                           .isFilterIconHide = filterIconHide,
                           .controller = typeid(C)});
    return controller;
}

}  // namespace popUpFunctions
