#pragma once

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>

#include <functional>
#include <vector>

#include "model/DateTime.h"
#include "model/chatMessageListModelClass.h"

class ItemPositionsListener;
class QVBoxLayout;
class QVariantAnimation;

// The messages of a support chat in reverse: the controller's list holds the newest first, the model's
// last row is the newest, so the list reads top to bottom from old to new. A pushed message is one row
// added at the bottom, an older page rows added at the top.
class ChatMessageModel : public QAbstractListModel {
    Q_OBJECT
public:
    using chatMessageData = chatMessageListModelClass::chatMessageData;

    enum Role {
        TextRole = Qt::UserRole + 1,  // the message, as typed
        TimeRole,                     // "hh:mm AP", local
        DayLabelRole,                 // the day label above the message, or an empty text
        IsRightRole,                  // drawn on the right
    };

    explicit ChatMessageModel(QObject* parent = nullptr);

    // Which messages go on the right; when "today" is (the day labels).
    void setRightSide(std::function<bool(const chatMessageData&)> isRight) { isRight_ = std::move(isRight); }
    void setClock(std::function<DateTime()> now) { now_ = std::move(now); }

    // Takes the controller's list (newest first) as it is now, with the fewest row changes.
    void sync(const std::vector<chatMessageData>& newestFirst);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // The controller's index of the message on `row`.
    int messageIndex(int row) const { return int(shown_.size()) - 1 - row; }
    int rowOfMessage(int index) const { return int(shown_.size()) - 1 - index; }

private:
    QString dayLabelAt(int index) const;

    std::vector<chatMessageData> shown_;  // newest first, as the controller holds them
    std::function<bool(const chatMessageData&)> isRight_;
    std::function<DateTime()> now_;
};

// One message: its day label when it starts a day, then its bubble on its side.
class ChatBubbleDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // The widest a bubble grows.
    explicit ChatBubbleDelegate(int maxBubbleWidth, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Where the bubble of `index` stands within `rowRect`.
    QRect bubbleRect(const QRect& rowRect, const QModelIndex& index) const;

    // A message's lines in a bubble whose text has `width`: broken between words, inside a word only
    // where the word alone is wider than that.
    static QStringList textLines(const QString& text, int width);

private:
    struct Layout {
        QRect label;
        QRect bubble;
        QRect text;
        QRect time;
        int wrapWidth = 0;  // the width the text's lines were broken for
    };
    Layout layout(const QRect& rowRect, const QModelIndex& index) const;

    int maxBubbleWidth_;
};

// The message list of both chat windows: as high as its messages, up to the room it has, kept at
// its bottom (the newest message) unless the user scrolled up; it tells the controller which messages
// it shows after every scroll and resize.
class ChatMessageView : public QListView {
    Q_OBJECT
public:
    ChatMessageView(int maxBubbleWidth, ItemPositionsListener* listener, QWidget* parent = nullptr);

    ChatMessageModel& messages() { return *model_; }
    ChatBubbleDelegate& bubbles() { return *delegate_; }

    // Takes the controller's list, keeping what the user looks at where it is.
    void sync(const std::vector<chatMessageListModelClass::chatMessageData>& newestFirst);
    // Scrolls to the message of the controller's `index` (0: the newest) over `durationMs`.
    void scrollToMessage(int index, int durationMs);
    // The controller's indexes of the messages shown, top row first.
    std::vector<int> visibleMessages() const;
    // The height all rows take.
    int contentHeight() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void reportVisible();
    void fitHeight();

    ChatMessageModel* model_;
    ChatBubbleDelegate* delegate_;
    ItemPositionsListener* listener_;
    QVariantAnimation* scroll_ = nullptr;
};

// The message area of both support chat windows: a box (8 px in at the sides and bottom) showing the
// loading sign or the conversation, whose column starts with the sign of an older page loading; each
// window adds its own list and entry row under it.
struct ChatArea {
    QWidget* box;
    QWidget* loading;
    QWidget* conversation;
    QVBoxLayout* talk;
    QWidget* pageLoading;
};
ChatArea chatArea(QWidget* parent);
