#pragma once

#include <QString>
#include <QWidget>
#include <vector>

#include "ui/marketwatch/MarketWatchController.h"
#include "ui/widgets/InfoRows.h"

// The script info window: the selected watch row's trading parameters in eleven label/value rows.
class MArketWatchScriptInfoPopUpScreen : public QWidget {
    Q_OBJECT
public:
    using ExchangeList = std::vector<MarketWatchController::ExchangeData>;
    // Its name in the window stack.
    static inline const QString popupName = QStringLiteral("MArketWatchScriptInfoPopUpScreen");

    explicit MArketWatchScriptInfoPopUpScreen(QWidget* parent = nullptr);

    // The "Odd Lot Trade" text of the exchange of that id (by value) in `exchanges`; empty when none matches.
    static QString isOddLot(const ExchangeList& exchanges, const std::optional<Num>& exchangeId);
    // The rows of the watch's selected row; a value the record lacks is an empty text.
    static std::vector<InfoRows::Row> sheetList(const MarketWatchController& watch, const ExchangeList& exchanges);

    InfoRows* rows() const { return rows_; }

private:
    InfoRows* rows_;
};
