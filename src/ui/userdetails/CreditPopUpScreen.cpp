/*
 * Draws the credit tab and keeps its widgets in step with the controller. vBuilder() hides the
 * content unless this tab is selected and the viewed user has loaded, builds the widgets through
 * make() the first time they are needed, and then writes the controller's state into them. make()
 * calls filterContent() before installing the body, which takes the finished panel;
 * filterContent() also fills the member pointers that vBuilder() writes to. Input travels the
 * other way: the text fields work on the controller's observables, and the radio buttons and
 * Submit call its methods.
 */
#include "ui/userdetails/CreditPopUpScreen.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

#include "core/AppColors.h"
#include "core/TextStyles.h"
#include "ui/grid/GridStrips.h"
#include "ui/reports/ReportBody.h"
#include "ui/reports/ReportFilterPanel.h"
#include "ui/reports/ReportFilterRows.h"
#include "ui/userdetails/UserDetailsPopUpController.h"
#include "ui/widgets/CustomButton.h"
#include "ui/widgets/CustomTextField.h"

namespace {

constexpr int markSide = 16;
constexpr int markGap = 6;
const QColor creditBlue(0xFF2173FD);
const QColor debitRed(0xFFFF0000);

}  // namespace

// ---- TransTypeRadio

TransTypeRadio::TransTypeRadio(const QString& text, QColor markColour, QWidget* parent)
    : QRadioButton(text, parent), markColour_(markColour) {
    setFont(poppinsRegular(12));
    setCursor(Qt::PointingHandCursor);
}

// Matches the centre of the ring drawn in paintEvent(): for a height of 20 both are at (8, 10).
QPoint TransTypeRadio::markCentre() const { return {markSide / 2, height() / 2}; }

QSize TransTypeRadio::sizeHint() const {
    const QFontMetrics metrics(font());
    // Room for the mark, the gap and the text as paintEvent() lays them out, plus a small
    // allowance; a change to that layout must be made here too.
    return {markSide + markGap + metrics.horizontalAdvance(text()) + 2, qMax(markSide, metrics.height()) + 4};
}

// The whole widget takes the click, text and gap included. The default hit area follows the
// style's own indicator and label, not the ones painted here.
bool TransTypeRadio::hitButton(const QPoint& pos) const { return rect().contains(pos); }

