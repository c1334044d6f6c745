/*
 * Keeps, measures and paints the messages of a chat, and holds the scroll position while they
 * change. The controller's list is newest first, while the view shows the oldest in row 0, so the
 * model turns the index round. ChatMessageView::sync() hands the list to the model, which inserts
 * what is new at either end, then sets the view's height and scroll position and reports the
 * visible messages to the listener. ChatBubbleDelegate computes a row's geometry in layout(),
 * which both sizeHint() and paint() rely on. chatArea() makes the frame around a conversation.
 */
#include "ui/tools/ChatMessageList.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextLayout>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

#include "core/AppColors.h"
#include "core/TextStyles.h"
#include "model/DateFormats.h"
#include "ui/tools/AdminSupportChatScreen.h"
#include "ui/tools/SupportChatMessages.h"
#include "ui/widgets/Dialogs.h"

namespace {

constexpr int rowMarginX = 10;
constexpr int rowMarginY = 4;
constexpr int labelGap = 6;
constexpr int padding = 10;
constexpr int timeGap = 2;
// Must stay above 2 * padding = 20: layout() takes that off to get the wrap width, which is then
// at least 10 px.
constexpr int minBubbleWidth = 30;
constexpr int radius = 10;

QFont textFont() { return poppinsRegular(13); }

// Breaks `layout`'s text into lines of `width`, between words where it can.
void wrapText(QTextLayout& layout, int width) {
    QTextOption option(Qt::AlignLeft | Qt::AlignTop);
    // A word longer than a line is broken inside instead of running out of the bubble.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
}
QFont timeFont() { return poppinsRegular(10); }
QFont labelFont() { return poppinsMedium(12); }

bool sameMessage(const chatMessageListModelClass::chatMessageData& a,
                 const chatMessageListModelClass::chatMessageData& b) {
    const auto id = [](const std::optional<Num>& n) { return n ? std::optional<std::int64_t>(n->toInt()) : std::nullopt; };
    return id(a.chatSupportId) == id(b.chatSupportId) && id(a.senderId) == id(b.senderId) &&
           a.createdAt == b.createdAt && a.message == b.message;
}

}  // namespace

ChatMessageModel::ChatMessageModel(QObject* parent)
    : QAbstractListModel(parent), isRight_([](const chatMessageData&) { return false; }), now_(&DateTime::now) {}

void ChatMessageModel::sync(const std::vector<chatMessageData>& list) {
    const std::size_t before = shown_.size();
    const std::size_t after = list.size();
    // A first fill or a shorter list cannot be an extension of what is shown, so the model starts
    // over.
    if (before == 0 || after < before) {
        if (before == 0 && after == 0) return;
        beginResetModel();
        shown_ = list;
        endResetModel();
        return;
    }
    // Where the messages shown so far stand in the new list: newer ones before them, older after.
    std::size_t newer = 0;
    bool found = false;
    // Slides the old block along the new list and compares its two ends; what lies between is
    // taken as unchanged. With m3 m2 m1 shown and m4 m3 m2 m1 m0 new, newer = 1 fits, since
    // list[1] is m3 and list[3] is m1, and older becomes 5 - 3 - 1 = 1. The limit after - before
    // keeps both reads inside the list.
    for (; newer <= after - before; ++newer) {
        if (sameMessage(list[newer], shown_.front()) && sameMessage(list[newer + before - 1], shown_.back())) {
            found = true;
            break;
        }
    }
    if (!found) {
        beginResetModel();
        shown_ = list;
        endResetModel();
        return;
    }
    const std::size_t older = after - before - newer;
    if (older > 0) {
        beginInsertRows({}, 0, int(older) - 1);
        shown_.insert(shown_.end(), list.end() - std::ptrdiff_t(older), list.end());
        endInsertRows();
        // The oldest message shown before may have lost its day label to an older one of its day.
        const QModelIndex was = index(int(older));
        emit dataChanged(was, was);
    }
    // Runs after the older part, so rowCount() already includes it. Newer messages go to the front
    // of shown_ but to the bottom rows. They change no label already shown, because a label
    // depends only on the message itself and the next older one.
    if (newer > 0) {
        const int first = rowCount();
        beginInsertRows({}, first, first + int(newer) - 1);
        shown_.insert(shown_.begin(), list.begin(), list.begin() + std::ptrdiff_t(newer));
        endInsertRows();
    }
}

int ChatMessageModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(shown_.size()); }

// `i` counts from the newest message. A label stands on the oldest message of its day, the one
// whose next older neighbour has another label: for Today, Today, Yesterday at 0, 1, 2 the results
// are empty, "Today" and "Yesterday". The oldest message has no such neighbour and keeps its own
// label. A message without createdAt has an empty one.
QString ChatMessageModel::dayLabelAt(int i) const {
    const auto labelOf = [this](int at) {
        const auto& created = shown_[std::size_t(at)].createdAt;
        return created ? AdminSupportChatScreen::timeAgo(*created, now_()) : QString();
    };
    const QString own = labelOf(i);
    if (i == int(shown_.size()) - 1) return own;
    return own != labelOf(i + 1) ? own : QString();
}

QVariant ChatMessageModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const int at = messageIndex(index.row());
    const chatMessageData& m = shown_[std::size_t(at)];
    switch (role) {
        case Qt::DisplayRole:
        case TextRole:
            return m.message.value_or(QString());
        case TimeRole:
            return m.createdAt ? utilities::shortTime(*m.createdAt) : QString();
        case DayLabelRole:
            return dayLabelAt(at);
        case IsRightRole:
            return isRight_(m);
        default:
            return {};
    }
}

ChatBubbleDelegate::ChatBubbleDelegate(int maxBubbleWidth, QObject* parent)
    : QStyledItemDelegate(parent), maxBubbleWidth_(maxBubbleWidth) {}

// The single source of a row's geometry: sizeHint(), bubbleRect() and paint() call it, so the
// height reserved and the bubble drawn agree.
ChatBubbleDelegate::Layout ChatBubbleDelegate::layout(const QRect& rowRect, const QModelIndex& index) const {
    Layout l;
    int top = rowRect.top() + rowMarginY;
    const QString label = index.data(ChatMessageModel::DayLabelRole).toString();
    if (!label.isEmpty()) {
        const int h = QFontMetrics(labelFont()).height();
        l.label = QRect(rowRect.left(), top, rowRect.width(), h);
        top += h + labelGap;
    }
    // In a 400 px row with a limit of 600 this gives 380 and a wrap width of 360. In a very narrow
    // row the lower bound of 30 wins, and the bubble may reach past the row's margin.
    const int room = std::max(minBubbleWidth, std::min(maxBubbleWidth_, rowRect.width() - 2 * rowMarginX));
    const int textRoom = room - 2 * padding;
    const QString text = index.data(ChatMessageModel::TextRole).toString();
    QTextLayout lines(text, textFont());
    wrapText(lines, textRoom);
    qreal textWidth = 0;
    qreal textLinesHeight = 0;
    for (int i = 0; i < lines.lineCount(); ++i) {
        textWidth = std::max(textWidth, lines.lineAt(i).naturalTextWidth());
        textLinesHeight += lines.lineAt(i).height();
    }
    const QSize textBox(static_cast<int>(std::ceil(textWidth)), static_cast<int>(std::ceil(textLinesHeight)));
    const QFontMetrics timeMetrics(timeFont());
    const QString time = index.data(ChatMessageModel::TimeRole).toString();
    const int inner = std::min(textRoom, std::max(textBox.width(), timeMetrics.horizontalAdvance(time)));
    const int width = std::max(minBubbleWidth, inner + 2 * padding);
    const int textHeight = std::max(textBox.height(), QFontMetrics(textFont()).height());
    const int height = padding + textHeight + timeGap + timeMetrics.height() + padding / 2;
    const bool right = index.data(ChatMessageModel::IsRightRole).toBool();
    // QRect::right() is the last pixel inside, hence the + 1: in a row from 0 to 399 a bubble 72
    // px wide starts at 318 and ends at 389, 10 px from the edge.
    const int left = right ? rowRect.right() - rowMarginX - width + 1 : rowRect.left() + rowMarginX;
    l.bubble = QRect(left, top, width, height);
    l.text = QRect(left + padding, top + padding, width - 2 * padding, textHeight);
    l.time = QRect(left + padding, l.text.bottom() + 1 + timeGap, width - 2 * padding, timeMetrics.height());
    // The width the lines were broken at, not the bubble's, so paint() breaks them at the same
    // places.
    l.wrapWidth = textRoom;
    return l;
}

