/*
 * The whole text is kept apart from the shown one, and the cut is worked out afresh on a new text,
 * a change of contract mode and a resize.
 */
#include "ui/widgets/ElidedLabel.h"

#include <QFontMetrics>
#include <algorithm>

#include "core/ContractText.h"

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setFullText(text);
}

void ElidedLabel::setFullText(const QString& text) {
    full_ = text;
    elide();
}

void ElidedLabel::setContract(bool contract) {
    contract_ = contract;
    elide();
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::elide() {
    // The room can come out negative in a very narrow label, hence the floor of 0 below.
    const int room = contentsRect().width() - 2 * margin() - std::max(0, indent());
    const QString shown = contract_ ? contractText::elided(full_, fontMetrics(), std::max(0, room))
                                    : fontMetrics().elidedText(full_, Qt::ElideRight, std::max(0, room));
    // An unchanged text is left alone, as setting it can ask for another layout.
    if (text() != shown) setText(shown);
    const QString tip = shown == full_ ? QString() : full_;
    if (toolTip() != tip) setToolTip(tip);
}
