#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>

#include "model/DateTime.h"
#include "model/Observable.h"

class DropDownButton;

// The three period texts of the settlement and bill filters, for the week of `now` in local time:
// "This Week \n<Monday> to <Sunday>", "Previous Week \n<Monday> to <Sunday>", "Custom Period", dates as
// "yyyy-MM-dd". Weeks are counted in calendar days, so a daylight-saving change inside a week moves
// no date.
struct CommonCustomDateSelection {
    static inline const QString thisWeek = QStringLiteral("This Week ");
    static inline const QString previousWeek = QStringLiteral("Previous Week ");
    static inline const QString customPeriod = QStringLiteral("Custom Period");

    CommonCustomDateSelection();
    explicit CommonCustomDateSelection(const DateTime& now);

    QStringList arrDateSelection;

    // The first and last day of a week text ("2026-06-08", "2026-06-14"); nothing for an empty
    // selection, "Custom Period" or any other text.
    static std::optional<std::pair<QString, QString>> periodDates(const QString& selection);
    // The Monday of the week holding `day`.
    static QDate mondayOf(const QDate& day);
};

namespace dropdownFunctions {

// The period drop-down (hint "Select Period"). Each build refills the shared arrCustomDateSelection
// with the texts of this moment (`now` when given); a pick stores the text and calls `onChange`.
// `selection` must outlive the drop-down.
DropDownButton* timePeriodSelectionDropDown(Observable<QString>& selection, std::function<void()> onChange,
                                            std::optional<DateTime> now = std::nullopt);

}  // namespace dropdownFunctions
