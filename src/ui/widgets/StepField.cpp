/*
 * Implements a number field with step buttons, where the editor's text is the value and an
 * optional controller mirrors it. Buttons and Enter parse the text, clamp and snap the number,
 * format it and write it back to editor and controller. Typing takes another path: the raw text
 * goes to the controller unsnapped and may trigger validation. Text that does not parse is left as
 * it stands.
 */
#include "ui/widgets/StepField.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "core/AppColors.h"
#include "ui/widgets/CustomTextField.h"

QString toString(ButtonArrangement arrangement) {
    switch (arrangement) {
        case ButtonArrangement::rightEnd:
            return QStringLiteral("ButtonArrangement.rightEnd");
    }
    return {};
}

namespace {

// The drop-up or drop-down arrow in a square of the icon's size.
class StepArrow : public QAbstractButton {
public:
    // An icon size below 1 is raised to 1, so the button never has an empty area. A size of 18.5
    // gives a side of 19, and the up arrow is then 20 high.
    StepArrow(bool up, qreal iconSize, QWidget* parent)
        : QAbstractButton(parent), up_(up), iconSize_(std::max<qreal>(1, iconSize)) {
        // Clicking an arrow leaves the keyboard focus where it was, so typing can go on in the
        // editor.
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        const int side = static_cast<int>(std::ceil(iconSize_));
        // The line under the up arrow adds to its height.
        setFixedSize(side, side + (up_ ? 1 : 0));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (underMouse() && isEnabled()) p.fillRect(rect(), QColor(0, 0, 0, isDown() ? 30 : 15));
        // The arrow's triangle on the 24-unit grid of the icon.
        const qreal u = iconSize_ / 24;
        QPainterPath arrow;
        if (up_) {
            arrow.moveTo(7 * u, 14 * u);
            arrow.lineTo(12 * u, 9 * u);
            arrow.lineTo(17 * u, 14 * u);
        } else {
            arrow.moveTo(7 * u, 10 * u);
            arrow.lineTo(12 * u, 15 * u);
            arrow.lineTo(17 * u, 10 * u);
        }
        arrow.closeSubpath();
        p.fillPath(arrow, QColor(0, 0, 0, 222));
        // The extra bottom row reserved in the constructor holds this line, which divides the two
        // buttons.
        if (up_) p.fillRect(QRectF(0, height() - 1, width(), 1), Qt::black);
    }

private:
    bool up_;
    qreal iconSize_;
};

}  // namespace

