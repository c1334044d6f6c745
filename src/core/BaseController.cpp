/*
 * Turns a screen's column list into grid columns and sends layout, select-all and filter changes
 * to the views through one rebuild signal. Each change sets its state before update() emits, so a
 * directly connected slot already sees the new values.
 */
#include "core/BaseController.h"

#include <QPointer>

#include "core/AppCore.h"
#include "core/ScreenColumnData.h"

BaseController::BaseController(QObject* parent) : QObject(parent) {}

BaseController::~BaseController() = default;

AppCore& BaseController::core() const { return AppCore::current(); }

void BaseController::onClose() {
    // Skipped once no AppCore exists, so closing during teardown does not ask core() for one.
    if (AppCore::exists()) core().state().dropdownSearch.clear();
}

void BaseController::update() { emit rebuildRequested(); }

void BaseController::refreshView() {
    // Goes through the virtual setter, so a screen that keeps this flag elsewhere clears its own.
    setIsAllSelected(false);
    // Each column takes its own place, so columns that compare equal (one title stored under two
    // column ids) still get distinct positions.
    for (std::size_t i = 0; i < columnList.size(); ++i) columnList[i].position = static_cast<std::int64_t>(i);
    // Must follow the renumbering: the third column is stored with position 2.
    core().db().addColumns(screenColumnData::toStoredColumns(columnList));
    update();
}

bool BaseController::isHiddenTitle(const QString&) { return false; }

void BaseController::isAllSelectedUpdate(bool) {}

const std::vector<GridColumn>& BaseController::updatetitles() {
    // The returned reference is to this member, so the next call replaces what earlier callers
    // still hold.
    gridColumns.clear();
    for (const ColumnItem& item : columnList) {
        // The stored layout always carries both; a column without them cannot be drawn.
        if (!item.title || !item.width) continue;
        const QString& title = *item.title;
        if (isHiddenTitle(title)) continue;

        GridColumn column;
        column.name = title;
        if (title == checkBoxTitle) column.headerImage = selectAllImage();
        // With width 80, an updatedWidth of 120 gives width 120 and minimum 80; an updatedWidth of
        // 80 leaves the default width.
        if (item.updatedWidth && *item.updatedWidth != *item.width) column.width = *item.updatedWidth;
        column.minimumWidth = *item.width;
        const QString lower = title.toLower();
        column.allowSorting = title != checkBoxTitle && lower != QStringLiteral("edit") &&
                              lower != QStringLiteral("action") && lower != QStringLiteral("view");
        gridColumns.push_back(std::move(column));
    }
    return gridColumns;
}

HeaderImage BaseController::gridHeaderImageView(const QString& assetPath, std::function<void()> onTap) const {
    return HeaderImage{assetPath, std::move(onTap)};
}

HeaderImage BaseController::selectAllImage() {
    return gridHeaderImageView(isAllSelected() ? checkBoxSelectedAsset : checkBoxAsset,
                               [self = QPointer<BaseController>(this)] {
                                   // The callback can outlive the controller; a tap then does
                                   // nothing.
                                   if (!self) return;
                                   const bool selected = !self->isAllSelected();
                                   self->setIsAllSelected(selected);
                                   self->update();
                                   // A slot run by update() may delete the controller, hence the
                                   // second check.
                                   if (self) self->isAllSelectedUpdate(selected);
                               });
}

void BaseController::onCLickFilter() {
    setIsFilterOpen(!isFilterOpen());
    update();
}
