#include "ui/widgets/ToastHost.h"

#include <QAbstractItemView>

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QTextLayout>

#include <algorithm>
#include <limits>

#include "core/AppColors.h"
#include "core/TextStyles.h"
#include "ui/widgets/WindowStack.h"

namespace {

constexpr int snackPadding = 16;

// White pictogram of a toast kind.
class ToastIcon : public QWidget {
public:
    ToastIcon(ToastKind kind, QWidget* parent) : QWidget(parent), kind_(kind) { setFixedSize(22, 22); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPen pen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(pen);
        const QRectF r = QRectF(rect()).adjusted(2, 2, -2, -2);
        switch (kind_) {
            case ToastKind::Warning: {
                QPainterPath triangle;
                triangle.moveTo(r.center().x(), r.top());
                triangle.lineTo(r.right(), r.bottom());
                triangle.lineTo(r.left(), r.bottom());
                triangle.closeSubpath();
                p.drawPath(triangle);
                p.drawLine(QPointF(r.center().x(), r.top() + 6), QPointF(r.center().x(), r.bottom() - 6));
                p.drawPoint(QPointF(r.center().x(), r.bottom() - 2.5));
                break;
            }
            case ToastKind::Error:
                p.drawEllipse(r);
                p.drawLine(QPointF(r.center().x(), r.top() + 4), QPointF(r.center().x(), r.center().y() + 2));
                p.drawPoint(QPointF(r.center().x(), r.bottom() - 4));
                break;
            case ToastKind::Success:
                p.drawPolyline(QPolygonF({QPointF(r.left() + 2, r.center().y()),
                                          QPointF(r.left() + r.width() * 0.4, r.bottom() - 3),
                                          QPointF(r.right() - 1, r.top() + 3)}));
                break;
        }
    }

private:
    ToastKind kind_;
};

// Left of the icon, between it and the text, and right of the text.
constexpr int cardMargin = 10;
// A long text widens its card up to this share of the window.
constexpr int widestCardPercent = 40;
constexpr int linesBeforeWidening = 2;

int lineCount(const QString& text, const QFont& font, int width) {
    return static_cast<int>(elideToLines(text, font, width, std::numeric_limits<int>::max()).count(QLatin1Char('\n'))) +
           1;
}

// A bottom card is 25 % of the window wide (15 % for a success). A text that needs more than two lines
// there widens it, up to widestCardPercent: to the narrowest card that holds it in two lines, else the
// widest, when that saves lines at all (a text of short lines of its own stays as it is).
int bottomCardWidth(const ToastRequest& request, const QFont& font, int windowWidth, int besideText) {
    const int narrow = windowWidth * (request.kind == ToastKind::Success ? 15 : 25) / 100;
    const int wide = std::max(narrow, windowWidth * widestCardPercent / 100);
    const auto lines = [&](int cardWidth) { return lineCount(request.message, font, cardWidth - besideText); };
    const int atNarrow = lines(narrow);
    if (atNarrow <= linesBeforeWidening) return narrow;
    const int atWide = lines(wide);
    if (atWide >= atNarrow) return narrow;
    if (atWide > linesBeforeWidening) return wide;
    // Lines only grow as the width shrinks: `holds` fits in two lines, `short_` does not.
    int short_ = narrow;
    int holds = wide;
    while (holds - short_ > 1) {
        const int middle = short_ + (holds - short_) / 2;
        (lines(middle) <= linesBeforeWidening ? holds : short_) = middle;
    }
    return holds;
}

QColor toastColour(const ToastRequest& request) {
    const AppColors colors;
    if (request.kind == ToastKind::Error) return colors.red;
    if (request.kind == ToastKind::Success && !request.isFromTop && request.bgColor) return *request.bgColor;
    return colors.primaryBlue;
}

}  // namespace

QString elideToLines(const QString& text, const QFont& font, int width, int maxLines) {
    if (width <= 0 || maxLines <= 0) return {};
    QStringList lines;
    bool cut = false;
    const QStringList paragraphs = text.split(QLatin1Char('\n'));
    for (qsizetype pi = 0; pi < paragraphs.size() && !cut; ++pi) {
        const QString& paragraph = paragraphs[pi];
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        bool any = false;
        while (true) {
            QTextLine line = layout.createLine();
            if (!line.isValid()) break;
            line.setLineWidth(width);
            any = true;
            if (lines.size() == maxLines) {
                cut = true;
                break;
            }
            lines.push_back(paragraph.mid(line.textStart(), line.textLength()).trimmed());
        }
        layout.endLayout();
        if (!any) {
            if (lines.size() == maxLines) {
                cut = true;
            } else {
                lines.push_back(QString());
            }
        }
    }
    if (cut && !lines.isEmpty()) {
        // Make room for the ellipsis on the last line kept.
        const QFontMetrics metrics(font);
        const QString ellipsis(QChar(0x2026));
        QString last = lines.back();
        while (!last.isEmpty() && metrics.horizontalAdvance(last + ellipsis) > width) last.chop(1);
        lines.back() = last + ellipsis;
    }
    return lines.join(QLatin1Char('\n'));
}