void TransTypeRadio::paintEvent(QPaintEvent* event) {
    (void)event;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The ring is set in by 1 on each side because a pen 2 wide spreads 1 beyond its path; without
    // that the edge would be cut off. At height 20 it spans 1 to 15 across and 3 to 17 down.
    const QRectF ring(1, (height() - markSide) / 2.0 + 1, markSide - 2, markSide - 2);
    // Read at every paint, so a change of theme shows with the next repaint. The text keeps this
    // colour even while the choice is checked.
    const QColor idle = isDarkModeNow() ? QColor(0xFFF0F0F0) : QColor(0xFF303535);
    p.setPen(QPen(isChecked() ? markColour_ : idle, 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(ring);
    if (isChecked()) {
        p.setPen(Qt::NoPen);
        p.setBrush(markColour_);
        // The dot is 14 - 6 = 8 wide, which leaves a gap of 2 between it and the inner edge of the
        // ring.
        p.drawEllipse(ring.adjusted(3, 3, -3, -3));
    }
    p.setPen(idle);
    p.setFont(font());
    p.drawText(QRect(markSide + markGap, 0, width() - markSide - markGap, height()), Qt::AlignVCenter | Qt::AlignLeft,
               text());
}

// ---- CreditPopUpScreen

CreditPopUpScreen::CreditPopUpScreen(QWidget* parent) : BaseView<CreditPopUpController>(parent) {
    // make() adds the content through layout(), so the layout has to exist from construction on.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

QWidget* CreditPopUpScreen::filterContent(CreditPopUpController& c) {
    // The button callbacks hold this guarded pointer, so a click that comes after the controller
    // is gone does nothing.
    QPointer<CreditPopUpController> owner(&c);
    auto* panel = reportFilterRows::panel(c);
    panel->setTitle(QStringLiteral("Add Credit"));
    panel->setOpenWidth(CreditPopUpController::filterWidth);
    panel->setOpen(c.isFilterOpen(), false);

    const AppColors colors;
    const auto field = [&](Observable<QString>* text, int maxLength, std::optional<QString> regex,
                           CustomTextField::KeyboardType keyboard, const QString& name) {
        // Having a regex is what marks the amount field. This is read first because the regex is
        // moved into the field's options below.
        const bool amount = regex.has_value();
        auto* f =
            new CustomTextField(text, true, false, keyboard, CustomTextField::InputAction::none, maxLength, QString(),
                                {.borderColor = colors.textFieldBorder,
                                 .focusBorderColor = colors.primaryBlue,
                                 // Digits kept out of "-500" would credit 500.
                                 .isRegexWholeOnly = amount,
                                 .isShowPrefix = false,
                                 .isShowSufix = false,
                                 // Enter does nothing here.
                                 .onDoneClick = [] {},
                                 .regex = std::move(regex),
                                 .roundCorner = 5});
        f->setObjectName(name);
        f->setFixedSize(150, 48);
        return f;
    };
    amount_ = field(&c.amountController, CreditPopUpController::amountMaxLength, QStringLiteral("[0-9]"),
                    CustomTextField::KeyboardType::number, QStringLiteral("creditAmount"));
    panel->addField(QStringLiteral("Amount :"), amount_);

    words_ = new QLabel;
    words_->setObjectName(QStringLiteral("creditWords"));
    words_->setTextFormat(Qt::PlainText);
    words_->setWordWrap(true);
    words_->setFont(poppinsRegular(12));
    // Long wording wraps, but the label stops growing at five lines and cannot push the rows below
    // it further down.
    words_->setMaximumHeight(QFontMetrics(words_->font()).lineSpacing() * 5);
    panel->addRow(words_);

    comment_ = field(&c.commentController, 0, std::nullopt, CustomTextField::KeyboardType::text,
                     QStringLiteral("creditComment"));
    panel->addField(QStringLiteral("Comment :"), comment_);

    auto* choices = new QWidget;
    auto* column = new QVBoxLayout(choices);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    // The group is exclusive, so checking one choice clears the other; vBuilder() relies on this.
    auto* group = new QButtonGroup(choices);
    const auto choice = [&](const QString& text, QColor colour, TransType type) {
        auto* radio = new TransTypeRadio(text, colour, choices);
        group->addButton(radio);
        // clicked is sent for a user's click but not for setChecked(). With toggled, the
        // setChecked() calls in vBuilder() would call setTransType(), which asks for another
        // update.
        connect(radio, &QRadioButton::clicked, this, [owner, type] {
            if (owner) owner->setTransType(type);
        });
        column->addWidget(radio);
        return radio;
    };
    credit_ = choice(QStringLiteral("Credit"), creditBlue, TransType::Credit);
    debit_ = choice(QStringLiteral("Debit"), debitRed, TransType::Debit);
    panel->addField(QStringLiteral("Trans Type :"), choices);

    CustomButtonOptions options;
    options.noNeedBorderRadius = true;
    options.buttonHeight = 30;
    options.focusKey = true;
    submit_ = new CustomButton(
        creditBlue, false,
        [owner] {
            if (owner) owner->callForAddAmount();
        },
        QColor(0xFFA2C4FE), Qt::white, 12, QStringLiteral("Submit"), options);
    submit_->setObjectName(QStringLiteral("creditSubmit"));
    submit_->setFixedSize(100, 30);
    auto* submitRow = new QWidget;
    auto* line = new QHBoxLayout(submitRow);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(submit_);
    line->addStretch();
    panel->addRow(submitRow);
    return panel;
}

void CreditPopUpScreen::make(CreditPopUpController& c) {
    content_ = new QWidget(this);
    layout()->addWidget(content_);
    // The cast holds only as long as filterContent() returns the report panel it created.
    auto* panel = static_cast<ReportFilterPanel*>(filterContent(c));
    auto* host = new QWidget(content_);
    auto* row = new QHBoxLayout(content_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(host, 1);
    // The right margin: one hundredth of the screen's width.
    const QScreen* screen = this->screen();
    // Worked out once, when the tab is built: a screen 1920 wide gives 19 by integer division, and
    // 13 stands in when there is no screen.
    row->addSpacing(screen ? screen->geometry().width() / 100 : 13);
    body_ = ReportBody::install(host, c, c.rows, panel, nullptr, CreditPopUpController::notFoundText,
                                {.isRecordDisplay = false});
}

void CreditPopUpScreen::vBuilder() {
    CreditPopUpController* c = controller();
    const auto* window = AppCore::current().registry().find<UserDetailsPopUpController>();
    const bool selected = window && window->selectedMenuName == CreditPopUpController::tabLabel;
    if (!selected || !c->viewedUser) {
        // The content does not exist until the tab has first been shown, hence the null check.
        if (content_) content_->hide();
        return;
    }
    // body_ is the last member make() sets, so once it is there the pointers used below are filled
    // as well.
    if (!body_) make(*c);
    content_->show();
    // The strip and the panel belong to a signed-in user who manages the viewed user.
    const bool canAdd = CreditPopUpController::canAddCredit();
    body_->recordStrip()->setVisible(canAdd);
    body_->filterPanel()->setVisible(canAdd);
    body_->filterPanel()->setOpen(c->isFilterOpen());
    body_->show(c->isLoading(), !c->creditList().empty(), 0);

    const QString words = c->amountController().isEmpty() ? QString() : c->numericToWord();
    words_->setText(words);
    // An empty amount, or one such as "12.5", has no words, and the label is hidden rather than
    // left blank.
    words_->setVisible(!words.isEmpty());
    // Both calls are needed. An exclusive group ignores unchecking its checked button, so on a
    // change to Debit the first call has no effect and the second, by checking Debit, clears
    // Credit.
    credit_->setChecked(c->transactionType == TransType::Credit);
    debit_->setChecked(c->transactionType == TransType::Debit);
    // Follows the shared write state, so the button also shows loading for a write on this user
    // begun in another window.
    submit_->setLoading(c->isSaving());
}
