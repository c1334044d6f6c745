#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "model/Num.h"
#include "model/Observable.h"
#include "model/allSymbolListModelClass.h"
#include "model/quantitySettingListMmodelClass.h"
#include "ui/grid/GridListController.h"

// The user window's Quantity Settings tab: one group's per-symbol limits for the viewed user. Only the
// viewed user's parent ticks rows and overwrites their four limits; everyone may filter and export.
// The rows arrive once a group is handed over (the Group Settings tab's VIEW), or on Apply and Clear.
class QuantitySettingPopUpController
    : public GridListController<quantitySettingListMmodelClass::QuantitySettingData, qint64> {
    Q_OBJECT
public:
    using Row = quantitySettingListMmodelClass::QuantitySettingData;
    using Symbol = allSymbolListModelClass::GlobalSymbolData;

    static inline const QString tabLabel = QStringLiteral("Quantity Settings");
    static inline const QString notFoundText = QStringLiteral("Quantity Settings not found");
    static constexpr int filterWidth = 270;
    static constexpr int searchMaxChars = 64;
    static constexpr int limitMaxChars = 20;

    QuantitySettingPopUpController();

    // The layout of its grid; a viewer who is not the viewed user's parent gets no check-box column.
    void onInit() override;

    Num userId = Num::integer(-1);
    // The group's numeric id as text; empty until a group is handed over.
    QString groupId;
    QString groupName;
    Observable<QString> searchText;
    std::vector<Symbol> suggestions;
    Observable<QString> lotMax;
    Observable<QString> qtyMax;
    Observable<QString> breakupQty;
    Observable<QString> breakupLot;
    // The ids the last Update sent, as texts.
    QStringList selectedIds;
    // isLoading (Apply, a handed-over group, the reload after an update) comes from BaseController.
    Observable<bool> isClearLoading{false};
    Observable<bool> isUpdating{false};

    // The signed-in user is the viewed user's parent: the edit panel and the check boxes.
    static bool isParentViewer();

    // A newer load supersedes this one; the rows shown stay on a failure.
    void quantitySettingList(bool isFromClear = false);
    void onApply() { quantitySettingList(false); }
    void onClear();

    // The symbols matching `keyword` become the suggestions; `done` gets them. A reply for a keyword
    // typed over since is dropped.
    void getSymbolListByKeyword(const QString& keyword, std::function<void(const std::vector<Symbol>&)> done = {});
    void clearSuggestions();

    QString validateField();
    void updateQuantity();

    bool isAllSelected() const override { return allSelected_; }
    void setIsAllSelected(bool selected) override { allSelected_ = selected; }
    void isAllSelectedUpdate(bool selected) override;
    // A row's check box was tapped.
    void toggleRow(qint64 id);
    // Column moves and widths last until the window closes; nothing is stored.
    void refreshView() override;

    static const QStringList& exportTitles();
    QList<QStringList> exportLines() const;
    void onClickPDF();
    void onClickExcel();

    static std::optional<qint64> rowKey(const Row& row);

protected:
    PageRequest listRequest() override;
    void pageLoaded(const GridPaging::Ticket& ticket, int firstRow) override;
    void pageFailed(const GridPaging::Ticket& ticket) override;

private:
    void loadEnded();

    bool allSelected_ = false;
    std::uint64_t keywordGeneration_ = 0;
};