ToastCard::ToastCard(const ToastRequest& request, int windowWidth, QWidget* parent)
    : QFrame(parent), request_(request) {
    setObjectName(QStringLiteral("ToastCard"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#ToastCard { background: %1; }").arg(toastColour(request).name(QColor::HexArgb)));

    const TextStyle style = TextStyles().white;
    auto* row = new QHBoxLayout(this);
    auto* message = new QLabel(this);
    message->setObjectName(QStringLiteral("toastMessage"));
    message->setTextFormat(Qt::PlainText);
    message->setFont(style.font);
    message->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(style.color.name()));
    // The lines are laid out here, so the label shows exactly them: none wraps again or runs past it.
    message->setWordWrap(false);
    auto showLines = [&](int width) {
        shownText_ = elideToLines(request.message, style.font, width, maxLines());
        message->setText(shownText_);
        message->setFixedSize(width, message->sizeHint().height());
    };

    if (request.isFromTop) {
        row->setContentsMargins(snackPadding, snackPadding, snackPadding, snackPadding);
        row->setSpacing(0);
        row->addWidget(new ToastIcon(request.kind, this));
        row->addSpacing(10);
        showLines(windowWidth * 80 / 100);
        row->addWidget(message);
        row->addStretch();
        setFixedWidth(windowWidth);
        setFixedHeight(row->sizeHint().height());
        return;
    }

    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addSpacing(cardMargin);
    auto* icon = new ToastIcon(request.kind, this);
    row->addWidget(icon);
    row->addSpacing(cardMargin);
    // The text reads across the card, beside its icon.
    const int besideText = 3 * cardMargin + icon->width();
    const int cardWidth = bottomCardWidth(request, style.font, windowWidth, besideText);
    showLines(cardWidth - besideText);
    const int textHeight = message->height() + (request.kind == ToastKind::Success ? 2 * 25 : 0);
    if (request.kind == ToastKind::Success) message->setContentsMargins(0, 25, 0, 25);
    if (request.kind == ToastKind::Success) message->setFixedHeight(textHeight);
    row->addWidget(message);
    row->addStretch();
    setFixedWidth(cardWidth);
    // Warning cards are 50 to 100 high and error cards 50; success cards as high as their text. A
    // text of more lines than that height holds makes its card taller rather than being cut.
    setFixedHeight(request.kind == ToastKind::Success ? textHeight : std::max(50, textHeight));
}

void ToastCard::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (!request_.isFromTop && request_.onTap) request_.onTap();
}

ToastHost::ToastHost(QWidget* window) : QObject(window), window_(window) { utilities::setToastSink(this); }

ToastHost::~ToastHost() {
    if (utilities::toastSink() == this) utilities::setToastSink(nullptr);
}

void ToastHost::raiseVisible() {
    if (visible_) visible_->raise();
}

void ToastHost::enqueue(ToastRequest request) {
    if (request.background) {
        // Background words already on screen or waiting are not queued again.
        const auto same = [&request](const ToastRequest& r) {
            return r.background && r.kind == request.kind && r.message == request.message;
        };
        if (visible_ && same(visible_->request())) return;
        if (std::any_of(queue_.begin(), queue_.end(), [&](const Queued& q) { return same(q.request); })) return;
        queue_.push_back({std::move(request), nowUs()});
    } else {
        // Ahead of the background words waiting; the card on screen keeps its time.
        const auto firstBackground =
            std::find_if(queue_.begin(), queue_.end(), [](const Queued& q) { return q.request.background; });
        queue_.insert(firstBackground, {std::move(request), nowUs()});
    }
    dropStaleNews();
    if (!visible_) showNext();
}

void ToastHost::dropStaleNews() {
    const std::int64_t now = nowUs();
    std::int64_t startsAt = visible_ ? std::max(now, visibleUntilUs_) : now;
    const std::int64_t freshUs = std::int64_t(displayMs_) * 1000;
    for (auto it = queue_.begin(); it != queue_.end();) {
        const bool isNews = it->request.fromEventChannel && it->request.kind != ToastKind::Error;
        if (isNews && startsAt - it->raisedAtUs > freshUs) {
            it = queue_.erase(it);
            continue;
        }
        startsAt += heldUs(it->request);
        ++it;
    }
}

std::int64_t ToastHost::heldUs(const ToastRequest& request) const {
    return (std::int64_t(displayMs_) + slideMs(request)) * 1000;
}

