/*
 * Keeps one process-wide set of opener functions and one period source, and turns each show call
 * into a call of the matching opener with its arguments packed into a struct. Callers therefore
 * depend on this namespace and not on the window classes. An opener that is not installed is an
 * empty function, which each show call tests before use.
 */
#include "ui/userdetails/UserWindowOpeners.h"

#include <utility>

namespace popUpFunctions {

namespace {
UserWindowOpeners& installedUserWindowOpeners() {
    static UserWindowOpeners openers;
    return openers;
}
std::function<SettlementPeriod()>& settlementPeriodSource() {
    static std::function<SettlementPeriod()> source;
    return source;
}
}  // namespace

UserWindowOpeners setUserWindowOpeners(UserWindowOpeners openers) {
    // The whole set is swapped, so an opener left empty in the new set is switched off too. The
    // returned set lets a caller put the old one back.
    return std::exchange(installedUserWindowOpeners(), std::move(openers));
}

UserWindow showUserDetailsPopUp(UserDetailsArgs args) {
    // The handle exists before the opener runs, so the caller gets a non-null shared pointer even
    // when nothing opens. A handle passed in is kept, and caller and opener then share one
    // QPointer.
    if (!args.window) args.window = std::make_shared<QPointer<QObject>>();
    const auto& open = installedUserWindowOpeners().userDetails;
    if (open) open(args);
    return args.window;
}

UserWindow showUserDetailsPopUp(const std::optional<Num>& userId, const QString& userName, int roll,
                                int selectedCurrentTab, const QString& selectedMenuName) {
    return showUserDetailsPopUp({userId, userName, roll, selectedCurrentTab, selectedMenuName, nullptr});
}

void showUserWisePLSummaryPopUp(const std::optional<Num>& role, const std::optional<Num>& userId,
                                const QString& userName, bool isFromGridRow) {
    const auto& open = installedUserWindowOpeners().plSummary;
    if (open) open({role, userId, userName, isFromGridRow});
}

void showOpenPositionPopUp(const std::optional<Num>& symbolId, const std::optional<Num>& userId,
                           const std::optional<Num>& exchangeId) {
    // The user id may be none and is passed on as such.
    if (!symbolId || !exchangeId) return;
    const auto& open = installedUserWindowOpeners().openPosition;
    if (open) open({symbolId, userId, exchangeId});
}

void setSettlementPeriodSource(std::function<SettlementPeriod()> source) {
    settlementPeriodSource() = std::move(source);
}

void showSettlemetPopUp(const std::optional<Num>& userId, const QString& displayName) {
    const auto& open = installedUserWindowOpeners().settlement;
    if (!open) return;
    const auto& source = settlementPeriodSource();
    // The source is asked at each opening, so the window gets the period of that moment. Without a
    // source it gets three empty texts.
    open({userId, displayName, source ? source() : SettlementPeriod{}});
}

}  // namespace popUpFunctions
