/*
 * Sets up and refreshes the report body that both message lists use; `install` makes the body that
 * `refresh` later takes.
 */
#include "ui/tools/MessageListScreens.h"

#include "ui/grid/GridStrips.h"

namespace messageListScreen {

ReportBody* install(QWidget* host, BaseController& controller, GridTableModel& model, const QString& notFoundText) {
    ReportBody* body = ReportBody::install(host, controller, model, nullptr, nullptr, notFoundText,
                                           {.isRecordDisplay = false});
    // Hidden as a separate step, besides turning off `isRecordDisplay`.
    body->recordStrip()->hide();
    return body;
}

void refresh(ReportBody* body, bool isViewLoading, bool hasRows) { body->show(isViewLoading, hasRows, 0); }

}  // namespace messageListScreen