int ToastHost::slideMs(const ToastRequest& request) const {
    if (!animate_) return 0;
    return !request.isFromTop && request.kind == ToastKind::Success ? 500 : 1000;
}

QList<QRect> ToastHost::keptClear() const {
    QList<QRect> areas;
    if (!window_) return areas;
    const auto inWindow = [this](const QWidget* w, QRect r) {
        return QRect(w->mapTo(window_, r.topLeft()), r.size());
    };
    // Under an open pop-up only its own grids are read: the watch beneath it is out of sight.
    const WindowStack* stack = WindowStack::current();
    const QWidget* top = stack && window_->isAncestorOf(stack->topMost()) ? stack->topMost() : nullptr;
    for (const QWidget* w : window_->findChildren<QWidget*>()) {
        if (!w->isVisible()) continue;
        if (w->property(keepClearProperty).toBool()) {
            areas << inWindow(w, w->rect());
        } else if (const auto* view = qobject_cast<const QAbstractItemView*>(w);
                   view && view->model() && (!top || top->isAncestorOf(view))) {
            // The rows a grid shows, down to its last one: an empty grid's blank area may be covered.
            const QWidget* port = view->viewport();
            const int rows = view->model()->rowCount(view->rootIndex());
            int bottom = 0;
            if (rows > 0) {
                const QRect last = view->visualRect(view->model()->index(rows - 1, 0, view->rootIndex()));
                bottom = last.isValid() ? std::min(port->height(), last.bottom() + 1) : port->height();
                if (bottom <= 0) bottom = port->height();
            }
            if (bottom > 0) areas << inWindow(port, QRect(0, 0, port->width(), bottom));
        }
    }
    return areas;
}

QPoint ToastHost::restPosition(const ToastCard* card) const {
    if (card->request().isFromTop) return {0, 0};
    // Whole inside the window, at the bottom right unless that covers a grid's rows or an area kept
    // clear (a totals row); then at the top right; where both do, at the bottom right after all.
    const int x = std::max(0, window_->width() - snackPadding - card->width());
    const QPoint bottom(x, std::max(0, window_->height() - snackPadding - card->height()));
    const QPoint top(x, std::min(snackPadding, std::max(0, window_->height() - card->height())));
    const QList<QRect> clear = keptClear();
    const auto free = [&](QPoint at) {
        const QRect rect(at, card->size());
        return std::none_of(clear.begin(), clear.end(), [&](const QRect& r) { return r.intersects(rect); });
    };
    if (free(bottom)) return bottom;
    if (free(top)) return top;
    return bottom;
}

QPoint ToastHost::hiddenPosition(const ToastCard* card) const {
    if (card->request().isFromTop) return {0, -card->height()};
    // Out of the window on the side the card rests nearer to.
    const QPoint rest = card->property(restProperty).toPoint();
    if (rest.y() + card->height() / 2 < window_->height() / 2) return {rest.x(), -card->height()};
    return {rest.x(), window_->height()};
}

void ToastHost::showNext() {
    if (!window_ || queue_.empty()) return;
    ToastRequest request = std::move(queue_.front().request);
    queue_.pop_front();
    visibleUntilUs_ = nowUs() + heldUs(request);

    auto* card = new ToastCard(request, window_->width(), window_);
    visible_ = card;
    card->setProperty(restProperty, restPosition(card));
    card->move(hiddenPosition(card));
    card->show();
    card->raise();

    const int slide = slideMs(request);
    if (slide > 0) {
        auto* in = new QPropertyAnimation(card, "pos", card);
        in->setDuration(slide);
        in->setEasingCurve(QEasingCurve::OutCirc);
        in->setStartValue(hiddenPosition(card));
        in->setEndValue(card->property(restProperty).toPoint());
        in->start(QAbstractAnimation::DeleteWhenStopped);
    } else {
        card->move(card->property(restProperty).toPoint());
    }
    time_->singleShot(displayMs_, card, [this] { dismissVisible(); });
    emit toastShown(card);
}

void ToastHost::dismissVisible() {
    ToastCard* card = visible_;
    if (!card) return;
    const int slide = slideMs(card->request());
    auto finish = [this, card] {
        if (visible_ == card) visible_ = nullptr;
        card->hide();
        card->deleteLater();
        emit toastFinished();
        showNext();
    };
    if (slide <= 0) {
        finish();
        return;
    }
    auto* out = new QPropertyAnimation(card, "pos", card);
    out->setDuration(slide);
    out->setEasingCurve(QEasingCurve::OutCirc);
    out->setStartValue(card->pos());
    out->setEndValue(hiddenPosition(card));
    connect(out, &QPropertyAnimation::finished, this, finish);
    out->start();
}
