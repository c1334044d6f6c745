/*
 * Shows the dashboard as a header above four cards in a two by two grid, each with a profit list
 * beside a loss list. A build turns the controller's data into eight lists of name and amount
 * rows, pairs them into cards and paints them with two small local widgets. The header is made
 * once, while the body is replaced on each build, so the busy indicator and the cards take turns
 * in the same place. Some heights are fractions of the main window's height, read at the time of
 * the build.
 */
#include "ui/shell/DashboardScreen.h"

#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <cmath>

#include "core/AppColors.h"
#include "core/TextStyles.h"
#include "model/NumText.h"
#include "ui/shell/MainContainerController.h"
#include "ui/widgets/Dialogs.h"
#include "ui/widgets/PopUpFunctions.h"
#include "ui/widgets/WindowStack.h"

namespace {

// Besides the card headers, this colours the amounts that are not negative.
const QColor headerBlue(0xFF2173FD);
// Shared by the list title bands, the odd rows and the divider between the two lists.
const QColor bandGrey(0xFFEBECED);
const QColor negativeRed(0xFFFF0000);

// A filled panel; `topOnly` rounds just the two upper corners.
class FillBox : public QWidget {
public:
    FillBox(QColor color, qreal radius = 0, bool topOnly = false, QWidget* parent = nullptr)
        : QWidget(parent), color_(color), radius_(radius), topOnly_(topOnly) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(color_);
        // Without a radius the box is a plain rectangle, and topOnly has no effect.
        if (radius_ <= 0) {
            p.drawRect(rect());
            return;
        }
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), radius_, radius_);
        // A square lower half laid over the rounded shape fills in its two bottom corners. For the
        // card header, 35 high with radius 10, the rectangle starts at 17.5, well below the upper
        // curves. The winding rule makes the overlap count as filled; under the default odd-even
        // rule it would become a hole.
        if (topOnly_) path.addRect(QRectF(0, height() / 2.0, width(), height() / 2.0));
        path.setFillRule(Qt::WindingFill);
        p.drawPath(path.simplified());
    }

private:
    QColor color_;
    qreal radius_;
    bool topOnly_;
};

// One line of text cut with an ellipsis when it does not fit.
class CellText : public QLabel {
public:
    CellText(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
        : QLabel(text, parent), color_(color) {
        setTextFormat(Qt::PlainText);
        setFont(font);
        setMinimumWidth(0);
        // The text's own width is ignored in the layout, so a long name is cut instead of pushing
        // the amount column aside.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        QPalette palette = this->palette();
        palette.setColor(QPalette::WindowText, color);
        setPalette(palette);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(color_);
        p.setFont(font());
        // Shortened while painting, so text() keeps the full string and a wider cell shows more of
        // it again.
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, width());
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shown);
    }

private:
    QColor color_;
};

QLabel* plainLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // Keeps Qt from reading a text that looks like markup as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

// An entry without a name still gets its row, with an empty name, and the order of the reply is
// kept. A missing amount is passed on as missing, so that amountText can tell it from zero.
std::vector<DashboardScreen::Row> rowsOf(const std::vector<dashbaordLisTModelClass::Top5>& list) {
    std::vector<DashboardScreen::Row> rows;
    rows.reserve(list.size());
    for (const auto& entry : list) rows.push_back({entry.userName.value_or(QString()), entry.totalProfitLoss});
    return rows;
}

// The same conversion for symbols, which carry a title in place of a user name.
std::vector<DashboardScreen::Row> rowsOf(const std::vector<dashbaordLisTModelClass::Top5Symbol>& list) {
    std::vector<DashboardScreen::Row> rows;
    rows.reserve(list.size());
    for (const auto& entry : list) rows.push_back({entry.symbolTitle.value_or(QString()), entry.totalProfitLoss});
    return rows;
}

}  // namespace

