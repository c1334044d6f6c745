#pragma once

#include <QListWidget>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "ui/marketwatch/MarketWatchController.h"
#include "ui/marketwatch/MarketWatchGrid.h"
#include "ui/marketwatch/MarketWatchHeader.h"
#include "ui/marketwatch/WatchPickerRow.h"
#include "ui/widgets/BaseView.h"
#include "ui/widgets/ContextMenuRegion.h"
#include "ui/widgets/CustomTextField.h"
// WatchPickerRow's inline getters need the complete drop-down type.
#include "ui/widgets/DropDownButton.h"

class QHBoxLayout;

// The market watch, the main window's first content: the bar with the symbol pickers, the search box
// and a place for the user search; the grid with its header and right-click menu; the tab strip.
// It keeps no state of its own: it shows the registered MarketWatchController and runs its operations.
class MarketWatchScreen : public BaseView<MarketWatchController> {
    Q_OBJECT
public:
    static constexpr int barHeight = 38;
    static constexpr int tabWidth = 100;
    static constexpr int tabHeight = 30;
    static constexpr int searchWidth = 200;
    static constexpr int searchHeight = 28;
    static constexpr int searchMaxChars = 64;
    static constexpr int offersHeight = 250;
    // The right-click menu's entries, in order.
    static inline const QStringList menuTexts = {
        QStringLiteral("View Chart"),         QStringLiteral("Arrange Script"),
        QStringLiteral("Set Script Font"),    QStringLiteral("Fit to Size"),
        QStringLiteral("Script Info"),        QStringLiteral("Grid"),
        QStringLiteral("Cut    (Ctrl + x)"),  QStringLiteral("Paste    (Ctr + v)"),
        QStringLiteral("Undo    (ctrl + z)"), QStringLiteral("Delete")};

    explicit MarketWatchScreen(QWidget* parent = nullptr);
    ~MarketWatchScreen() override;

    // A tap on tab `index`, the selected one too: the tab is loaded afresh.
    void onTapBottomTab(int index);
    // Opens the right-click menu of row `row` at `globalPos`.
    void openRowMenu(int row, QPoint globalPos);

    // Where the user search goes, right of the free space; empty until its owner fills it.
    QWidget* searchUserSlot() const { return searchUserSlot_; }
    QWidget* focusTarget() const { return focusTarget_; }
    WatchPickerRow* pickerRow() const { return pickers_; }
    CustomTextField* searchBox() const { return searchBox_; }
    QWidget* addIcon() const { return addIcon_; }
    QListWidget* offers() const { return offers_; }
    MarketWatchHeader* header() const { return header_; }
    MarketWatchGrid* grid() const { return grid_; }
    QWidget* tabStrip() const { return tabStrip_; }
    // The tab items, in order.
    std::vector<QWidget*> tabItems() const;
    bool isMenuShown() const { return menu_.isShown(); }

protected:
    void vBuilder() override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void make(MarketWatchController& c);
    QWidget* makeBar(MarketWatchController& c);
    QWidget* makeSearchBox(MarketWatchController& c);
    QWidget* rowMenu(QWidget* window, QPoint position, const std::optional<watchSelection::RowKey>& row);
    void fillTabs(const MarketWatchController& c);
    void showOffers(const MarketWatchController& c);
    void closeOffers();
    void pickOffer(int index);
    void clearSearch();
    void fitHeights();

    QPointer<QWidget> body_;
    QPointer<QWidget> focusTarget_;
    QPointer<WatchPickerRow> pickers_;
    QPointer<CustomTextField> searchBox_;
    QPointer<QWidget> addIcon_;
    QPointer<QWidget> searchUserSlot_;
    QPointer<MarketWatchHeader> header_;
    QPointer<MarketWatchGrid> grid_;
    QPointer<QWidget> tabStrip_;
    QHBoxLayout* tabRow_ = nullptr;
    QPointer<QWidget> bottomStrip_;
    QPointer<QWidget> offersBox_;
    QPointer<QListWidget> offers_;
    // The offers last shown, so closing them does not bring them back at the next rebuild.
    QStringList offeredTitles_;
    // What the tab strip shows now: the titles and the selected index.
    QStringList tabTitles_;
    int shownTab_ = -1;
    ContextMenuController menu_;
};
