#pragma once

#include <QColor>
#include <QFont>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

#include "core/TextStyles.h"
#include "model/Observable.h"

class QLabel;

// What typed or pasted text turns into before a field takes it.
namespace textInput {

// The parts of `text` that match `pattern`, in order. `cursor`, when given, moves to the same place
// among the kept characters.
QString keepMatchingParts(const QString& text, const QRegularExpression& pattern, int* cursor = nullptr);

struct Edit {
    QString text;
    int cursor = 0;
};

// A user's edit from `before` to `after` (caret at `cursor`) as a field takes it: reduced to the parts
// matching `allow` when that is a valid pattern, then cut to `maxLength` characters (none when not
// positive). An edit that would overfill a field that is already full leaves it as it was. With
// `wholeOnly`, an edit bringing in anything `allow` does not take is refused whole instead of reduced.
Edit formatEdit(const QString& before, const QString& after, int cursor, const QRegularExpression& allow, int maxLength,
                bool wholeOnly = false);

}  // namespace textInput

// A line edit whose user edits pass textInput::formatEdit, with a hint in a font and colour of its own.
// Texts set by the program are taken as they are.
class FormattedLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit FormattedLineEdit(QWidget* parent = nullptr);

    void setAllowPattern(const QRegularExpression& allow);
    // An edit bringing in anything the pattern does not take is refused whole (textInput::formatEdit).
    void setWholeEditsOnly(bool wholeOnly) { wholeOnly_ = wholeOnly; }
    void setMaxChars(int maxChars);
    int maxChars() const { return maxChars_; }

    // Replaces the text without filtering; the caret goes to the end.
    void setText(const QString& text);

    QString hint() const { return hint_; }
    void setHint(const QString& hint, const QFont& font, const QColor& color);
    // The hint as drawn at the present width: cut with an ellipsis when it does not fit.
    QString shownHint() const;
    // The width at which the whole hint shows.
    int wholeHintWidth() const;

signals:
    // The text changed; `byUser` when typed, pasted, cut or undone rather than set by the program.
    void changed(bool byUser);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect hintArea() const;

    class Formatter;
    Formatter* formatter_;
    int maxChars_ = 0;
    bool wholeOnly_ = false;
    bool quiet_ = false;
    QString known_;
    QString hint_;
    QFont hintFont_;
    QColor hintColor_;
};

// The several-line counterpart of FormattedLineEdit, as high as its lines between a fewest and a most.
class FormattedTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit FormattedTextEdit(QWidget* parent = nullptr);

    void setAllowPattern(const QRegularExpression& allow) { allow_ = allow; }
    void setWholeEditsOnly(bool wholeOnly) { wholeOnly_ = wholeOnly; }
    void setMaxChars(int maxChars) { maxChars_ = maxChars; }
    void setLineRange(int minLines, int maxLines);
    int minLines() const { return minLines_; }
    int maxLines() const { return maxLines_; }

    QString text() const { return known_; }
    // Replaces the text without filtering; the caret goes to the end.
    void setText(const QString& text);

    QString hint() const { return hint_; }
    void setHint(const QString& hint, const QFont& font, const QColor& color);

signals:
    void changed(bool byUser);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void takeEdit();
    void fitLines();

    QRegularExpression allow_;
    bool wholeOnly_ = false;
    int maxChars_ = 0;
    int minLines_ = 5;
    int maxLines_ = 5;
    bool quiet_ = false;
    QString known_;
    QString hint_;
    QFont hintFont_;
    QColor hintColor_;
};

struct CustomTextFieldOptions {
    // Outline while enabled and unfocused (absent: the palette's field border) and while disabled
    // (absent: none).
    std::optional<QColor> borderColor;
    std::optional<QColor> focusBorderColor;  // absent: 0xFF275EE0
    std::optional<TextStyle> fontStyle;      // the text and the hint
    bool isLogin = false;
    bool isMaxlineMore = false;
    bool isNoNeededCapital = false;
    // With `regex`: typed or pasted text holding anything the pattern does not take is refused whole
    // (the field keeps its text), where otherwise it is reduced to the parts that match.
    bool isRegexWholeOnly = false;
    bool isShowPrefix = true;
    bool isShowSufix = true;
    QString labelMsg;
    int maxLine = 5;
    int minLine = 5;
    std::function<void()> onChange;
    std::function<void()> onDoneClick;
    std::function<void()> onTap;
    // The field takes ownership of both icons.
    QWidget* prefixIcon = nullptr;
    std::optional<QString> regex;
    std::optional<qreal> roundCorner;
    QWidget* suffixIcon = nullptr;
};

// The text field of every form: outline, label, hint, optional prefix and suffix, a character limit and
// an optional filter of what is typed or pasted.
class CustomTextField : public QWidget {
    Q_OBJECT
public:
    enum class KeyboardType { text, multiline, number, phone, datetime, emailAddress, url, visiblePassword, name };
    // What the Enter key does when no onDoneClick is given.
    enum class InputAction { none, done, go, search, send, next, previous, newline };
    using Options = CustomTextFieldOptions;

    // `controller`, when given, holds the text both ways and must outlive the field; without one the
    // field holds its own text. `maxLength` is the most characters the field takes.
    CustomTextField(Observable<QString>* controller, bool enabled, bool obscured, KeyboardType keyboardType,
                    InputAction inputAction, int maxLength, const QString& hint, Options options = {},
                    QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);

    bool isMultiLine() const { return multi_ != nullptr; }
    // The editor that takes the keys: a FormattedLineEdit, or a FormattedTextEdit with isMaxlineMore.
    QWidget* editor() const;
    FormattedLineEdit* lineEdit() const { return line_; }
    FormattedTextEdit* textEdit() const { return multi_; }
    QLabel* label() const { return label_; }

    bool isObscured() const { return obscured_; }
    int maxLength() const { return maxLength_; }
    // The insets left and right of the text: 6 % of the main window's width each (1 % without prefix
    // room), none beside a given icon, and less where the box is too narrow to keep room for eight
    // digits (or the maximum length, when shorter) between them.
    int leftInset() const;
    int rightInset() const;
    // The inset's value before any narrowing.
    int fullInset() const;
    // The width the editor needs for eight digits, or for the maximum length when shorter.
    int textRoom() const;
    bool showsPrefix() const;
    bool showsSuffix() const;
    // The outline as drawn now: its colour and corner radius.
    QColor outlineColor() const;
    qreal outlineRadius() const;
    bool editorHasFocus() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    class Box;
    void build(const QString& hint);
    void followWindow();
    std::pair<int, int> insets() const;
    void editorChanged(bool byUser);
    void enterPressed();
    void focusChanged();
    void scrollIntoView();

    Observable<QString>* controller_;
    bool obscured_;
    KeyboardType keyboardType_;
    InputAction inputAction_;
    int maxLength_;
    Options options_;
    QLabel* label_ = nullptr;
    Box* box_ = nullptr;
    FormattedLineEdit* line_ = nullptr;
    FormattedTextEdit* multi_ = nullptr;
    QWidget* prefixHolder_ = nullptr;
    QWidget* suffixHolder_ = nullptr;
};
