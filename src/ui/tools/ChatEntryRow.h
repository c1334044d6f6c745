#pragma once

#include <QAbstractButton>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class CustomTextField;
class SupportChatMessages;

// The round send button: blue once the field holds any text, grey while it is empty, with a blue glow
// while it has the keyboard focus and there is text to send.
class ChatSendButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit ChatSendButton(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {35, 35}; }

    void setHasText(bool hasText);
    bool hasText() const { return hasText_; }
    QColor fillColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void updateGlow();
    bool hasText_ = false;
};

// The entry row of both chat windows: the message field and the send button in a white rounded box.
// The send step asks the controller to send only when the trimmed text is not empty.
class ChatEntryRow : public QWidget {
    Q_OBJECT
public:
    // `multiLine`: the field grows from 1 to 4 lines and Enter starts a new line; otherwise Enter sends.
    ChatEntryRow(SupportChatMessages* controller, bool multiLine, std::function<void()> send,
                 QWidget* parent = nullptr);
    ~ChatEntryRow() override;

    CustomTextField* field() const { return field_; }
    ChatSendButton* sendButton() const { return send_; }
    // Takes the controller's text and focus state.
    void refresh();
    void sendStep();

private:
    // The window's controller goes when the window closes, maybe before this row.
    QPointer<SupportChatMessages> controller_;
    std::function<void()> send_action_;
    CustomTextField* field_ = nullptr;
    ChatSendButton* send_ = nullptr;
    QMetaObject::Connection focusFollower_;
};
