#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>

#include "ui/reports/BillGenerateController.h"
#include "ui/widgets/BaseView.h"

class CustomButton;
class FilterDateBox;
class ProgressRing;
class QBuffer;
class QLabel;
class QNetworkReply;
class QPdfDocument;
class QPdfView;
class QStackedWidget;
class QToolButton;
class ReportBody;
class RulesTextBrowser;

// The embedded PDF viewer of the bill window. It fetches the document itself with a plain GET that
// carries no session header (http and https only, at most 5 redirects and only within the address's
// own origin) and shows it from memory.
class BillPdfView : public QWidget {
    Q_OBJECT
public:
    explicit BillPdfView(QWidget* parent = nullptr);
    ~BillPdfView() override;

    // Fetches the document at `address` and shows it; the one shown goes at once.
    void load(const QString& address);
    // Shows no document and drops any fetch still out; tells nothing.
    void clear();
    QString address() const { return address_; }
    QPdfDocument* document() const { return document_; }
    QPdfView* view() const { return view_; }

signals:
    // The fetch ended; the document holds the file when it was one.
    void loaded(bool ok);

private:
    QString address_;
    QPdfDocument* document_;
    QPdfView* view_;
    QBuffer* buffer_;
    QPointer<QNetworkReply> reply_;
};

// Bill Generate's view: the record strip (always 0), the filter panel and the bill area.
class BillGenerateScreen : public BaseView<BillGenerateController> {
public:
    explicit BillGenerateScreen(QWidget* parent = nullptr);

    ReportBody* body() const { return body_; }
    CustomButton* submitButton() const { return submit_; }
    CustomButton* clearButton() const { return clear_; }
    CustomButton* bulkButton() const { return bulk_; }
    FilterDateBox* fromBox() const { return from_; }
    FilterDateBox* toBox() const { return to_; }
    QWidget* userField() const { return user_; }
    BillPdfView* pdfView() const { return pdf_; }
    RulesTextBrowser* htmlView() const { return html_; }
    QToolButton* downloadIcon() const { return download_; }
    ProgressRing* progressRing() const { return ring_; }
    // The bill area's page now: nothing, the PDF or the HTML bill.
    bool isPdfShown() const;
    bool isHtmlShown() const;
    bool isEmptyShown() const;

protected:
    void vBuilder() override;

private:
    void make(BillGenerateController& c);
    QWidget* makeBillArea(BillGenerateController& c);

    ReportBody* body_ = nullptr;
    CustomButton* submit_ = nullptr;
    CustomButton* clear_ = nullptr;
    CustomButton* bulk_ = nullptr;
    FilterDateBox* from_ = nullptr;
    FilterDateBox* to_ = nullptr;
    QWidget* user_ = nullptr;
    QStackedWidget* area_ = nullptr;
    QWidget* empty_ = nullptr;
    QWidget* pdfPage_ = nullptr;
    BillPdfView* pdf_ = nullptr;
    RulesTextBrowser* html_ = nullptr;
    QToolButton* download_ = nullptr;
    ProgressRing* ring_ = nullptr;
    QString shownHtml_;
    // The controller's PDF fetch this view last asked for.
    std::uint64_t pdfFetch_ = 0;
};

namespace billGenerateWindow {
// Registers a new controller and shows the window; only its filter icon acts.
void open(const QString& title, bool tools);
}  // namespace billGenerateWindow
