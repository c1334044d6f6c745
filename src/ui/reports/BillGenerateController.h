#pragma once

#include <QString>
#include <cstdint>
#include <memory>

#include "core/BaseController.h"
#include "core/TimeSource.h"
#include "model/DateTime.h"
#include "model/Observable.h"
#include "model/constantModelClass.h"
#include "model/myUserListModelClass.h"
#include "ui/grid/FilterBoxes.h"

// Bill Generate: one client's bill for a week or two picked days, shown as the bill type asks (a PDF
// in the window, a spreadsheet saved to disk, an HTML page in the window), and the zip of every bill.
class BillGenerateController : public BaseController {
    Q_OBJECT
public:
    using UserData = myUserListModelClass::UserData;
    using AddMaster = constantModelClass::AddMaster;

    static inline const QString startDatePlaceholder = QStringLiteral("Start Date");
    static inline const QString endDatePlaceholder = QStringLiteral("End Date");
    static inline const QString savedMessage = QStringLiteral("File successfully saved.");
    // The bill types by id.
    static constexpr std::int64_t pdfBill = 1;
    static constexpr std::int64_t excelBill = 2;
    static constexpr std::int64_t htmlBill = 3;

    explicit BillGenerateController(std::shared_ptr<TimeSource> clock = TimeSource::system());

    void onInit() override;

    // The Submit checks in order; the first that fails shows its warning.
    bool fieldValidate();
    void getBill();
    // Saves the PDF on view through the save dialog; a tap while its download runs does nothing.
    void downloadFile();
    // The PDF on view could not be fetched or read: no document, and the error toast.
    void onPdfFailed();
    // Resets the filters and the bill on view; sends nothing. A client keeps its own id.
    void onClear();
    // The zip of every bill; takes no filter value.
    void onBulkBillDownload();
    void onFromPicked(const DateTime& day);
    void onToPicked(const DateTime& day);

    TimeSource& clock() const { return *clock_; }

    Observable<QString> selectedPeriod;
    Observable<QString> startDateText{startDatePlaceholder};
    Observable<QString> endDateText{endDatePlaceholder};
    DateTime fromDate;
    Observable<UserData> selectedUser;
    Observable<AddMaster> selectedBillType;
    QString billPdfUrl;
    // Counts the PDF bills received: each one is fetched afresh, whatever its address.
    std::uint64_t billPdfFetch = 0;
    QString billHtml;
    Observable<bool> isViewLoading{false};
    // The frame's Clear button flag; Clear sends nothing, so it never rises.
    Observable<bool> isClearLoading{false};
    Observable<double> downloadProgress{0.0};

private:
    void finishBill();

    std::shared_ptr<TimeSource> clock_;
    // The filter boxes, and what they held when the bill on view was asked for (none while none is).
    FilterBoxes filterBoxes_;
    std::optional<FilterBoxes::Held> shownBoxes_;
    // The progress stays 0 for a file of no announced length, so it cannot tell a download runs.
    bool isPdfSaving_ = false;
};
