/*
 * Runs one user's credit history and the form that adds to it. getCreditList() queues its callback
 * and calls reload(); listRequest() supplies the request, and pageLoaded() and pageFailed() both
 * end in loadEnded(), which runs the queued callbacks. callForAddAmount() checks the amount and
 * sends it, and a successful reply leads to afterCredit(), which clears the inputs and loads the
 * list again. userId must be set before a load or a submit, because each reads it when it starts.
 */
#include "ui/userdetails/CreditPopUpController.h"

#include <QPointer>
#include <QRegularExpression>

#include "core/AppCore.h"
#include "core/ScreenColumnData.h"
#include "core/ScreenIds.h"
#include "core/Toasts.h"
#include "core/WritesInFlight.h"
#include "export/Exports.h"
#include "net/AllApiCallService.h"
#include "net/DayFollowers.h"
#include "net/DropdownFunctions.h"
#include "net/calls/Writes.h"
#include "ui/shell/MainContainerController.h"
#include "ui/userdetails/CreditDataSource.h"
#include "ui/userdetails/UserDetailTabs.h"
#include "ui/users/NumericToWord.h"

CreditPopUpController::CreditPopUpController()
    : GridListController(creditDataSource::columns(), &CreditPopUpController::rowKey) {}

CreditPopUpController::~CreditPopUpController() = default;

std::optional<qint64> CreditPopUpController::rowKey(const Row& row) {
    // A row without an id has no key at all, rather than one it would share with other such rows.
    if (!row.transactionId) return std::nullopt;
    return row.transactionId->toInt();
}

void CreditPopUpController::onInit() {
    BaseController::onInit();
    setIsFilterOpen(true);
    // columnList is kept beyond this call: the grid takes its titles here, and exportHeaders()
    // reads the same list later, so both follow one layout.
    screenColumnData::getColumnListFromDB(ScreenIds::userCredit, columnList);
    QStringList titles;
    for (const ColumnItem& column : columnList) titles.push_back(column.title.value_or(QString()));
    rows.setColumnTitles(titles);
    // The words line is worked out from the amount during a redraw, so each change of the amount
    // has to ask for one.
    amountController.listen(this, [this](const QString&) { update(); });
    // isSaving() reads state shared with other windows; without this a write started or ended
    // elsewhere would leave the Submit button showing the old state.
    connect(&WritesInFlight::shared(), &WritesInFlight::changed, this, [this] { update(); });
    update();
}

bool CreditPopUpController::isSaving() const { return WritesInFlight::shared().isBusy(writeRecords::user(userId)); }

bool CreditPopUpController::canAddCredit() { return userDetailTabs::managesViewedUser(); }

// ---- loading

void CreditPopUpController::getUSerInfo(std::function<void()> done) {
    update();
    // The reply arrives later, when the controller may be gone, so its members are touched only
    // behind this pointer. The call to done stands outside that check and also follows a failed
    // reply, so a waiting caller is released either way.
    QPointer<CreditPopUpController> self(this);
    dropdownFunctions::service().profileInfoByUserIdCall(
        userId, this, [self, done](std::optional<AllApiCallService::ViewProfileModel> reply) {
            if (self && reply && reply->isSuccess() && reply->data) {
                self->viewedUser = std::move(*reply->data);
                self->update();
            }
            if (done) done();
        });
}

void CreditPopUpController::getCreditList(std::function<void()> done) {
    // Queued before reload(), so even a load that ends at once finds it. If a second call comes
    // before the first load has ended, both callbacks wait here and run together in the next
    // loadEnded().
    if (done) loadDone_.push_back(std::move(done));
    reload();
    update();
}

CreditPopUpController::PageRequest CreditPopUpController::listRequest() {
    // The user id is copied when the request is built, so a later change of userId does not
    // redirect a request already made.
    return [this, user = userId](std::int64_t page, PageDone done) {
        (void)page;
        dropdownFunctions::service().getCreditListCall(user, this,
                                                       [done](std::optional<AllApiCallService::CreditListModel> reply) {
                                                           if (!reply || !reply->isSuccess()) {
                                                               done(Outcome::refusal(reply));
                                                               return;
                                                           }
                                                           // Balances are fixed while the rows are still in
                                                           // reply order and before they are moved on. Sorting
                                                           // the grid afterwards moves rows around, but each
                                                           // keeps the balance it had in the history.
                                                           creditDataSource::computeRunningBalances(reply->data);
                                                           // The whole history comes in one reply.
                                                           done(listPages::whole(std::move(reply->data)));
                                                       });
    };
}

