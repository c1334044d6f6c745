#pragma once

#include "model/positionTrackListModelClass.h"
#include "ui/reports/ReportListController.h"

namespace reportWindows {
const Differences& userScriptPositionTracking();
}  // namespace reportWindows

// "User Script Position Tracking": the positions still open as of the To date, with the days each
// has been held, narrowed by user, exchange and symbol. A tap on a user opens that user's window, a
// tap on a symbol the open position of that symbol.
class UserScriptPositionTrackController
    : public ReportListController<positionTrackListModelClass::PositionTrackData, qint64> {
    Q_OBJECT
public:
    using PositionTrackData = positionTrackListModelClass::PositionTrackData;

    UserScriptPositionTrackController();

    GridRows<const PositionTrackData> arrTrackList() const { return rows.rows(); }

protected:
    PageRequest listRequest() override;
    // As the frame's, but the To box shows its placeholder again.
    void clearFilters() override;

private:
    static reportWindows::Cells<PositionTrackData> trackCells(UserScriptPositionTrackController* self);
};