DashboardScreen::DashboardScreen(QWidget* parent) : BaseView(parent) {
    setObjectName(QStringLiteral("DashboardScreen"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
}

// A missing, infinite or not-a-number amount gives an empty cell; a zero is still written out.
QString DashboardScreen::amountText(const std::optional<Num>& amount) {
    if (!amount || !std::isfinite(amount->toDouble())) return {};
    return numText::fixed2(*amount);
}

// Red needs a present amount below zero: -3.5 is red, while 0 and a missing amount take the blue.
QColor DashboardScreen::amountColor(const std::optional<Num>& amount) {
    return amount && amount->toDouble() < 0 ? negativeRed : headerBlue;
}

// The order is a contract with mainContent: profit and loss alternate, and each pair belongs to
// the card title of the same position. Before the first successful load there are still eight
// lists, all empty, so indexing them stays valid.
std::vector<std::vector<DashboardScreen::Row>> DashboardScreen::listsOf(
    const std::optional<DashboardController::DashboardData>& data) {
    if (!data) return std::vector<std::vector<Row>>(8);
    return {rowsOf(data->top5ProfitUser),           rowsOf(data->top5LossUser),          rowsOf(data->top5ProfitSymbol),
            rowsOf(data->top5LossSymbol),           rowsOf(data->top5ProfitMaster),      rowsOf(data->top5LossMaster),
            rowsOf(data->top5WeekWiseProfitMaster), rowsOf(data->top5WeekWiseLossMaster)};
}

QSize DashboardScreen::mainWindowSize() const {
    // window() returns the widget itself while it has no window around it. The size then comes
    // from the window stack's host, or from 1280 x 800 when there is none.
    if (const QWidget* top = window(); top != this) return top->size();
    WindowStack* stack = WindowStack::current();
    return stack && stack->host() ? stack->host()->size() : QSize(1280, 800);
}

void DashboardScreen::vBuilder() {
    DashboardController* c = controller();
    // The layout exists from the first build on, so the header is added once and stays above every
    // later body.
    if (!layout()) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 20);
        column->setSpacing(0);
        column->addWidget(popUpFunctions::headerViewContent(
            title, {.closeClick = [] {
                // Closing destroys nothing: it switches the main window's content to the market
                // watch. The checks cover a click that comes when the core or the main controller
                // is gone.
                if (!AppCore::exists()) return;
                auto* main = AppCore::current().registry().find<MainContainerController>();
                if (main) main->contentIndex.set(MainContainerController::MarketWatch);
            }}));
    }
    if (body_) {
        // Out of the tree at once, so nothing finds the old lists; deleted once control returns.
        body_->hide();
        body_->setParent(nullptr);
        body_->deleteLater();
    }
    body_ = mainContent(c);
    // The cast holds because the only layout given to this view is the QVBoxLayout made above. The
    // stretch gives the body all the height below the header.
    static_cast<QVBoxLayout*>(layout())->addWidget(body_, 1);
}

QWidget* DashboardScreen::mainContent(DashboardController* c) {
    // While a load runs the indicator replaces the cards, so the lists kept from an earlier load
    // come back into view when it ends.
    if (c->isLoading()) return utilities::displayIndicator(this);
    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("dashboardCards"));
    auto* grid = new QGridLayout(content);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    const auto lists = listsOf(c->dashboardData);
    for (int i = 0; i < 4; ++i) {
        // Card i takes lists 2i and 2i + 1 and sits at row i / 2, column i % 2. Card 2 therefore
        // shows lists 4 and 5, the masters' profit and loss, in the second row on the left.
        grid->addWidget(card(cardTitles[i], lists[2 * i], lists[2 * i + 1]), i / 2, i % 2);
    }
    grid->setRowStretch(0, 1);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    return content;
}

QWidget* DashboardScreen::card(const QString& cardTitle, const std::vector<Row>& profit, const std::vector<Row>& loss) {
    auto* outer = new QWidget;
    auto* margin = new QVBoxLayout(outer);
    // The margin separates the cards and leaves room for the shadow, which is drawn outside the
    // panel.
    margin->setContentsMargins(10, 10, 10, 10);

    auto* panel = new FillBox(Qt::white, 10, false, outer);
    panel->setObjectName(QStringLiteral("dashboardCard"));
    panel->setProperty("cardTitle", cardTitle);
    QColor shadowColor = AppColors().mainText;
    shadowColor.setAlphaF(0.2f);
    auto* shadow = new QGraphicsDropShadowEffect(panel);
    shadow->setColor(shadowColor);
    shadow->setBlurRadius(7 + 2);  // no spread in Qt: a slightly wider blur stands in for it
    shadow->setOffset(0, 0);
    panel->setGraphicsEffect(shadow);
    margin->addWidget(panel);

    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(dashboardInternalHeader(cardTitle));
    auto* lists = new QHBoxLayout;
    lists->setSpacing(0);
    lists->addWidget(list(cardTitle, QStringLiteral("PROFIT"), profit), 1, Qt::AlignTop);
    auto* divider = new FillBox(bandGrey, 0, false, panel);
    // The height is fixed at build time: with a main window 800 high it is 277.6, rounded to 278.
    divider->setFixedSize(2, qRound(mainWindowSize().height() * 0.347));
    lists->addWidget(divider, 0, Qt::AlignTop);
    lists->addWidget(list(cardTitle, QStringLiteral("LOSS"), loss), 1, Qt::AlignTop);
    column->addLayout(lists, 1);
    return outer;
}