QRect ChatBubbleDelegate::bubbleRect(const QRect& rowRect, const QModelIndex& index) const {
    return layout(rowRect, index).bubble;
}

QStringList ChatBubbleDelegate::textLines(const QString& text, int width) {
    QTextLayout layout(text, textFont());
    wrapText(layout, width);
    QStringList out;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        out << text.mid(line.textStart(), line.textLength());
    }
    return out;
}

QSize ChatBubbleDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // A row spans the list, so a bubble on the right stands at its right edge.
    int width = maxBubbleWidth_ + 2 * rowMarginX;
    if (const auto* view = qobject_cast<const QAbstractItemView*>(option.widget)) width = view->viewport()->width();
    // The height is not known yet; layout() reads only the position and width of the row.
    const QRect row(0, 0, width, 0);
    const Layout l = layout(row, index);
    return {row.width(), l.bubble.bottom() + 1 + rowMarginY};
}

void ChatBubbleDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const Layout l = layout(option.rect, index);
    const AppColors colors;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QString label = index.data(ChatMessageModel::DayLabelRole).toString();
    if (!label.isEmpty()) {
        painter->setFont(labelFont());
        painter->setPen(colors.primaryBlue);
        painter->drawText(l.label, Qt::AlignCenter, label);
    }
    const bool right = index.data(ChatMessageModel::IsRightRole).toBool();
    painter->setPen(QPen(right ? colors.paleTint3 : colors.paleTint2, 1));
    painter->setBrush(right ? colors.paleTint4 : colors.paleTint1);
    painter->drawRoundedRect(QRectF(l.bubble).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    // Drawn as plain text: a message is never read as markup.
    painter->setFont(textFont());
    painter->setPen(colors.darkGrey);
    QTextLayout lines(index.data(ChatMessageModel::TextRole).toString(), textFont());
    wrapText(lines, l.wrapWidth);
    lines.draw(painter, l.text.topLeft());
    painter->setFont(timeFont());
    painter->setPen(colors.hintGrey);
    painter->drawText(l.time, Qt::AlignRight | Qt::AlignVCenter, index.data(ChatMessageModel::TimeRole).toString());
    painter->restore();
}

ChatMessageView::ChatMessageView(int maxBubbleWidth, ItemPositionsListener* listener, QWidget* parent)
    : QListView(parent),
      model_(new ChatMessageModel(this)),
      delegate_(new ChatBubbleDelegate(maxBubbleWidth, this)),
      listener_(listener) {
    setModel(model_);
    setItemDelegate(delegate_);
    setObjectName(QStringLiteral("chatMessageList"));
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    // sync() and scrollToMessage() calculate in pixels; per-item scrolling would make the bar
    // count rows.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(false);
    setWordWrap(true);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { reportVisible(); });
}

void ChatMessageView::sync(const std::vector<chatMessageListModelClass::chatMessageData>& newestFirst) {
    const int before = model_->rowCount();
    QScrollBar* bar = verticalScrollBar();
    const bool atBottom = before == 0 || bar->value() >= bar->maximum();
    // With the bar at 200 of 1000 this is 800; if an older page adds 500, the bar goes to 1500 -
    // 800 = 700 and the same messages stay in sight. At the bottom it is 0, so the list stays
    // there when a message arrives.
    const int fromBottom = bar->maximum() - bar->value();
    model_->sync(newestFirst);
    if (model_->rowCount() == before) return;
    // Rows of changed height are laid out now, so the scroll position below is taken on them.
    doItemsLayout();
    fitHeight();
    if (atBottom && before == 0) {
        scrollToBottom();
    } else {
        // An older page came in above: what the user reads stays where it was.
        bar->setValue(bar->maximum() - fromBottom);
    }
    // Called directly as well, since the scroll bar sends no signal when its value stays the same.
    reportVisible();
}

