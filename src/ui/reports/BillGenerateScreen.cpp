/*
 * Draws the bill window: a filter panel above an area that shows an empty page, a PDF or an HTML
 * bill. vBuilder creates the widgets on its first run and after that only matches them to the
 * controller's state. Clicks go to the controller, whose update() leads back to vBuilder.
 * BillPdfView fetches the PDF into memory itself and reports through loaded; a failure reaches
 * onPdfFailed, which drops the address and so empties the area.
 */
#include "ui/reports/BillGenerateScreen.h"

#include <QBuffer>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPdfDocument>
#include <QPdfView>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/AppCore.h"
#include "ui/reports/ReportBody.h"
#include "ui/reports/ReportFilterPanel.h"
#include "ui/reports/ReportFilterRows.h"
#include "ui/tools/RulesPopUpScreen.h"
#include "ui/widgets/Assets.h"
#include "ui/widgets/CalendarPopUp.h"
#include "ui/widgets/CustomButton.h"
#include "ui/widgets/DropDowns.h"
#include "ui/widgets/FilterDateBox.h"
#include "ui/widgets/PeriodSelection.h"
#include "ui/widgets/ProgressRing.h"
#include "ui/widgets/ReportWindow.h"

namespace {

constexpr int bgMaxRedirects = 5;

bool bgIsWeb(const QUrl& url) {
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) &&
           !url.host().isEmpty();
}

// Scheme, host and port must all agree. A missing port counts as the scheme's default, so an https
// host without a port equals the same host with 443 but not with 8443; http to https on one host
// differs by scheme.
bool bgSameOrigin(const QUrl& a, const QUrl& b) {
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           a.port(a.scheme() == QLatin1String("https") ? 443 : 80) ==
               b.port(b.scheme() == QLatin1String("https") ? 443 : 80);
}

}  // namespace

BillPdfView::BillPdfView(QWidget* parent)
    : QWidget(parent), document_(new QPdfDocument(this)), view_(new QPdfView(this)), buffer_(new QBuffer(this)) {
    view_->setDocument(document_);
    view_->setPageMode(QPdfView::PageMode::MultiPage);
    view_->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
}

// The reply is not a child of this widget, so a running fetch is aborted here, while reply_ and
// document_ still exist for the finished handler that abort() sets off.
BillPdfView::~BillPdfView() { clear(); }

void BillPdfView::clear() {
    address_.clear();
    // Out of reply_ first: an aborted fetch finishes at once and must not report.
    if (QNetworkReply* old = reply_.data()) {
        reply_ = nullptr;
        old->abort();
    }
    document_->close();
}

void BillPdfView::load(const QString& address) {
    // Must come before address_ is set, as it empties that too. It also drops the earlier fetch,
    // so an old reply cannot replace the new document.
    clear();
    address_ = address;
    const QUrl url(address);
    if (!bgIsWeb(url) || !AppCore::exists()) {
        emit loaded(false);
        return;
    }
    AppCore& core = AppCore::current();
    // A plain GET: the bill may live on another host, which must never see the session headers.
    QNetworkRequest request(url);
    request.setTransferTimeout(core.settings().restTimeoutMs);
    // Under this policy each redirect waits until redirectAllowed is emitted, which leaves the
    // decision to the handler below.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(bgMaxRedirects);
    QNetworkReply* reply = core.network().get(request);
    reply_ = reply;
    // Each target is compared with the address first asked for, not with the previous hop. An
    // abort still ends in finished, with an error, and so in loaded(false).
    connect(reply, &QNetworkReply::redirected, reply, [reply, url](const QUrl& target) {
        if (bgIsWeb(target) && bgSameOrigin(url, target)) {
            emit reply->redirectAllowed();
        } else {
            reply->abort();
        }
    });
    // Each reply is released here, even one that no longer counts: clear() has taken an aborted
    // reply out of reply_, so it stops at the comparison and emits nothing.
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        if (reply != reply_) return;
        // A reply without an HTTP status reads as 0 and counts as failed.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() != QNetworkReply::NoError || status < 200 || status >= 300) {
            emit loaded(false);
            return;
        }
        // QBuffer ignores setData while it is open, so without the close a second bill would show
        // the first one's bytes. The buffer is a member because the document goes on reading from
        // it after this handler returns.
        buffer_->close();
        buffer_->setData(reply->readAll());
        buffer_->open(QIODevice::ReadOnly);
        document_->load(buffer_);
        const bool ok = document_->status() == QPdfDocument::Status::Ready;
        // Bytes that are no readable PDF leave the viewer without a document.
        if (!ok) document_->close();
        emit loaded(ok);
    });
}

