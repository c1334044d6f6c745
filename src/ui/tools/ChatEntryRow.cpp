/*
 * Provides the row in which a chat message is typed and sent. The text and the focus flags live in
 * the controller: the field works on the controller's text, and refresh() tells the button whether
 * there is any, which decides its colour and glow. Enter in a single-line row and a click on the
 * button both end in sendStep(), which calls the send function given by the owner. Focus moves are
 * followed application-wide until the row is destroyed.
 */
#include "ui/tools/ChatEntryRow.h"

#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include "core/AppColors.h"
#include "core/TextStyles.h"
#include "ui/tools/SupportChatMessages.h"
#include "ui/widgets/CustomTextField.h"

namespace {

// ChatSendButton::sizeHint() repeats this number, so the two must change together.
constexpr int buttonSize = 35;
constexpr int sendIconSize = 20;

// A paper plane pointing right.
void paintSendIcon(QPainter& p, const QRectF& box) {
    const qreal s = box.width();
    QPainterPath plane;
    plane.moveTo(box.left() + s * 0.10, box.top() + s * 0.15);
    plane.lineTo(box.left() + s * 0.92, box.top() + s * 0.50);
    plane.lineTo(box.left() + s * 0.10, box.top() + s * 0.85);
    // From here a thin slit cuts in from the tail to the middle: in a 20 px box it runs from x =
    // 4.4 to 11 and is 0.8 px high at its open end.
    plane.lineTo(box.left() + s * 0.22, box.top() + s * 0.52);
    plane.lineTo(box.left() + s * 0.55, box.top() + s * 0.50);
    plane.lineTo(box.left() + s * 0.22, box.top() + s * 0.48);
    plane.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(plane);
}

}  // namespace

ChatSendButton::ChatSendButton(QWidget* parent) : QAbstractButton(parent) {
    setObjectName(QStringLiteral("chatSendButton"));
    setFixedSize(buttonSize, buttonSize);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("Send"));
}

QColor ChatSendButton::fillColor() const { return hasText_ ? AppColors().primaryBlue : AppColors().borderGrey; }

void ChatSendButton::setHasText(bool hasText) {
    if (hasText_ == hasText) return;
    hasText_ = hasText;
    updateGlow();
    update();
}

void ChatSendButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(fillColor());
    p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    // Centred, the icon has (35 - 20) / 2 = 7.5 px on each side; it is then drawn 1 px further
    // right.
    const qreal inset = (width() - sendIconSize) / 2.0;
    paintSendIcon(p, QRectF(inset + 1, inset, sendIconSize, sendIconSize));
}

void ChatSendButton::focusInEvent(QFocusEvent* event) {
    QAbstractButton::focusInEvent(event);
    updateGlow();
}

void ChatSendButton::focusOutEvent(QFocusEvent* event) {
    QAbstractButton::focusOutEvent(event);
    updateGlow();
}

void ChatSendButton::updateGlow() {
    // setGraphicsEffect() takes ownership and deletes the effect set before, so repeated calls do
    // not pile up glows, and passing null removes the last one.
    if (hasFocus() && hasText_) {
        auto* glow = new QGraphicsDropShadowEffect(this);
        glow->setColor(AppColors().primaryBlue);
        glow->setBlurRadius(5 + 2);
        glow->setOffset(0, 0);
        setGraphicsEffect(glow);
    } else if (graphicsEffect()) {
        setGraphicsEffect(nullptr);
    }
}

// The controller must not be null here, as its text and focus node are used at once; later calls
// allow for its being gone.
ChatEntryRow::ChatEntryRow(SupportChatMessages* controller, bool multiLine, std::function<void()> send,
                           QWidget* parent)
    : QWidget(parent), controller_(controller), send_action_(std::move(send)) {
    setObjectName(QStringLiteral("chatEntryRow"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#chatEntryRow { background: white; border-radius: 8px; }"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(8);

    CustomTextField::Options options{.borderColor = QColor(Qt::transparent),
                                     .focusBorderColor = QColor(Qt::transparent),
                                     .isMaxlineMore = multiLine,
                                     .isShowPrefix = false,
                                     .isShowSufix = false,
                                     .maxLine = 4,
                                     .minLine = 1};
    if (!multiLine) options.onDoneClick = [this] { sendStep(); };
    field_ = new CustomTextField(&controller->messageController, true, false,
                                 multiLine ? CustomTextField::KeyboardType::multiline
                                           : CustomTextField::KeyboardType::text,
                                 multiLine ? CustomTextField::InputAction::newline : CustomTextField::InputAction::send,
                                 0, QStringLiteral("Send message"), options, this);
    field_->setObjectName(QStringLiteral("chatMessageField"));
    row->addWidget(field_, 1, Qt::AlignVCenter);

    send_ = new ChatSendButton(this);
    connect(send_, &QAbstractButton::clicked, this, [this] { sendStep(); });
    // Keeps the button level with the last line when the field grows.
    row->addWidget(send_, 0, Qt::AlignBottom);

    // The controller's focus flags follow the keyboard focus; raising one gives its widget the focus.
    focusFollower_ = connect(qApp, &QApplication::focusChanged, this, [this] {
        if (!controller_) return;
        controller_->messageFocusNode.set(field_->editorHasFocus());
        controller_->sendFocusNode.set(send_->hasFocus());
    });
    // The check for focus ends the circle: a focus move raises this flag, and the listener would
    // otherwise ask for the focus again.
    controller->messageFocusNode.listen(field_, [this](bool focused) {
        if (focused && !field_->editorHasFocus()) field_->editor()->setFocus();
    });
    refresh();
}

// ~QWidget can still move the focus when this object's own members are already destroyed, and Qt
// would drop the connection only later, in ~QObject. So it is cut here first.
ChatEntryRow::~ChatEntryRow() { disconnect(focusFollower_); }

void ChatEntryRow::refresh() {
    // The text is not trimmed here: a single space turns the button blue, but sendStep() still
    // sends nothing.
    if (controller_) send_->setHasText(!controller_->messageController().isEmpty());
}

void ChatEntryRow::sendStep() {
    if (!controller_ || controller_->messageController().trimmed().isEmpty()) return;
    if (send_action_) send_action_();
}
