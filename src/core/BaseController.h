#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

#include "core/GridColumn.h"
#include "model/Observable.h"
#include "model/allSymbolListModelClass.h"
#include "model/tableColumnsModelClass.h"

class AppCore;

// Base of every screen controller: owns a screen's state and server calls, never widgets, and gives
// grid screens their column layout, grid columns, select-all box and filter panel flag.
// Lives exactly as long as its registration in the ControllerRegistry.
class BaseController : public QObject {
    Q_OBJECT
public:
    using ColumnItem = tableColumnsModelClass::ColumnItem;

    static inline const QString checkBoxTitle = QStringLiteral("checkBox");
    static inline const QString checkBoxAsset = QStringLiteral("resources/assets/images/checkBox.png");
    static inline const QString checkBoxSelectedAsset = QStringLiteral("resources/assets/images/checkBoxSelected.png");

    explicit BaseController(QObject* parent = nullptr);
    ~BaseController() override;

    // Runs once, right after the registry first holds this controller.
    virtual void onInit() {}
    // Runs once, when the registry removes this controller. Empties the search fields of the shared
    // user, exchange and symbol drop-downs; overrides release their own things, then call this.
    virtual void onClose();

    // Asks every view bound to this controller to build itself again.
    void update();

    // Set while the screen loads.
    Observable<bool> isLoading{false};
    // Whether the market watch shows its column titles.
    Observable<bool> columnTitleFlag{true};

    virtual bool isFilterOpen() const { return isFilterOpen_; }
    virtual void setIsFilterOpen(bool open) { isFilterOpen_ = open; }
    virtual bool isAllSelected() const { return isAllSelected_; }
    virtual void setIsAllSelected(bool selected) { isAllSelected_ = selected; }

    // The symbols of the exchange chosen in the screen's filter panel. Shared, so a load that ends
    // after the screen closed fills a list nobody shows instead of a freed one.
    std::shared_ptr<std::vector<allSymbolListModelClass::GlobalSymbolData>> arrSymbol =
        std::make_shared<std::vector<allSymbolListModelClass::GlobalSymbolData>>();

    // The search text a filter panel's user drop-down hands over, so the screen can empty it; none
    // until then. Not owned.
    Observable<QString>* userSearchController = nullptr;

    // The grid's columns in display order, filled by screenColumnData::getColumnListFromDB.
    std::vector<ColumnItem> columnList;
    // Built from columnList by updatetitles.
    std::vector<GridColumn> gridColumns;

    // After a column was dragged or resized: clears the select-all box, renumbers the columns to their
    // places, stores the whole layout and rebuilds.
    virtual void refreshView();
    // True leaves the column of that title out of the grid.
    virtual bool isHiddenTitle(const QString& title);
    // The select-all box changed to `selected`.
    virtual void isAllSelectedUpdate(bool selected);
    // Builds gridColumns anew from columnList and gives them.
    const std::vector<GridColumn>& updatetitles();
    HeaderImage gridHeaderImageView(const QString& assetPath, std::function<void()> onTap) const;
    // The window's filter button: shows or hides the filter panel.
    virtual void onCLickFilter();

signals:
    void rebuildRequested();

protected:
    AppCore& core() const;

private:
    HeaderImage selectAllImage();

    bool isFilterOpen_ = true;
    bool isAllSelected_ = false;
};
