#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/BaseController.h"
#include "model/Observable.h"
#include "model/myUserListModelClass.h"
#include "net/SocketService.h"
#include "ui/grid/FilterBoxes.h"
#include "ui/reports/ProfitLossBook.h"

// The "Profit & Loss" window: one row per user the server returns for the chosen user, valued from
// each row's quote snapshot at the load and from every quote after, with five totals under the grid.
class ProfitAndLossController : public BaseController, public ProfitLossBook {
    Q_OBJECT
public:
    using UserData = myUserListModelClass::UserData;

    static inline const QString notFoundText = QStringLiteral("Profit and Loss not found");
    static constexpr int gridScreen = 32;

    explicit ProfitAndLossController(QObject* parent = nullptr);
    ~ProfitAndLossController() override;

    void onInit() override;
    void onClose() override;

    // Loads the rows for selectedUser; a reply for an older load is dropped, and the newest load's end
    // clears both busy flags. The rows shown stay until the new list comes, and stay on a failure.
    void getProfitLossList(bool isFromClear = false);
    // The dispatcher's receiver slot takes the controller's own member.
    void listenUserWiseProfitLossScriptFromSocket(const Message& message) {
        ProfitLossBook::listenUserWiseProfitLossScriptFromSocket(message);
    }

    // The filter panel's buttons: both load again; Clear also forgets the chosen user at once.
    void onApply();
    void onClear();
    // The title bar's exports of the rows as loaded (isFromPDF is accepted and ignored).
    void onClickPDF();
    void onClickExcel(bool isFromPDF = false);

    // Taps on a row, found by its user id.
    void openUser(qint64 userId);
    void openSummary(qint64 userId);

    // The live cells show 0 while the session takes no quotes.
    bool isSocketConnect() const;

    Observable<bool> isApplyLoading{false};
    Observable<bool> isClearLoading{false};
    Observable<UserData> selectedUser;

signals:
    // A total changed (after a load or a quote): the footer is made again.
    void totalsChanged();

protected:
    void totalsMoved() override { emit totalsChanged(); }

private:
    std::uint64_t generation_ = 0;
    // The filter boxes, and what they held when the rows shown were asked for: a failed load puts them
    // back.
    FilterBoxes filterBoxes_;
    std::optional<FilterBoxes::Held> shownBoxes_;
};