NumberInputWithIncrementDecrementOwn::NumberInputWithIncrementDecrementOwn(
    Observable<QString>* controller, double step, double initialValue, bool isInt, InputDecoration decoration,
    qreal decIconSize, qreal incIconSize, Validator validator, BoxDecoration boxDecoration, Options options,
    QWidget* parent)
    : QWidget(parent),
      controller_(controller),
      step_(step),
      isInt_(isInt),
      decoration_(std::move(decoration)),
      validator_(std::move(validator)),
      box_(boxDecoration),
      options_(std::move(options)) {
    auto* row = new QHBoxLayout(this);
    // Rounded up so that the children never cover the border: a width of 1.5 gives margins of 2.
    const int inset = static_cast<int>(std::ceil(box_.borderWidth));
    row->setContentsMargins(inset, inset, inset, inset);
    row->setSpacing(0);

    auto* textPart = new QVBoxLayout;
    textPart->setSpacing(2);
    edit_ = new FormattedLineEdit(this);
    edit_->setObjectName(QStringLiteral("stepFieldEditor"));
    edit_->setFrame(false);
    edit_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    edit_->setTextMargins(decoration_.contentPadding);
    const AppColors colors;
    const TextStyle style = options_.style.value_or(TextStyle{poppinsMedium(14), colors.mainText});
    edit_->setFont(style.font);
    edit_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; color: %1; }")
                             .arg(style.color.name(QColor::HexArgb)));
    edit_->setHint(decoration_.hintText, style.font, colors.hintGrey);
    edit_->setInputMethodHints(Qt::ImhFormattedNumbersOnly | Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    // Only integer fields restrict the characters here; a decimal field relies on parseNumber when
    // a button or Enter reads it.
    if (isInt_) {
        // A minus is only of use where the minimum lets the value go below zero.
        edit_->setAllowPattern(
            QRegularExpression(options_.min < 0 ? QStringLiteral("^-|[0-9]") : QStringLiteral("[0-9]")));
    }
    textPart->addWidget(edit_);

    error_ = new QLabel(this);
    error_->setObjectName(QStringLiteral("stepFieldError"));
    error_->setTextFormat(Qt::PlainText);
    error_->setFont(poppinsRegular(12));
    error_->setStyleSheet(QStringLiteral("color: %1;").arg(decoration_.errorColor.name(QColor::HexArgb)));
    error_->setContentsMargins(decoration_.contentPadding.left(), 0, 0, 0);
    error_->hide();
    textPart->addWidget(error_);
    row->addLayout(textPart, 1);

    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(0);
    buttons->setContentsMargins(0, 0, 0, 0);
    up_ = new StepArrow(true, incIconSize, this);
    up_->setObjectName(QStringLiteral("incrementButton"));
    down_ = new StepArrow(false, decIconSize, this);
    down_->setObjectName(QStringLiteral("decrementButton"));
    buttons->addWidget(up_);
    buttons->addWidget(down_);
    row->addLayout(buttons);
    row->setAlignment(buttons, Qt::AlignVCenter);

    connect(up_, &QAbstractButton::clicked, this, &NumberInputWithIncrementDecrementOwn::increment);
    connect(down_, &QAbstractButton::clicked, this, &NumberInputWithIncrementDecrementOwn::decrement);
    connect(edit_, &QLineEdit::returnPressed, this, &NumberInputWithIncrementDecrementOwn::submit);
    connect(edit_, &FormattedLineEdit::changed, this, &NumberInputWithIncrementDecrementOwn::textChanged);

    setEnabled(options_.enabled);
    setFocusProxy(edit_);

    // This also writes to the controller, so whatever text it held before is replaced by the
    // initial value. The listener is added only afterwards.
    setText(numToString(initialValue));
    // Setting the initial text must not count as user interaction.
    interacted_ = false;
    if (controller_) {
        // The comparison leaves the editor alone when the new value is the text it already shows,
        // as when the change came from the editor itself; setting it again would move the caret.
        controller_->listen(this, [this](const QString& value) {
            if (value != edit_->text()) edit_->setText(value);
        });
    }
    if (options_.autovalidateMode == AutovalidateMode::always) validate();
}

QString NumberInputWithIncrementDecrementOwn::text() const { return edit_->text(); }

void NumberInputWithIncrementDecrementOwn::setText(const QString& text) {
    // Also when the text stays the same: the caret goes to the end.
    edit_->setText(text);
    if (controller_) controller_->set(text);
}

double NumberInputWithIncrementDecrementOwn::_roundByStep(double v) const {
    // Written as a negation so that a NaN step is caught along with zero and negative ones; none
    // of them can be divided by usefully, so v comes back unsnapped.
    if (!(step_ > 0)) return v;
    const double min = options_.min;
    // std::round takes halves away from zero.
    return min + std::round((v - min) / step_) * step_;
}

double NumberInputWithIncrementDecrementOwn::_clamByStep(double v) const {
    const double min = options_.min;
    // Clamping comes before snapping, so anything below the minimum lands exactly on it: with min
    // 1 and step 5, -3 becomes 1.
    const double c = std::clamp(v, min, maxValue);
    double r = _roundByStep(c);
    if (r > maxValue) {
        r -= step_;
    } else if (r < min) {
        r += step_;
    }
    // Falls back to the clamped value when snapping fails. With step 0.5 and v at maxValue the
    // division overflows to infinity, taking one step off does not help, and maxValue itself is
    // returned.
    if (r < min || r > maxValue || std::isnan(r)) return c;
    return r;
}

