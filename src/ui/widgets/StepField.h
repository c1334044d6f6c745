#pragma once

#include <QColor>
#include <QMargins>
#include <QString>
#include <QWidget>

#include <functional>
#include <limits>
#include <optional>

#include "core/TextStyles.h"
#include "model/Observable.h"

class FormattedLineEdit;
class QAbstractButton;
class QLabel;

// Where the up and down buttons stand; there is one place.
enum class ButtonArrangement { rightEnd };
QString toString(ButtonArrangement arrangement);

// When a field runs its validator by itself.
enum class AutovalidateMode { disabled, always, onUserInteraction };

struct StepFieldOptions {
    AutovalidateMode autovalidateMode = AutovalidateMode::always;
    bool enabled = true;
    int min = 0;
    // Called after a button changed the text, with the new value.
    std::function<void(double)> onDecrement;
    std::function<void(double)> onIncrement;
    std::optional<TextStyle> style;
};

// The number field of lots, quantities and prices: up and down buttons add or take a fixed step, and the
// result stays at or above a minimum, snapped to the values a whole number of steps above it.
class NumberInputWithIncrementDecrementOwn : public QWidget {
    Q_OBJECT
public:
    // The largest value the field takes: no upper bound in practice.
    static constexpr double maxValue = std::numeric_limits<double>::max();
    static constexpr int decimals = 2;
    static constexpr ButtonArrangement buttonArrangement = ButtonArrangement::rightEnd;

    // The look of the text part.
    struct InputDecoration {
        QString hintText;
        QMargins contentPadding{8, 0, 4, 0};
        QColor errorColor{0xFFFF0000};
    };

    // The box around the whole field.
    struct BoxDecoration {
        QColor color{Qt::transparent};
        QColor borderColor{Qt::transparent};
        qreal borderWidth = 0;
        qreal borderRadius = 0;
    };

    // Checks the text; an error text, or nothing when the text is fine.
    using Validator = std::function<std::optional<QString>(const QString&)>;

    using Options = StepFieldOptions;

    // `controller`, when given, holds the text (which is the value) both ways and must outlive the field;
    // without one the field holds its own text. The text starts as `initialValue`.
    NumberInputWithIncrementDecrementOwn(Observable<QString>* controller, double step, double initialValue, bool isInt,
                                         InputDecoration decoration, qreal decIconSize, qreal incIconSize,
                                         Validator validator, BoxDecoration boxDecoration, Options options = {},
                                         QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    bool isInt() const { return isInt_; }
    double step() const { return step_; }
    int min() const { return options_.min; }

    // min + n x step for the whole n nearest to (v - min) / step, halves away from zero.
    double _roundByStep(double v) const;
    // v kept within [min, maxValue] and snapped to a step, unless snapping would leave that range.
    double _clamByStep(double v) const;
    // The text of v: whole numbers plainly for an integer field, else two decimals; without a value the
    // text held now.
    QString numToString(std::optional<double> v) const;
    // Clamps and snaps v when given, shows it with the caret at the end and gives it back.
    std::optional<double> _clampAndUpdate(std::optional<double> v);
    // The text read as a finite whole or decimal number.
    static std::optional<double> parseNumber(const QString& text);

    // What the buttons and the Enter key do.
    void increment();
    void decrement();
    void submit();

    // Runs the validator now and shows its text; true when there is none.
    bool validate();
    QString errorText() const;

    FormattedLineEdit* lineEdit() const { return edit_; }
    QAbstractButton* upButton() const { return up_; }
    QAbstractButton* downButton() const { return down_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void textChanged(bool byUser);

    Observable<QString>* controller_;
    double step_;
    bool isInt_;
    InputDecoration decoration_;
    Validator validator_;
    BoxDecoration box_;
    Options options_;
    FormattedLineEdit* edit_;
    QLabel* error_;
    QAbstractButton* up_;
    QAbstractButton* down_;
    bool interacted_ = false;
};