QWidget* DashboardScreen::dashboardInternalHeader(const QString& cardTitle) {
    // The radius equals that of the panel beneath, so the blue band follows the card's upper
    // corners while its lower edge stays straight.
    auto* band = new FillBox(headerBlue, 10, true);
    band->setFixedHeight(35);
    auto* row = new QHBoxLayout(band);
    row->setContentsMargins(0, 0, 0, 0);
    QLabel* text = plainLabel(cardTitle, poppinsMedium(16), Qt::white, band);
    text->setObjectName(QStringLiteral("cardTitle"));
    text->setAlignment(Qt::AlignCenter);
    row->addWidget(text);
    return band;
}

QWidget* DashboardScreen::list(const QString& cardTitle, const QString& kind, const std::vector<Row>& rows) {
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("dashboardList"));
    view->setProperty("cardTitle", cardTitle);
    view->setProperty("kind", kind);
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Keeps the rows together under the title instead of spreading them over spare height.
    column->setAlignment(Qt::AlignTop);
    column->addWidget(listTitleContent(kind));
    // An empty list keeps its title band and shows a notice where the rows would be.
    if (rows.empty()) {
        column->addWidget(utilities::dataNotFoundView(emptyText, view));
        return view;
    }
    for (std::size_t i = 0; i < rows.size(); ++i)
        column->addWidget(valueContentForSymbol(rows[i], static_cast<int>(i)));
    return view;
}

QWidget* DashboardScreen::listTitleContent(const QString& kind) {
    auto* row = new QWidget;
    row->setFixedHeight(30);
    auto* halves = new QHBoxLayout(row);
    halves->setContentsMargins(0, 0, 0, 0);
    halves->setSpacing(0);
    // Equal stretch here and in valueContentForSymbol keeps the titles above their columns.
    halves->addWidget(titleBox(QStringLiteral("NAME")), 1);
    halves->addWidget(titleBox(kind), 1);
    return row;
}

QWidget* DashboardScreen::titleBox(const QString& text) {
    auto* band = new FillBox(bandGrey);
    // Three percent of the main window's height, 24 for a height of 800; the minimum of 1 keeps
    // the band from vanishing when the product rounds to 0.
    band->setFixedHeight(qMax(1, qRound(mainWindowSize().height() * 0.03)));
    auto* row = new QHBoxLayout(band);
    // The same left inset as in valueBox, so titles and values start on one line.
    row->setContentsMargins(10, 0, 0, 0);
    row->setSpacing(0);
    QLabel* label = plainLabel(text.toUpper(), poppinsSemiBold(13), AppColors().mainText, band);
    label->setObjectName(QStringLiteral("listTitle"));
    row->addWidget(label);
    row->addStretch();
    auto* bar = new FillBox(Qt::white, 0, false, band);
    bar->setFixedWidth(2);
    row->addWidget(bar);
    return band;
}

QWidget* DashboardScreen::valueContentForSymbol(const Row& row, int index) {
    // Rows alternate by position within their own list: index 0 is white, 1 grey, 2 white.
    const QColor ground = index % 2 == 0 ? QColor(Qt::white) : bandGrey;
    auto* line = new FillBox(ground);
    line->setObjectName(QStringLiteral("dashboardRow"));
    line->setProperty("ground", ground);
    line->setFixedHeight(25);
    auto* halves = new QHBoxLayout(line);
    halves->setContentsMargins(0, 0, 0, 0);
    halves->setSpacing(0);
    halves->addWidget(valueBox(row.name, Qt::black, QStringLiteral("nameCell")), 1);
    halves->addWidget(valueBox(amountText(row.amount), amountColor(row.amount), QStringLiteral("amountCell")), 1);
    return line;
}

QWidget* DashboardScreen::valueBox(const QString& text, const QColor& color, const QString& name) {
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(10, 0, 0, 0);
    // The cell ignores its text's width, so it fills the box up to the right edge and cuts the
    // text there.
    auto* cell = new CellText(text, poppinsRegular(12), color, box);
    cell->setObjectName(name);
    row->addWidget(cell);
    return box;
}
