#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "model/Num.h"
#include "model/Observable.h"
#include "model/creditListModelClass.h"
#include "model/myUserListModelClass.h"
#include "ui/grid/GridListController.h"

// The direction of a credit change; on the wire "credit" or "debit".
enum class TransType { Credit, Debit };

// The user window's Credit tab: the viewed user's credits and debits with a running balance, and,
// for a signed-in user who manages the viewed user, the "Add Credit" panel.
class CreditPopUpController : public GridListController<creditListModelClass::creditData, qint64> {
    Q_OBJECT
public:
    using Row = creditListModelClass::creditData;

    static inline const QString tabLabel = QStringLiteral("Credit");
    static inline const QString notFoundText = QStringLiteral("Credit not found");
    static inline const QString amountMissing = QStringLiteral("Please Enter Amount");
    static constexpr int filterWidth = 270;
    static constexpr int amountMaxLength = 9;

    CreditPopUpController();
    ~CreditPopUpController() override;

    // The panel open, the layout of its grid, and the words line following the amount.
    void onInit() override;

    Num userId = Num::integer(-1);
    // Nothing shows until it is there.
    std::optional<myUserListModelClass::UserData> viewedUser;
    Observable<QString> amountController;
    Observable<QString> commentController;
    // Kept after a submit, so a second entry goes the same way.
    TransType transactionType = TransType::Credit;
    // A write on the user (a credit, a switch) is on its way, from this window or any other.
    bool isSaving() const;

    GridRows<const Row> creditList() const { return rows.rows(); }

    // The viewed user's profile; a failure changes nothing. `done` runs once it ended.
    void getUSerInfo(std::function<void()> done = {});
    // The history, balances worked out in reply order. A load started meanwhile supersedes this one;
    // a failure ends the loading view and keeps the rows shown. `done` runs once this load ended.
    void getCreditList(std::function<void()> done = {});

    // The amount in words; empty for an amount that is not a whole number or is below zero.
    QString numericToWord() const;
    static QString wordsFor(const QString& amount);
    QString validateField() const;
    void setTransType(TransType type);
    static QString wireText(TransType type);
    // Submit: checks the amount, sends it, and after a 200 refreshes everything that shows it.
    void callForAddAmount();

    // Whether the signed-in user may add credit to the viewed user.
    static bool canAddCredit();

    void onClickPDF();
    void onClickExcel();
    QStringList exportHeaders() const;
    QList<QStringList> exportLines() const;

    static std::optional<qint64> rowKey(const Row& row);

protected:
    PageRequest listRequest() override;
    void pageLoaded(const GridPaging::Ticket& ticket, int firstRow) override;
    void pageFailed(const GridPaging::Ticket& ticket) override;

private:
    void afterCredit();
    void loadEnded();

    std::vector<std::function<void()>> loadDone_;
};