QString NumberInputWithIncrementDecrementOwn::numToString(std::optional<double> v) const {
    if (!v) return edit_ ? edit_->text() : QString();
    // 3.5 becomes "3.50".
    if (!isInt_) return QString::number(*v, 'f', decimals);
    // The limit keeps the cast well inside the 64-bit range. An integer field can still hold a
    // fraction if its step is one, and 2.5 then falls through to the shortest form, "2.5".
    if (std::trunc(*v) == *v && std::fabs(*v) < 1e15) return QString::number(static_cast<qlonglong>(*v));
    return QString::number(*v, 'g', QLocale::FloatingPointShortest);
}

// Without a value the current text is written back unchanged, which still moves the caret to the
// end.
std::optional<double> NumberInputWithIncrementDecrementOwn::_clampAndUpdate(std::optional<double> v) {
    if (v) v = _clamByStep(*v);
    setText(numToString(v));
    return v;
}

std::optional<double> NumberInputWithIncrementDecrementOwn::parseNumber(const QString& text) {
    static const QRegularExpression number(QStringLiteral(R"(^\s*[+-]?(\d+(\.\d*)?|\.\d+)([eE][+-]?\d+)?\s*$)"));
    if (!number.match(text).hasMatch()) return std::nullopt;
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // The pattern lets through exponents too large for a double, such as "1e999"; they are refused
    // here.
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

// The step is added first and the sum snapped, so a value between steps does not move by exactly
// one step: with min 0 and step 5, 7 becomes 12 and then 10. Text that is not a number changes
// nothing and calls nothing.
void NumberInputWithIncrementDecrementOwn::increment() {
    const std::optional<double> value = parseNumber(text());
    if (!value) return;
    const std::optional<double> result = _clampAndUpdate(*value + step_);
    // Editor and controller already hold the new text when the callback runs. The result has a
    // value because one was passed in.
    if (options_.onIncrement) options_.onIncrement(*result);
}

// Mirrors increment: with min 0 and step 5, 7 becomes 2 and then 0. At the minimum the value stays
// put, yet onDecrement is still called.
void NumberInputWithIncrementDecrementOwn::decrement() {
    const std::optional<double> value = parseNumber(text());
    if (!value) return;
    const std::optional<double> result = _clampAndUpdate(*value - step_);
    if (options_.onDecrement) options_.onDecrement(*result);
}

// Enter snaps the typed number without calling either step callback.
void NumberInputWithIncrementDecrementOwn::submit() { _clampAndUpdate(parseNumber(text())); }

// A field without a validator counts as valid. The label is hidden when there is no error, so it
// takes no room in the layout.
bool NumberInputWithIncrementDecrementOwn::validate() {
    const std::optional<QString> error = validator_ ? validator_(text()) : std::nullopt;
    error_->setText(error.value_or(QString()));
    error_->setVisible(error.has_value());
    return !error;
}

QString NumberInputWithIncrementDecrementOwn::errorText() const {
    // isHidden reports only the label's own hidden state, so the error can be read even while the
    // field's window is not shown.
    return error_->isHidden() ? QString() : error_->text();
}

void NumberInputWithIncrementDecrementOwn::textChanged(bool) {
    if (controller_) controller_->set(edit_->text());
    // Set before the test below, so a field in onUserInteraction mode validates from its first
    // change on.
    interacted_ = true;
    if (options_.autovalidateMode == AutovalidateMode::always ||
        (options_.autovalidateMode == AutovalidateMode::onUserInteraction && interacted_)) {
        validate();
    }
}

void NumberInputWithIncrementDecrementOwn::paintEvent(QPaintEvent*) {
    if (box_.color.alpha() == 0 && (box_.borderColor.alpha() == 0 || box_.borderWidth <= 0)) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A pen is centred on its path, so moving the path in by half the border width keeps the whole
    // stroke inside the widget: a border of 2 needs 1.
    const qreal half = box_.borderWidth / 2;
    const QRectF r = QRectF(rect()).adjusted(half, half, -half, -half);
    QPainterPath path;
    path.addRoundedRect(r, box_.borderRadius, box_.borderRadius);
    p.fillPath(path, box_.color);
    if (box_.borderWidth > 0 && box_.borderColor.alpha() > 0) {
        p.setPen(QPen(box_.borderColor, box_.borderWidth));
        p.drawPath(path);
    }
}