BillGenerateScreen::BillGenerateScreen(QWidget* parent) : BaseView(parent) {}

// area_ is null until the first vBuilder, so until then all three of these answer false.
bool BillGenerateScreen::isPdfShown() const { return area_ && area_->currentWidget() == pdfPage_; }
bool BillGenerateScreen::isHtmlShown() const { return area_ && area_->currentWidget() == html_; }
bool BillGenerateScreen::isEmptyShown() const { return area_ && area_->currentWidget() == empty_; }

// Runs once, from the first vBuilder. The button callbacks hold the controller by QPointer, so a
// click after it is gone does nothing.
void BillGenerateScreen::make(BillGenerateController& c) {
    QPointer<BillGenerateController> owner(&c);
    ReportFilterPanel* filter = reportFilterRows::panel(c);
    const auto dates = reportFilterRows::addPeriodDates(
        *filter, c, [](BillGenerateController& b) { return b.fromDate; },
        [](BillGenerateController& b) { return b.clock().now(); });
    from_ = dates.from;
    to_ = dates.to;
    // A client's bills are its own: no user to pick.
    if (AppCore::current().state().ownRole() != 4) {
        // The drop-down hands over its search text, which the controller's filter boxes then cover
        // and onClear empties. For a client both user_ and that pointer stay null.
        user_ = dropdownFunctions::userListDropDown(
            c.selectedUser, {.width = 150, .rollType = nlohmann::ordered_json(4), .userController = [owner](Observable<QString>* text) {
                                 if (owner) owner->userSearchController = text;
                             }});
        filter->addField(QStringLiteral("Username:"), user_);
    }
    filter->addField(QStringLiteral("Bill Type:"), dropdownFunctions::billTypeDropDown(c.selectedBillType));
    const auto buttons = reportFilterRows::addActionClear(*filter, c, &BillGenerateController::getBill,
                                                          QStringLiteral("Submit"));
    submit_ = buttons.apply;
    clear_ = buttons.clear;
    bulk_ = new CustomButton(QColor(0xFF2173FD), false,
                             [owner] {
                                 if (owner) owner->onBulkBillDownload();
                             },
                             QColor(0xFFA2C4FE), Qt::white, 14, QStringLiteral("Bulk Bill Download"),
                             {.buttonHeight = 25, .focusKey = true});
    bulk_->setFixedSize(140, 25);
    filter->addButton(bulk_);

    body_ = new ReportBody(filter, nullptr, makeBillArea(c), QString(), {.isRecordDisplay = true});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(body_);
}

