/*
 * Turns a date into the texts of a week filter and cuts the dates out of such a text again. The
 * constructor finds the Monday of the local date and builds both week texts from it. periodDates
 * relies on the separator and date pattern that week() writes and on the word "Week" in the
 * titles, so these must change together. The drop-down takes its texts once, when it is built, and
 * writes the picked one into the caller's observable.
 */
#include "ui/widgets/PeriodSelection.h"

#include "core/AppCore.h"
#include "core/TextStyles.h"
#include "ui/widgets/DropDownButton.h"

namespace {

const QString datePattern = QStringLiteral("yyyy-MM-dd");
const QString between = QStringLiteral(" to ");

QString week(const QString& title, const QDate& monday) {
    return title + QLatin1Char('\n') + monday.toString(datePattern) + between + monday.addDays(6).toString(datePattern);
}

}  // namespace

CommonCustomDateSelection::CommonCustomDateSelection() : CommonCustomDateSelection(DateTime::now()) {}

CommonCustomDateSelection::CommonCustomDateSelection(const DateTime& now) {
    const DateTime local = now.toLocal();
    const QDate monday = mondayOf(QDate(local.year(), local.month(), local.day()));
    arrDateSelection = {week(thisWeek, monday), week(previousWeek, monday.addDays(-7)), customPeriod};
}

// dayOfWeek runs from 1 for Monday to 7 for Sunday, so Sunday 2026-06-14 moves by 1 - 7 = -6 days
// to 2026-06-08, while a Monday stays put.
QDate CommonCustomDateSelection::mondayOf(const QDate& day) { return day.addDays(1 - day.dayOfWeek()); }

std::optional<std::pair<QString, QString>> CommonCustomDateSelection::periodDates(const QString& selection) {
    if (selection.isEmpty() || selection == customPeriod) return std::nullopt;
    const qsizetype cut = selection.indexOf(between);
    const qsizetype word = selection.indexOf(QStringLiteral("Week"));
    if (cut < 0 || word < 0 || word > cut) return std::nullopt;
    // For "This Week \n2026-06-08 to 2026-06-14", word is 5 and cut is 21: the 12 characters from
    // index 9 are taken, and trimming drops the space and line break before the date.
    const QString start = selection.mid(word + 4, cut - word - 4).trimmed();
    const QString end = selection.mid(cut + between.size()).trimmed();
    if (!QDate::fromString(start, datePattern).isValid() || !QDate::fromString(end, datePattern).isValid())
        return std::nullopt;
    return std::make_pair(start, end);
}

namespace dropdownFunctions {

DropDownButton* timePeriodSelectionDropDown(Observable<QString>& selection, std::function<void()> onChange,
                                            std::optional<DateTime> now) {
    const QStringList texts = (now ? CommonCustomDateSelection(*now) : CommonCustomDateSelection()).arrDateSelection;
    // Without an AppCore only the shared list is skipped; the drop-down works from its own copy of
    // the texts.
    if (AppCore::exists()) AppCore::current().state().dropdownLists.arrCustomDateSelection = texts;

    DropDownStyle style;
    style.width = 150;
    style.buttonHeight = 48;
    style.boxHeight = 58;
    style.menuMaxHeight = 250;
    style.itemHeight = 25;
    style.buttonFont = arialRegular(8);
    style.itemFont = arialRegular(8);
    style.hint = QStringLiteral("Select Period");
    style.hintFont = arialRegular(10);
    style.multiLineItems = true;

    DropDownButton::Source source;
    source.options = [texts] { return texts; };
    source.shown = [&selection]() -> std::optional<QString> {
        if (selection.value().isEmpty()) return std::nullopt;
        return selection.value();
    };
    source.pick = [&selection, texts, onChange = std::move(onChange)](int index) {
        if (index < 0 || index >= texts.size()) return;
        // Stored before the callback runs, so onChange already reads the new period.
        selection.set(texts[index]);
        if (onChange) onChange();
    };
    auto* button = new DropDownButton(std::move(source), std::move(style));
    button->setObjectName(QStringLiteral("timePeriodSelectionDropDown"));
    selection.listen(button, [button](const QString&) { button->refresh(); });
    return button;
}

}  // namespace dropdownFunctions
