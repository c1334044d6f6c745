#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "model/Num.h"

// The openers of the per-user windows (the user window and a user's profit-and-loss summary). The
// user-window area installs what they open; until it does, they open nothing, so the lists that call
// them are wired already.
namespace popUpFunctions {

// The user window one opening made, filled once it is up: empty while the opening waits out the old
// window's teardown, and for good when a later opening overtook it or the window went. A step made
// for a window (a tab switch a second after the opening) holds this, never "the" window.
using UserWindow = std::shared_ptr<QPointer<QObject>>;

struct UserDetailsArgs {
    std::optional<Num> userId;
    QString userName;
    int roll = -1;
    int selectedCurrentTab = 0;
    QString selectedMenuName = QStringLiteral("Position");
    // Where the opener puts the window it makes; none: nobody asks.
    UserWindow window;
};

struct PLSummaryArgs {
    std::optional<Num> role;
    std::optional<Num> userId;
    QString userName;
    // Opened from a grid row's VIEW cell: the close rule closes such windows before the others.
    bool isFromGridRow = false;
};

struct OpenPositionArgs {
    std::optional<Num> symbolId;
    std::optional<Num> userId;
    std::optional<Num> exchangeId;
};

// The period the Settlement report shows: its period text and its start and end date texts.
struct SettlementPeriod {
    QString period;
    QString startDate;
    QString endDate;
};

struct SettlementArgs {
    std::optional<Num> userId;
    QString displayName;
    SettlementPeriod period;
};

struct UserWindowOpeners {
    std::function<void(const UserDetailsArgs&)> userDetails;
    // Shows the summary window as a pop-up of its window kind, whose close hook lowers its flag.
    std::function<void(const PLSummaryArgs&)> plSummary;
    // Shows the open-position window of one symbol; its window kind counts it in
    // openPositionPopupCount while it is open.
    std::function<void(const OpenPositionArgs&)> openPosition;
    // Shows one user's settlement window; its window kind counts it in settlementPopupCount.
    std::function<void(const SettlementArgs&)> settlement;
};

// Replaces the installed openers; returns the previous ones.
UserWindowOpeners setUserWindowOpeners(UserWindowOpeners openers);

// Both return the window this opening makes (see UserWindow); the first puts it in `args.window`
// when that is given.
UserWindow showUserDetailsPopUp(UserDetailsArgs args);
UserWindow showUserDetailsPopUp(const std::optional<Num>& userId, const QString& userName, int roll = -1,
                                int selectedCurrentTab = 0,
                                const QString& selectedMenuName = QStringLiteral("Position"));
void showUserWisePLSummaryPopUp(const std::optional<Num>& role, const std::optional<Num>& userId,
                                const QString& userName, bool isFromGridRow = false);
// Opens nothing without a symbol or exchange id.
void showOpenPositionPopUp(const std::optional<Num>& symbolId, const std::optional<Num>& userId,
                           const std::optional<Num>& exchangeId);

// The Settlement report sets its period source while it is open and clears it (an empty function) at
// its close; a settlement window opened without one starts at the current week.
void setSettlementPeriodSource(std::function<SettlementPeriod()> source);
void showSettlemetPopUp(const std::optional<Num>& userId, const QString& displayName);

}  // namespace popUpFunctions