void ChatMessageView::scrollToMessage(int index, int durationMs) {
    const int row = model_->rowOfMessage(index);
    if (row < 0 || row >= model_->rowCount()) return;
    const QModelIndex target = model_->index(row);
    QScrollBar* bar = verticalScrollBar();
    const int start = bar->value();
    // Jumps there first to learn the bar's final value; with a duration the bar then goes back and
    // the animation covers the way. With no duration, or no distance, the jump is the result.
    scrollTo(target, QAbstractItemView::PositionAtBottom);
    const int end = bar->value();
    if (durationMs <= 0 || start == end) return;
    bar->setValue(start);
    if (!scroll_) {
        scroll_ = new QVariantAnimation(this);
        connect(scroll_, &QVariantAnimation::valueChanged, this,
                [this](const QVariant& v) { verticalScrollBar()->setValue(v.toInt()); });
    }
    // The one animation is used again, so a scroll still running is stopped before it gets new
    // ends.
    scroll_->stop();
    scroll_->setDuration(durationMs);
    scroll_->setStartValue(start);
    scroll_->setEndValue(end);
    scroll_->start();
}

std::vector<int> ChatMessageView::visibleMessages() const {
    std::vector<int> shown;
    const QRect area = viewport()->rect();
    if (area.isEmpty() || !isVisible()) return shown;
    // Starts at the row on the top edge, which spares the rows scrolled past. If nothing lies
    // there it starts at row 0; in an empty model that index is invalid, with row -1 and an empty
    // rectangle, so nothing is added.
    QModelIndex at = indexAt(QPoint(area.width() / 2, 0));
    if (!at.isValid()) at = model_->index(0);
    for (int row = at.row(); row < model_->rowCount(); ++row) {
        const QRect rect = visualRect(model_->index(row));
        if (rect.top() > area.bottom()) break;
        if (rect.bottom() >= area.top()) shown.push_back(model_->messageIndex(row));
    }
    return shown;
}

int ChatMessageView::contentHeight() const {
    int total = 0;
    for (int row = 0; row < model_->rowCount(); ++row) total += sizeHintForRow(row);
    return total;
}

void ChatMessageView::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    reportVisible();
}

void ChatMessageView::reportVisible() {
    if (listener_) listener_->report(visibleMessages());
}

void ChatMessageView::fitHeight() {
    // Only as high as the messages need; the layout gives no more than the room there is.
    setMaximumHeight(std::max(1, contentHeight() + 2 * frameWidth()));
}

// The widgets belong to `box` through their parents, and the caller decides which of them are
// visible. `loading` and `conversation` share the box's column with equal stretch; the caller's
// own widgets go into `talk`, below the page indicator.
ChatArea chatArea(QWidget* parent) {
    ChatArea area{};
    area.box = new QWidget(parent);
    auto* column = new QVBoxLayout(area.box);
    column->setContentsMargins(8, 0, 8, 8);
    column->setSpacing(6);
    area.loading = utilities::displayIndicator(area.box);
    column->addWidget(area.loading, 1);
    area.conversation = new QWidget(area.box);
    area.talk = new QVBoxLayout(area.conversation);
    area.talk->setContentsMargins(0, 0, 0, 0);
    area.talk->setSpacing(6);
    area.pageLoading = utilities::displayIndicator(area.conversation);
    area.pageLoading->setFixedHeight(SupportChatMessages::pageLoadingHeight);
    area.talk->addWidget(area.pageLoading);
    column->addWidget(area.conversation, 1);
    return area;
}
