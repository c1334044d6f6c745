#pragma once

#include <QWidget>
#include <optional>

#include "model/Num.h"
#include "model/Observable.h"
#include "net/PriceLiveness.h"
#include "ui/userdetails/OpenPositionPopUpDataSource.h"
#include "ui/userdetails/StandAloneWindow.h"

class GridFrame;
class QStackedWidget;

// The open-position window's state: the positions of one symbol under one user, one row per user the
// server lists, valued at the load and by every quote of the symbol.
class OpenPositionPopUpScreenState : public StandAloneState {
    Q_OBJECT
public:
    using Row = OpenPositionPopUpDataSource::Row;

    static inline const QString title = QStringLiteral("Open Position");
    static inline const QString notFoundText = QStringLiteral("Positions not found");

    OpenPositionPopUpScreenState(std::optional<Num> symbolId, std::optional<Num> openedUserId,
                                 std::optional<Num> exchangeId, QObject* parent = nullptr);

    // Adds the quote step, takes the user id, starts the load and reads the layout.
    void initState();
    void getPositionList();
    void listenPositionScriptFromSocket(const Message& message);
    // A column missing from the layout or not selected is painted empty.
    bool isHiddenTitle(const QString& title) const;
    // A tap on an underlined NET QTY: the same symbol one level further down, for that row's user.
    void handleClickEvent(const QString& title, qint64 userId);

    // Values a row as the load does: its M2M on the prices as received.
    static void valueAtLoad(Row& row);
    bool isRowLive(const Row& row) const { return shownMark_.isLive(row.symbolName.value_or(QString())); }

    const std::optional<Num> symbolId;
    const std::optional<Num> exchangeId;
    const std::optional<Num> openedUserId;
    // The user the rows are listed under; none until start.
    std::optional<Num> userId;
    Observable<bool> isLoading{false};
    OpenPositionPopUpDataSource dataSource;

private:
    // The cells a quote changes.
    LiveColumns liveColumns_{dataSource, {QStringLiteral("CMP"), QStringLiteral("M2M AMT"), QStringLiteral("OUR %")}};
    priceLiveness::ShownMark shownMark_;
};

// The window's content: the title bar, the left strip and the list (loading view, not-found text or
// the grid). Owns its state.
class OpenPositionPopUpScreen : public QWidget {
    Q_OBJECT
public:
    explicit OpenPositionPopUpScreen(OpenPositionPopUpScreenState* state, QWidget* parent = nullptr);

    OpenPositionPopUpScreenState& state() const { return *state_; }
    GridFrame* grid() const { return grid_; }
    QWidget* notFound() const { return notFound_; }
    QWidget* shown() const;

    void build();

    // Shows a new window for these values over the main window.
    static QWidget* open(const std::optional<Num>& symbolId, const std::optional<Num>& userId,
                         const std::optional<Num>& exchangeId);

private:
    OpenPositionPopUpScreenState* state_;
    QStackedWidget* stack_;
    QWidget* spinner_;
    QWidget* notFound_;
    GridFrame* grid_;
};
