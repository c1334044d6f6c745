#include "ui/grid/GridStrips.h"

#include <QFontMetrics>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

#include "core/AppColors.h"
#include "core/TextStyles.h"
#include "ui/widgets/StatusViews.h"
#include "ui/widgets/WindowShare.h"

namespace {

// The count's text starts this far above the strip's painted foot.
constexpr int textAboveFoot = 10;

QColor stripColour() { return isDarkModeNow() ? QColor(0xFF111111) : QColor(0xFFEBECED); }
QColor panelColour() { return isDarkModeNow() ? QColor(0xFF1C1C1C) : QColor(0xFFFEFFFE); }

}  // namespace

RecordCountStrip::RecordCountStrip(std::optional<double> bottomMargin, bool isRecordDisplay, std::int64_t totalRecord,
                                   QWidget* parent)
    : QWidget(parent), bottomMargin_(bottomMargin), display_(isRecordDisplay), total_(totalRecord) {
    setObjectName(QStringLiteral("filterPanel"));
    setFixedWidth(stripWidth);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    // The margin may follow the main window's height.
    new windowShare::Follower(this, [this] { update(); });
}

void RecordCountStrip::setTotalRecord(std::int64_t total) {
    if (total == total_) return;
    const QRect before = textRect();
    total_ = total;
    // Only the count's lines are painted again. The whole strip would take in the window's rounded
    // corner at its foot, through which every window and the main window beneath it show: each count
    // a trade event changes would then repaint all of them.
    update(before.united(textRect()));
}

QRect RecordCountStrip::box() const { return {0, 0, width(), std::max(0, height() - bottomMargin())}; }

QRect RecordCountStrip::textRect() const {
    const QString shown = text();
    if (shown.isEmpty()) return {};
    // The text runs upwards from above the box's foot; its glyphs' ends given a little room.
    const int advance = QFontMetrics(poppinsMedium(12)).horizontalAdvance(shown);
    const int foot = box().bottom() - textAboveFoot;
    return QRect(0, foot - advance - 2, width(), advance + 5) & box();
}

QString RecordCountStrip::text() const {
    return display_ ? QStringLiteral("Record : ") + QString::number(total_) : QString();
}

int RecordCountStrip::bottomMargin() const {
    if (bottomMargin_) return static_cast<int>(std::lround(*bottomMargin_));
    return static_cast<int>(std::lround(windowShare::heightPercent(this, 2)));
}

void RecordCountStrip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect box = this->box();
    p.fillRect(box, stripColour());
    p.fillRect(QRect(box.left(), box.top(), 1, box.height()), AppColors().borderGrey);
    p.fillRect(QRect(box.right(), box.top(), 1, box.height()), Qt::white);
    p.fillRect(QRect(box.left(), box.bottom(), box.width(), 1), Qt::white);
    const QString shown = text();
    if (shown.isEmpty()) return;
    // A quarter turn counter-clockwise: the text reads from bottom to top, starting above the foot.
    const QFont font = poppinsMedium(12);
    p.setFont(font);
    p.setPen(AppColors().mainText);
    const QFontMetrics metrics(font);
    p.translate(box.width() / 2.0 + metrics.ascent() / 2.0 - metrics.descent() / 2.0, box.bottom() - textAboveFoot);
    p.rotate(-90);
    p.drawText(QPointF(0, 0), shown);
}

ProgressStrip::ProgressStrip(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("progressStrip"));
    setFixedHeight(stripHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* box = new QWidget(this);
    box->setFixedSize(40, 40);
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(2, 2, 2, 2);
    boxLayout->addWidget(new SpinnerIndicator(box), 0, Qt::AlignCenter);
    layout->addWidget(box, 0, Qt::AlignCenter);
}

void ProgressStrip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), panelColour());
    p.fillRect(QRect(0, 0, width(), 1), panelColour());
}

namespace commonWidgets {

RecordCountStrip* filterPanel(std::optional<double> bottomMargin, bool isRecordDisplay, std::int64_t totalRecord) {
    return new RecordCountStrip(bottomMargin, isRecordDisplay, totalRecord);
}

ProgressStrip* buildProgressIndicator() { return new ProgressStrip; }

}  // namespace commonWidgets