void CreditPopUpController::pageLoaded(const GridPaging::Ticket& ticket, int firstRow) {
    (void)ticket;
    (void)firstRow;
    loadEnded();
}

void CreditPopUpController::pageFailed(const GridPaging::Ticket& ticket) {
    (void)ticket;
    loadEnded();
}

void CreditPopUpController::loadEnded() {
    // The queue is emptied before any callback runs. A callback may call getCreditList() again,
    // which appends to loadDone_; looping over the member itself would then walk a vector that is
    // being changed, and the new callback would run before its own load had ended.
    std::vector<std::function<void()>> waiting = std::move(loadDone_);
    for (auto& step : waiting)
        if (step) step();
}

// ---- the Add Credit panel

QString CreditPopUpController::wordsFor(const QString& amount) {
    // Only a whole number of zero or more has words: "12.5" would read as 12, "-5" as MINUS FIVE.
    static const QRegularExpression whole(QStringLiteral("^\\+?[0-9]+$"));
    const QString trimmed = amount.trimmed();
    // An empty amount fails the match too, since at least one digit is required. A leading plus
    // passes here, so "+25" has words although validateField() refuses it.
    if (!whole.match(trimmed).hasMatch()) return {};
    return creditInWords(trimmed);
}

QString CreditPopUpController::numericToWord() const { return wordsFor(amountController()); }

QString CreditPopUpController::validateField() const {
    // A sign, a point or a letter would reach the server as part of the amount.
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    // An empty result means the amount is valid. " 250 " passes once trimmed, while "", "+250" and
    // "12.5" give the message.
    return digits.match(amountController().trimmed()).hasMatch() ? QString() : amountMissing;
}

void CreditPopUpController::setTransType(TransType type) {
    transactionType = type;
    update();
}

QString CreditPopUpController::wireText(TransType type) {
    return type == TransType::Credit ? QStringLiteral("credit") : QStringLiteral("debit");
}

void CreditPopUpController::callForAddAmount() {
    // A second click while a write on this user is still on its way must not send the amount
    // again.
    if (isSaving()) return;
    const QString message = validateField();
    if (!message.isEmpty()) {
        utilities::showWarningToast(message);
        return;
    }
    QPointer<CreditPopUpController> self(this);
    // The amount is trimmed here just as in validateField(), so the text sent is the text that was
    // checked.
    dropdownFunctions::service().addCreditCall(amountController().trimmed(), commentController().trimmed(),
                                               wireText(transactionType), userId, this,
                                               [self](std::optional<AllApiCallService::CommonModel> reply) {
                                                   // Any other end the API layer has told; the inputs stay for another
                                                   // try.
                                                   if (!self || !reply || !reply->isSuccess()) return;
                                                   self->afterCredit();
                                               });
}

void CreditPopUpController::afterCredit() {
    amountController.set(QString());
    commentController.set(QString());
    // Everything that shows what a credit touches loads again, this list with them; none is waited for.
    dayFollowers::reloadTouched(core().registry(), writes::addCredit().touches(), this);
    getCreditList();
}

// ---- exports

QStringList CreditPopUpController::exportHeaders() const { return creditDataSource::exportHeaders(columnList); }

QList<QStringList> CreditPopUpController::exportLines() const {
    // The shared export function takes a vector, so the rows are copied into one, in the order the
    // row model gives them.
    const std::vector<Row> list(rows.rows().begin(), rows.rows().end());
    return creditDataSource::exportLines(exportHeaders(), list);
}

void CreditPopUpController::onClickPDF() {
    // exportLines() builds its cells from exportHeaders() as well, so headers and cells agree
    // column for column.
    utilities::exportPDFFile(exportLines(), QStringLiteral("UserCredit"), QStringLiteral("Credit"), exportHeaders(),
                             core().state().exportPageWidth);
}

void CreditPopUpController::onClickExcel() {
    utilities::exportExcelFile(QStringLiteral("UserCredit.xlsx"), exportHeaders(), exportLines());
}