// Builds the three pages in a stack; vBuilder chooses among them later.
QWidget* BillGenerateScreen::makeBillArea(BillGenerateController& c) {
    QPointer<BillGenerateController> owner(&c);
    area_ = new QStackedWidget;
    empty_ = new QWidget;
    // The first page added to a stack becomes the current one, so the area starts out empty.
    area_->addWidget(empty_);

    pdfPage_ = new QWidget;
    auto* column = new QVBoxLayout(pdfPage_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("billPdfBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    // Selecting by object name keeps the grey on the bar itself instead of passing it to the
    // button and ring inside.
    bar->setStyleSheet(QStringLiteral("#billPdfBar { background: #D9D9D9; }"));
    bar->setFixedHeight(35);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(10, 0, 10, 0);
    row->addStretch();
    download_ = new QToolButton;
    download_->setObjectName(QStringLiteral("billDownload"));
    download_->setIcon(assets::icon(assets::download, 22));
    download_->setIconSize(QSize(22, 22));
    download_->setAutoRaise(true);
    download_->setCursor(Qt::PointingHandCursor);
    download_->setToolTip(QStringLiteral("Download"));
    QObject::connect(download_, &QToolButton::clicked, this, [owner] {
        if (owner) owner->downloadFile();
    });
    ring_ = new ProgressRing;
    ring_->setFixedSize(28, 28);
    // The ring and the download icon take turns in the same place; vBuilder shows one or the
    // other.
    ring_->hide();
    row->addWidget(download_);
    row->addWidget(ring_);
    column->addWidget(bar);
    pdf_ = new BillPdfView;
    // Success needs no step here, as the viewer already shows the document.
    QObject::connect(pdf_, &BillPdfView::loaded, this, [owner](bool ok) {
        if (owner && !ok) owner->onPdfFailed();
    });
    column->addWidget(pdf_, 1);
    area_->addWidget(pdfPage_);

    html_ = new RulesTextBrowser;
    html_->setObjectName(QStringLiteral("billHtml"));
    html_->setStyleSheet(QStringLiteral("QTextBrowser { background: white; color: black; padding: 10px; }"));
    area_->addWidget(html_);
    return area_;
}

// Safe to run at any time after the first build, because it derives everything from the
// controller. A PDF address goes before HTML, and without either the empty page shows.
void BillGenerateScreen::vBuilder() {
    BillGenerateController* c = controller();
    if (!body_) make(*c);
    reportFilterRows::refreshPeriodDates(body_->filterPanel(), *c, {from_, to_});
    submit_->setLoading(c->isViewLoading());
    bulk_->setLoading(c->isViewLoading());
    body_->show(false, true, 0);
    if (!c->billPdfUrl.isEmpty()) {
        const double progress = c->downloadProgress();
        // At 0.0 the icon shows. At 0.4 the ring shows two fifths, and at -1.0 it turns without a
        // fraction.
        download_->setVisible(progress == 0.0);
        ring_->setVisible(progress != 0.0);
        ring_->setIndeterminate(progress < 0.0);
        if (progress > 0.0) ring_->setFraction(progress);
        area_->setCurrentWidget(pdfPage_);
        // Last: an address that cannot be fetched reports at once, and its failure rebuilds this view.
        if (pdfFetch_ != c->billPdfFetch) {
            // The count decides, not the address: with the controller at 3 and this view at 2 the
            // bill is fetched, while the rebuilds for download progress find 3 and 3 and leave the
            // document alone.
            pdfFetch_ = c->billPdfFetch;
            pdf_->load(c->billPdfUrl);
        }
    } else if (!c->billHtml.isEmpty()) {
        // Setting the same page again on each rebuild would throw the reader back to its top.
        if (shownHtml_ != c->billHtml) {
            shownHtml_ = c->billHtml;
            html_->setHtml(shownHtml_);
        }
        area_->setCurrentWidget(html_);
    } else {
        // Drops a fetch still running, so a bill that was cleared cannot report a failure
        // afterwards.
        pdf_->clear();
        pdfFetch_ = c->billPdfFetch;
        area_->setCurrentWidget(empty_);
    }
}

namespace billGenerateWindow {

// The controller is registered first, so that find() below has one to return. The icon's callback
// holds it weakly, since the click may come after it is gone.
void open(const QString& title, bool tools) {
    popUpFunctions::registerController<BillGenerateController>();
    auto* screen = new BillGenerateScreen;
    screen->build();
    QPointer<BillGenerateController> owner(AppCore::current().registry().find<BillGenerateController>());
    // The PDF and spreadsheet icons show and do nothing here.
    popUpFunctions::generalContainerPopup(title, screen,
                                          {.excelClick = [] {},
                                           .filterClick =
                                               [owner] {
                                                   if (owner) owner->onCLickFilter();
                                               },
                                           .pdfClick = [] {},
                                           .isFilterAvailable = tools,
                                           .controller = typeid(BillGenerateController)});
}

}  // namespace billGenerateWindow
