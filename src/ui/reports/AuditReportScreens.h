/*
 * Builds the filter rows of several report windows on top of a shared list screen: each screen
 * overrides filterContent and adds its rows, top to bottom, to the panel it receives. The rows are
 * bound to the controller's own observables, so an edit lands there without a copying step. The
 * same-IP screen also overrides vBuilder, because its radios and one label have to follow flags
 * after the rows exist.
 */
#pragma once

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>

#include "net/DropdownFunctions.h"
#include "ui/reports/BulkTradeController.h"
#include "ui/reports/ReportListScreen.h"
#include "ui/reports/SameIPListController.h"
#include "ui/reports/TradeMarginController.h"
#include "ui/reports/UserScriptPositionTrackController.h"
#include "ui/widgets/Assets.h"
#include "ui/widgets/CustomTextField.h"
#include "ui/widgets/DropDowns.h"

// The filter rows of the address, alert, margin and position reports beyond the frame's own.
namespace auditReportRows {

// The one-line search box; Enter sends nothing, only the first button does.
inline CustomTextField* searchBox(Observable<QString>& text, const QString& objectName) {
    auto* box = new CustomTextField(&text, true, false, CustomTextField::KeyboardType::text,
                                    CustomTextField::InputAction::search, 100, QString(), {.onDoneClick = [] {}});
    box->setObjectName(objectName);
    box->setFixedWidth(150);
    return box;
}

// Two radio choices over one flag: `first` chosen sets it, `second` clears it. A pick only rebuilds.
template <class Controller>
QWidget* radioPair(Controller& c, Observable<bool>& flag, const QString& first, const QString& second) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // The group makes the two buttons exclusive within this row, so a second pair on the same
    // panel keeps its own choice.
    auto* group = new QButtonGroup(row);
    // `flag` is a reference into the controller. The pointer turns null when the controller is
    // destroyed, and the click handler then returns before it touches the flag.
    QPointer<Controller> owner(&c);
    for (const bool side : {true, false}) {
        auto* button = new QRadioButton(side ? first : second, row);
        // SameIPListScreen::vBuilder finds the buttons by these names, so changing a label text
        // means changing it there too.
        button->setObjectName(side ? first : second);
        button->setStyle(assets::markStyle());
        button->setStyleSheet(QStringLiteral("color: black;"));
        button->setChecked(flag() == side);
        group->addButton(button);
        layout->addWidget(button);
        // `clicked` fires for the user's clicks and not for setChecked, so a rebuild that corrects
        // the buttons does not come back here and start another rebuild.
        QObject::connect(button, &QRadioButton::clicked, row, [owner, &flag, side] {
            if (!owner) return;
            flag.set(side);
            owner->update();
        });
    }
    layout->addStretch(1);
    return row;
}

}  // namespace auditReportRows

// Two radio pairs, the user and the search text; the search label follows the IP / Device choice.
class SameIPListScreen : public ReportListScreen<SameIPListController> {
public:
    using ReportListScreen::ReportListScreen;

    static QString searchLabel(bool byIp) {
        return byIp ? QStringLiteral("Search IP:") : QStringLiteral("Search DeviceID:");
    }

protected:
    void vBuilder() override {
        ReportListScreen::vBuilder();
        SameIPListController* c = controller();
        // Matched by object name, and the last branch takes whatever name is left: a further radio
        // on this screen would be treated as "Device".
        for (QRadioButton* radio : findChildren<QRadioButton*>()) {
            const QString& name = radio->objectName();
            const bool chosen = name == QStringLiteral("Trade")  ? c->isSearchByTrade()
                                : name == QStringLiteral("User") ? !c->isSearchByTrade()
                                : name == QStringLiteral("IP")   ? c->isSearchByIP()
                                                                 : !c->isSearchByIP();
            // Qt ignores unchecking the checked button of an exclusive group; checking its partner
            // does the switch. When isSearchByIP goes from true to false, the call on "IP" has no
            // effect and the one on "Device" clears it.
            if (radio->isChecked() != chosen) radio->setChecked(chosen);
        }
        // Null until filterContent has run, and again once the label is deleted.
        if (searchLabel_) searchLabel_->setText(searchLabel(c->isSearchByIP()));
    }
    void filterContent(ReportFilterPanel& filter, SameIPListController& c) override {
        filter.addField(QStringLiteral("Search By:"), auditReportRows::radioPair(c, c.isSearchByTrade,
                                                                                 QStringLiteral("Trade"),
                                                                                 QStringLiteral("User")));
        filter.addField(QStringLiteral("Search By:"),
                        auditReportRows::radioPair(c, c.isSearchByIP, QStringLiteral("IP"), QStringLiteral("Device")));
        reportFilterRows::addUser(filter, c);
        filter.addField(searchLabel(c.isSearchByIP()), auditReportRows::searchBox(c.searchController,
                                                                                  QStringLiteral("sameIpSearch")));
        // Counted from zero: two radio pairs and the user row come first, so the search row is 3.
        // A row inserted above it shifts this index.
        searchLabel_ = filter.labelAt(3);
    }

private:
    QPointer<QLabel> searchLabel_;
};

// The user, then exchange and symbol, all from the shared row helpers.
class BulkTradeScreen : public ReportListScreen<BulkTradeController> {
public:
    using ReportListScreen::ReportListScreen;

protected:
    void filterContent(ReportFilterPanel& filter, BulkTradeController& c) override {
        reportFilterRows::addUser(filter, c);
        reportFilterRows::addExchangeSymbol(filter, c);
    }
};

// "Exchange:" (no symbols to load) and "Search:".
template <class C>
class TradeMarginListScreen : public ReportListScreen<C> {
public:
    using ReportListScreen<C>::ReportListScreen;

protected:
    // Any controller with `selectedExchange` and `searchController` fits, which lets one template
    // serve both aliases below.
    void filterContent(ReportFilterPanel& filter, C& c) override {
        filter.addField(QStringLiteral("Exchange:"), dropdownFunctions::exchangeTypeDropDown(c.selectedExchange, 150));
        filter.addField(QStringLiteral("Search:"),
                        auditReportRows::searchBox(c.searchController, QStringLiteral("tradeMarginSearch")));
    }
};
using TradeMarginScreen = TradeMarginListScreen<TradeMarginController>;
using ScriptMasterScreen = TradeMarginListScreen<ScriptMasterController>;

// "To:" alone, the user, and an exchange whose pick clears the symbol.
class UserScriptPositionTrackScreen : public ReportListScreen<UserScriptPositionTrackController> {
public:
    using ReportListScreen::ReportListScreen;

protected:
    void filterContent(ReportFilterPanel& filter, UserScriptPositionTrackController& c) override {
        filter.addField(QStringLiteral("To:"), new FilterDateBox(c.endDateText));
        reportFilterRows::addUser(filter, c);
        // The extra argument is what sets this row apart from the one in the bulk trade screen.
        reportFilterRows::addExchangeSymbol(filter, c, true);
    }
};
