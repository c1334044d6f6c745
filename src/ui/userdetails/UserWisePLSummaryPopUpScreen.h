#pragma once

#include <QWidget>
#include <optional>

#include "model/Num.h"
#include "ui/reports/ProfitLossBook.h"
#include "ui/userdetails/StandAloneWindow.h"

class GridFrame;
class ReportBody;

// The rows of a user's profit-and-loss summary window are the Profit & Loss report's rows.
using UserWisePLSummaryPopUpDataSource = ReportRowsModel<ProfitLossRow>;

// A user's profit and loss in a window of its own: the users the server lists under that user, valued
// like the Profit & Loss report's rows at the load and on every quote, with the five totals.
class UserWisePLSummaryPopUpScreenState : public StandAloneState, public ProfitLossBook {
    Q_OBJECT
public:
    using Message = SocketService::Message;

    static inline const QString title = QStringLiteral("Profit & Loss");
    static inline const QString notFoundText = QStringLiteral("Profit and Loss not found");

    UserWisePLSummaryPopUpScreenState(std::optional<Num> role, std::optional<Num> openedUserId, QString userName,
                                      QObject* parent = nullptr);

    // Takes the user id, adds the quote step, reads the layout and loads.
    void initState();
    void getProfitLossList();
    // The live cells (M2M, NET P/L, OUR BRK, OUR) read 0 while the session takes no quotes.
    bool isSocketConnect() const;
    // Taps on a row, found by its user id.
    void openUser(qint64 userId);
    void openSummary(qint64 userId);

    const std::optional<Num> role;
    const std::optional<Num> openedUserId;
    const QString userName;
    std::optional<Num> userId;
    Observable<bool> isLoading{false};

signals:
    void totalsChanged();

protected:
    void totalsMoved() override { emit totalsChanged(); }
};

// The window's content: title bar, record strip, the grid or its not-found text and the totals row.
// Owns its state.
class UserWisePLSummaryPopUpScreen : public QWidget {
    Q_OBJECT
public:
    explicit UserWisePLSummaryPopUpScreen(UserWisePLSummaryPopUpScreenState* state, QWidget* parent = nullptr);

    UserWisePLSummaryPopUpScreenState& state() const { return *state_; }
    ReportBody* body() const { return body_; }
    GridFrame* grid() const;

    void build();

    static QWidget* open(const std::optional<Num>& role, const std::optional<Num>& userId, const QString& userName,
                         bool isFromGridRow);

private:
    void totalFooterRow();

    UserWisePLSummaryPopUpScreenState* state_;
    ReportBody* body_ = nullptr;
};
