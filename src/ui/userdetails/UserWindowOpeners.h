#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "model/Num.h"

// The openers of the per-user windows (the user window and a user's profit-and-loss summary). The
// user-window area installs what they open; until it does, they open nothing, so the lists that call
// them are wired already.
namespace popUpFunctions {

struct UserDetailsArgs {
    std::optional<Num> userId;
    QString userName;
    int roll = -1;
    int selectedCurrentTab = 0;
    QString selectedMenuName = QStringLiteral("Position");
};

struct PLSummaryArgs {
    std::optional<Num> role;
    std::optional<Num> userId;
    QString userName;
};

struct OpenPositionArgs {
    std::optional<Num> symbolId;
    std::optional<Num> userId;
    std::optional<Num> exchangeId;
};

struct UserWindowOpeners {
    std::function<void(const UserDetailsArgs&)> userDetails;
    // Shows the summary window as a pop-up of its window kind, whose close hook lowers its flag.
    std::function<void(const PLSummaryArgs&)> plSummary;
    // Shows the open-position window of one symbol; its window kind counts it in
    // openPositionPopupCount while it is open.
    std::function<void(const OpenPositionArgs&)> openPosition;
};

// Replaces the installed openers; returns the previous ones.
UserWindowOpeners setUserWindowOpeners(UserWindowOpeners openers);

void showUserDetailsPopUp(const std::optional<Num>& userId, const QString& userName, int roll = -1,
                          int selectedCurrentTab = 0, const QString& selectedMenuName = QStringLiteral("Position"));
void showUserWisePLSummaryPopUp(const std::optional<Num>& role, const std::optional<Num>& userId,
                                const QString& userName);
// Opens nothing without a symbol or exchange id.
void showOpenPositionPopUp(const std::optional<Num>& symbolId, const std::optional<Num>& userId,
                           const std::optional<Num>& exchangeId);

}  // namespace popUpFunctions
