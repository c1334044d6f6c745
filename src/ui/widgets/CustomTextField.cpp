/*
 * Builds a labelled, outlined text field around a single-line or a growing multi-line editor. Each
 * user edit goes through formatEdit, which filters it by pattern and length; the editor then emits
 * changed, and editorChanged passes the text to the controller and, for user edits, calls
 * onChange. Values from the controller come back through setText, which skips the filter, and
 * comparing texts ends the circle. Layout follows the main window: insets() splits the box's width
 * between side insets, icons and text, and followWindow() applies the result. The box reads its
 * outline from the field whenever it paints.
 */
#include "ui/widgets/CustomTextField.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionFrame>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextLayout>
#include <QVBoxLayout>
#include <QValidator>

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/AppColors.h"
#include "ui/widgets/WindowShare.h"

namespace textInput {

// Joins all matches of `pattern` and drops the text between them. `cursor`, if given, is moved to
// the same place in the shortened text.
QString keepMatchingParts(const QString& text, const QRegularExpression& pattern, int* cursor) {
    QString kept;
    const int at = cursor ? *cursor : 0;
    int keptBeforeCursor = 0;
    QRegularExpressionMatchIterator it = pattern.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const int start = static_cast<int>(m.capturedStart());
        const int end = static_cast<int>(m.capturedEnd());
        kept += text.mid(start, end - start);
        // Counts the part of this match that lies before the cursor. With digits allowed, "1a2b"
        // and the cursor at 3, the match "1" adds 1 and "2" adds 1, so the text becomes "12" with
        // the cursor at 2.
        keptBeforeCursor += std::clamp(at, start, end) - start;
    }
    if (cursor) *cursor = keptBeforeCursor;
    return kept;
}

// Turns the raw result of an edit into the text to keep. `before` is the last accepted text, to
// which a refused edit returns; `after` and `cursor` are what the editor holds now. The pattern is
// applied first and the length second, so characters the pattern drops do not count towards the
// limit.
Edit formatEdit(const QString& before, const QString& after, int cursor, const QRegularExpression& allow, int maxLength,
                bool wholeOnly) {
    Edit edit{after, cursor};
    // An empty pattern has to mean no filter: it would match nothing but empty parts and so erase
    // the whole text.
    const bool filtered = allow.isValid() && !allow.pattern().isEmpty();
    if (filtered && wholeOnly) {
        // What the edit brought in: `after` less what it shares with `before` at either end.
        qsizetype head = 0;
        const qsizetype shortest = std::min(before.size(), after.size());
        while (head < shortest && before[head] == after[head]) ++head;
        // Limited to what `head` left over, so the two shared runs cannot overlap. From "11" to
        // "111" head is 2 and tail 0, which leaves one "1" as brought in.
        qsizetype tail = 0;
        while (tail < shortest - head && before[before.size() - 1 - tail] == after[after.size() - 1 - tail]) ++tail;
        const QString brought = after.mid(head, after.size() - head - tail);
        // One bad character refuses the whole edit. With digits allowed, pasting "a3" into "12"
        // after the 1 gives "1a32"; "a3" was brought in, so "12" returns with the caret at 1. A
        // plain deletion brings in nothing and passes.
        if (keepMatchingParts(brought, allow) != brought) return {before, static_cast<int>(head)};
    }
    if (filtered) edit.text = keepMatchingParts(after, allow, &edit.cursor);
    if (maxLength > 0 && edit.text.size() > maxLength) {
        if (before.size() == maxLength) {
            // The field was full: the caret stays where the rejected characters would have gone.
            const int back = static_cast<int>(after.size() - before.size());
            // With a limit of 4, typing 9 after "12" in "1234" gives "12934" and cursor 3; one
            // character too many, so the caret goes back to 2.
            return {before, std::clamp(cursor - back, 0, static_cast<int>(before.size()))};
        }
        // The field still had room, so the edit is taken as far as it fits, cut at the end of the
        // whole text: "12" with "5678" pasted behind it and a limit of 4 becomes "1256".
        edit.text.truncate(maxLength);
        edit.cursor = std::min(edit.cursor, maxLength);
    }
    return edit;
}

}  // namespace textInput

namespace {

void drawHint(QPainter& p, const QRect& area, const QString& hint, const QFont& font, const QColor& color,
              Qt::Alignment alignment) {
    p.setFont(font);
    p.setPen(color);
    p.drawText(area, alignment, QFontMetrics(font).elidedText(hint, Qt::ElideRight, area.width()));
}

QPainterPath outlinePath(const QRectF& r, qreal radius) {
    QPainterPath path;
    // Capped at half the shorter side, so an oversized radius gives half-circle ends: an area of
    // 299 by 47 gets at most 23.5.
    radius = std::min(radius, std::min(r.width(), r.height()) / 2);
    if (radius <= 0) {
        path.addRect(r);
    } else {
        path.addRoundedRect(r, radius, radius);
    }
    return path;
}

}  // namespace

// QLineEdit lets its validator rewrite the text before anything else sees it, so the filter runs here.
class FormattedLineEdit::Formatter : public QValidator {
public:
    explicit Formatter(FormattedLineEdit* owner) : QValidator(owner), owner_(owner) {}

    // Rewrites `input` and `pos` in place and accepts the result, whatever it is. QLineEdit thus
    // never refuses the text itself, nor does it hold back returnPressed, which it sends for
    // acceptable input alone.
    State validate(QString& input, int& pos) const override {
        if (!owner_->quiet_) {
            const textInput::Edit edit =
                textInput::formatEdit(last_, input, pos, allow, owner_->maxChars_, owner_->wholeOnly_);
            input = edit.text;
            pos = edit.cursor;
        }
        // Noted for quiet changes as well, so the next user edit is compared with the text that
        // setText() put in.
        last_ = input;
        return Acceptable;
    }

    QRegularExpression allow;

private:
    FormattedLineEdit* owner_;
    // The text after the latest validation, used as `before` for the next. It is mutable because
    // QValidator declares validate() const.
    mutable QString last_;
};

FormattedLineEdit::FormattedLineEdit(QWidget* parent) : QLineEdit(parent), formatter_(new Formatter(this)) {
    setValidator(formatter_);
    connect(this, &QLineEdit::textChanged, this, [this](const QString& now) {
        // A rejected edit puts back the same text; that is no change.
        if (now == known_) return;
        known_ = now;
        // setText() raises quiet_ while it works, so `changed` carries false for text set by code
        // and true for other edits.
        emit changed(!quiet_);
    });
}

// Applies from the next edit on; text already in the field is not filtered again.
void FormattedLineEdit::setAllowPattern(const QRegularExpression& allow) { formatter_->allow = allow; }

// A limit of 0 or less means no limit, as formatEdit() checks for a positive one.
void FormattedLineEdit::setMaxChars(int maxChars) { maxChars_ = maxChars; }

// While quiet_ is set the validator lets the text through as it is, so a value from code may break
// the pattern or exceed the limit.
void FormattedLineEdit::setText(const QString& text) {
    quiet_ = true;
    QLineEdit::setText(text);
    quiet_ = false;
}

void FormattedLineEdit::setHint(const QString& hint, const QFont& font, const QColor& color) {
    hint_ = hint;
    hintFont_ = font;
    hintColor_ = color;
    update();
}

QRect FormattedLineEdit::hintArea() const {
    QStyleOptionFrame option;
    initStyleOption(&option);
    // QLineEdit keeps 2 pixels left and right and 1 above and below its text.
    return style()
        ->subElementRect(QStyle::SE_LineEditContents, &option, this)
        .marginsRemoved(textMargins())
        .adjusted(2, 1, -2, -1);
}

// The width the widget needs to show its hint uncut: the hint's own width plus whatever the frame
// and margins take now. A hint of 80.3 in a widget 100 wide with a hint area of 90 needs 81 + 10 =
// 91.
int FormattedLineEdit::wholeHintWidth() const {
    // In whole pixels above the text's fractional width, which eliding compares against.
    const int text = static_cast<int>(std::ceil(QFontMetricsF(hintFont_).horizontalAdvance(hint_)));
    return text + width() - hintArea().width();
}

QString FormattedLineEdit::shownHint() const {
    return QFontMetrics(hintFont_).elidedText(hint_, Qt::ElideRight, hintArea().width());
}

void FormattedLineEdit::paintEvent(QPaintEvent* event) {
    QLineEdit::paintEvent(event);
    if (!text().isEmpty() || hint_.isEmpty()) return;
    QPainter p(this);
    drawHint(p, hintArea(), hint_, hintFont_, hintColor_, Qt::AlignLeft | Qt::AlignVCenter);
}

FormattedTextEdit::FormattedTextEdit(QWidget* parent) : QPlainTextEdit(parent) {
    setFrameShape(QFrame::NoFrame);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QPlainTextEdit::textChanged, this, &FormattedTextEdit::takeEdit);
    fitLines();
}

void FormattedTextEdit::setLineRange(int minLines, int maxLines) {
    // The range is put right rather than refused: at least one line, and a maximum no lower than
    // the minimum, so (3, 1) becomes 3 to 3.
    minLines_ = std::max(1, minLines);
    maxLines_ = std::max(minLines_, maxLines);
    fitLines();
}

void FormattedTextEdit::setText(const QString& text) {
    // Keeps takeEdit() out while the text is replaced; known_, the height and the signal are
    // handled below instead.
    quiet_ = true;
    setPlainText(text);
    moveCursor(QTextCursor::End);
    quiet_ = false;
    if (text == known_) return;
    known_ = text;
    fitLines();
    emit changed(false);
}

// QPlainTextEdit has no validator, so an edit is corrected after the fact: the document already
// holds the new text and is rewritten if formatEdit() decides otherwise.
void FormattedTextEdit::takeEdit() {
    if (quiet_) return;
    const QString now = toPlainText();
    // textChanged also comes for changes of formatting, which leave the text as it was.
    if (now == known_) return;
    const textInput::Edit edit =
        textInput::formatEdit(known_, now, textCursor().position(), allow_, maxChars_, wholeOnly_);
    if (edit.text != now) {
        quiet_ = true;
        // Replaced through a cursor, as setPlainText() would clear the undo history. quiet_ stops
        // the textChanged this causes from entering takeEdit() again.
        QTextCursor all(document());
        all.select(QTextCursor::Document);
        all.insertText(edit.text);
        QTextCursor caret(document());
        caret.setPosition(edit.cursor);
        setTextCursor(caret);
        quiet_ = false;
    }
    fitLines();
    // A refused edit ends with the text known before, so nobody is told of a change.
    if (edit.text == known_) return;
    known_ = edit.text;
    emit changed(true);
}

void FormattedTextEdit::setHint(const QString& hint, const QFont& font, const QColor& color) {
    hint_ = hint;
    hintFont_ = font;
    hintColor_ = color;
    viewport()->update();
}

void FormattedTextEdit::paintEvent(QPaintEvent* event) {
    QPlainTextEdit::paintEvent(event);
    if (!known_.isEmpty() || hint_.isEmpty()) return;
    QPainter p(viewport());
    // The document keeps this margin around its text, so the hint starts where the first typed
    // character will.
    const int margin = static_cast<int>(document()->documentMargin());
    drawHint(p, viewport()->rect().adjusted(margin, margin, -margin, -margin), hint_, hintFont_, hintColor_,
             Qt::AlignLeft | Qt::AlignTop);
}

void FormattedTextEdit::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    // A new width wraps the lines differently. The height set in fitLines() causes another resize,
    // which finds the height right and stops there.
    fitLines();
}

// Fixes the widget's height to its wrapped lines, held within the line range. It counts lines as
// laid out, not paragraphs, so a long paragraph that wraps makes the box grow too.
void FormattedTextEdit::fitLines() {
    int lines = 0;
    // As high as the document lays its lines out, which is more than the font's line spacing.
    qreal lineHeight = QFontMetricsF(font()).lineSpacing();
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        // Lays the block out if the view has not yet.
        document()->documentLayout()->blockBoundingRect(block);
        const QTextLayout* layout = block.layout();
        // A block without laid-out lines still counts as one, so an empty document is one line
        // high.
        lines += layout && layout->lineCount() > 0 ? layout->lineCount() : 1;
        for (int i = 0; layout && i < layout->lineCount(); ++i)
            lineHeight = std::max(lineHeight, layout->lineAt(i).height());
    }
    // A scroll bar only past the most lines: below them every line shows, and a bar as high as a
    // line or two would be all arrows.
    const Qt::ScrollBarPolicy bar = lines > maxLines_ ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    if (verticalScrollBarPolicy() != bar) setVerticalScrollBarPolicy(bar);
    lines = std::clamp(lines, minLines_, maxLines_);
    // Two lines of 20.5 with a document margin of 4 and no contents margins make 41 + 8 + 1 = 50.
    const QMargins m = contentsMargins();
    // The view takes a line as shown whole when it ends a pixel above the bottom margin.
    const int height = static_cast<int>(std::ceil(lines * lineHeight)) +
                       2 * static_cast<int>(std::ceil(document()->documentMargin())) + 1 + m.top() + m.bottom();
    // The minimum is checked too, since a layout may have given the widget this very height
    // without it being fixed.
    if (height != this->height() || minimumHeight() != height) setFixedHeight(height);
}

// The filled, outlined area around the editor and its icons.
class CustomTextField::Box : public QWidget {
public:
    Box(CustomTextField* field, QWidget* parent) : QWidget(parent), field_(field) {
        // It paints its own face: a background a style sheet hands down from the widgets around it
        // would show at its rounded, half-covered edges as a second box inside a white one.
        setAttribute(Qt::WA_NoSystemBackground);
    }

    QSize sizeHint() const override {
        QSize hint = QWidget::sizeHint();
        // A single-line field is as tall as a touch target unless its parent says otherwise.
        if (!field_->isMultiLine()) hint.setHeight(std::max(hint.height(), 48));
        return hint;
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        // How far the insets give way depends on the box's width.
        if (event->oldSize().width() != width()) field_->followWindow();
    }

    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Moved in by half a pixel so that the outline, one pixel wide and centred on its path,
        // fills whole pixels and is not cut off at the edge.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const QPainterPath path = outlinePath(r, field_->outlineRadius());
        p.fillPath(path, AppColors().textFieldBackground);
        p.setPen(QPen(field_->outlineColor(), 1));
        p.drawPath(path);
    }

    void mousePressEvent(QMouseEvent* event) override {
        // The whole outlined area belongs to the field.
        field_->editor()->setFocus(Qt::MouseFocusReason);
        event->accept();
    }

    // Handles taps on the box beside the editor; those on the editor itself reach onTap through
    // eventFilter().
    void mouseReleaseEvent(QMouseEvent* event) override {
        event->accept();
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
            field_->options_.onTap) {
            field_->options_.onTap();
        }
    }

private:
    CustomTextField* field_;
};

CustomTextField::CustomTextField(Observable<QString>* controller, bool enabled, bool obscured,
                                 KeyboardType keyboardType, InputAction inputAction, int maxLength, const QString& hint,
                                 Options options, QWidget* parent)
    : QWidget(parent),
      controller_(controller),
      obscured_(obscured),
      keyboardType_(keyboardType),
      inputAction_(inputAction),
      maxLength_(maxLength),
      options_(std::move(options)) {
    // Comes first because everything after it needs the children: setEnabled() leads to
    // changeEvent(), which repaints box_, and setText() writes to the editor.
    build(hint);
    // One line high however tall its parent's row: only a several-line box grows with its lines.
    if (!multi_) setSizePolicy(sizePolicy().horizontalPolicy(), QSizePolicy::Maximum);
    setEnabled(enabled);
    if (controller_) {
        // Done before listening starts, so the controller's initial value wins over the empty
        // editor and the listener does not see this first write.
        setText(controller_->value());
        controller_->listen(this, [this](const QString& value) {
            // Ends the circle between field and controller: a value that came from this editor
            // equals its text and is not set again, which would also move the caret.
            if (value != text()) setText(value);
        });
    }
    new windowShare::Follower(this, [this] { followWindow(); });
    followWindow();
}

// Creates the children in the order they stand in the row: prefix, editor, suffix. Either line_ or
// multi_ is created, not both, and later methods choose between them by testing line_.
void CustomTextField::build(const QString& hint) {
    const AppColors colors;
    // A given fontStyle replaces both defaults, so the hint then has the same font and colour as
    // the text.
    const TextStyle textStyle = options_.fontStyle.value_or(TextStyle{poppinsMedium(14), colors.mainText});
    const TextStyle hintStyle = options_.fontStyle.value_or(TextStyle{poppinsMedium(12), colors.hintGrey});

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    label_ = new QLabel(options_.labelMsg, this);
    label_->setObjectName(QStringLiteral("textFieldLabel"));
    label_->setTextFormat(Qt::PlainText);
    label_->setFont(poppinsMedium(12));
    // A hidden label takes neither height nor spacing in the column.
    label_->setVisible(!options_.labelMsg.isEmpty());
    column->addWidget(label_);

    box_ = new Box(this, this);
    box_->setObjectName(QStringLiteral("textFieldBox"));
    column->addWidget(box_);
    auto* row = new QHBoxLayout(box_);
    row->setSpacing(0);

    if (options_.prefixIcon) {
        prefixHolder_ = new QWidget(box_);
        auto* holder = new QHBoxLayout(prefixHolder_);
        holder->setContentsMargins(20, 0, 10, 0);
        holder->addWidget(options_.prefixIcon, 0, Qt::AlignCenter);
        // The holder exists even while hidden; insets() goes by the icon being given and
        // showsPrefix() by its being shown.
        prefixHolder_->setVisible(options_.isShowPrefix);
        row->addWidget(prefixHolder_);
    }

    // An obscured field cannot show several lines.
    const bool multiLine = options_.isMaxlineMore && !obscured_;
    QWidget* editor = nullptr;
    if (multiLine) {
        multi_ = new FormattedTextEdit(box_);
        multi_->setFont(textStyle.font);
        multi_->setLineRange(options_.minLine, options_.maxLine);
        multi_->setMaxChars(maxLength_);
        multi_->setHint(hint, hintStyle.font, hintStyle.color);
        multi_->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; border: none; color: %1; }")
                                  .arg(textStyle.color.name(QColor::HexArgb)));
        multi_->viewport()->setAutoFillBackground(false);
        connect(multi_, &FormattedTextEdit::changed, this, &CustomTextField::editorChanged);
        // Mouse events of a text edit arrive at its viewport, focus events at the edit itself, so
        // both need the filter.
        multi_->viewport()->installEventFilter(this);
        row->addWidget(multi_, 1, Qt::AlignVCenter);
        editor = multi_;
    } else {
        line_ = new FormattedLineEdit(box_);
        line_->setFrame(false);
        line_->setFont(textStyle.font);
        line_->setMaxChars(maxLength_);
        line_->setHint(hint, hintStyle.font, hintStyle.color);
        line_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        line_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // 8226 is "•".
        line_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; color: %1; "
                                            "lineedit-password-character: 8226; }")
                                 .arg(textStyle.color.name(QColor::HexArgb)));
        if (obscured_) line_->setEchoMode(QLineEdit::Password);
        connect(line_, &FormattedLineEdit::changed, this, &CustomTextField::editorChanged);
        // Connected for the single-line editor alone; in the multi-line one Enter starts a new
        // line.
        connect(line_, &QLineEdit::returnPressed, this, &CustomTextField::enterPressed);
        row->addWidget(line_, 1);
        editor = line_;
    }
    editor->setObjectName(QStringLiteral("textFieldEditor"));
    editor->installEventFilter(this);
    // Giving the field the focus gives it to the editor.
    setFocusProxy(editor);

    if (options_.regex) {
        const QRegularExpression allow(*options_.regex);
        if (allow.isValid()) {
            if (line_) {
                line_->setAllowPattern(allow);
                line_->setWholeEditsOnly(options_.isRegexWholeOnly);
            }
            if (multi_) {
                multi_->setAllowPattern(allow);
                multi_->setWholeEditsOnly(options_.isRegexWholeOnly);
            }
        } else {
            qWarning("CustomTextField: ignoring the invalid pattern %s", qPrintable(*options_.regex));
        }
    }

    // Hints advise the input method and do not bind a hardware keyboard; what the text may contain
    // is decided by the pattern. They are added to the editor's existing ones, among which echo
    // mode has set its own for an obscured field.
    Qt::InputMethodHints hints = editor->inputMethodHints();
    switch (keyboardType_) {
        case KeyboardType::number:
            hints |= Qt::ImhFormattedNumbersOnly;
            break;
        case KeyboardType::phone:
            hints |= Qt::ImhDialableCharactersOnly;
            break;
        case KeyboardType::datetime:
            hints |= Qt::ImhDate | Qt::ImhTime;
            break;
        case KeyboardType::emailAddress:
            hints |= Qt::ImhEmailCharactersOnly;
            break;
        case KeyboardType::url:
            hints |= Qt::ImhUrlCharactersOnly;
            break;
        case KeyboardType::visiblePassword:
            hints |= Qt::ImhNoPredictiveText;
            break;
        case KeyboardType::multiline:
            hints |= Qt::ImhMultiLine;
            break;
        case KeyboardType::text:
        case KeyboardType::name:
            break;
    }
    // Otherwise the input method starts sentences with a capital.
    if (obscured_ || options_.isNoNeededCapital || keyboardType_ == KeyboardType::url) {
        hints |= Qt::ImhNoAutoUppercase;
    }
    editor->setInputMethodHints(hints);

    if (options_.suffixIcon) {
        suffixHolder_ = new QWidget(box_);
        auto* holder = new QHBoxLayout(suffixHolder_);
        holder->setContentsMargins(20, 0, options_.isLogin ? 10 : 20, 0);
        holder->addWidget(options_.suffixIcon, 0, Qt::AlignCenter);
        suffixHolder_->setCursor(Qt::PointingHandCursor);
        suffixHolder_->setVisible(options_.isShowSufix);
        row->addWidget(suffixHolder_);
    }
    // Sets the label's first colour. It needs the label, the box and the editor, so it comes last.
    focusChanged();
}

QString CustomTextField::text() const { return line_ ? line_->text() : multi_->text(); }

// Counts as a change by code: the controller is updated through editorChanged(), but onChange is
// not called.
void CustomTextField::setText(const QString& text) {
    if (line_) {
        line_->setText(text);
    } else {
        multi_->setText(text);
    }
}

QWidget* CustomTextField::editor() const {
    if (line_) return line_;
    return multi_;
}

bool CustomTextField::showsPrefix() const { return options_.prefixIcon && options_.isShowPrefix; }

bool CustomTextField::showsSuffix() const { return options_.suffixIcon && options_.isShowSufix; }

// The inset one side gets when space allows: 6 % of the main window's width with isShowPrefix set,
// else 1 %, so 60 or 10 at a width of 1000. The flag decides, whether or not there is an icon.
int CustomTextField::fullInset() const {
    return static_cast<int>(std::lround(windowShare::widthPercent(this, options_.isShowPrefix ? 6 : 1)));
}

// The least width the text should keep: up to eight of the widest digit, or fewer if maxLength is
// lower, plus what the editor uses around them. In a line edit with digits 9 wide and a maxLength
// of 4 that is 36 + 6 = 42.
int CustomTextField::textRoom() const {
    const int chars = maxLength_ > 0 ? std::min(8, maxLength_) : 8;
    const QFontMetrics metrics = editor()->fontMetrics();
    // The widest digit, so any number of that many digits fits.
    int digit = 0;
    for (char16_t c = u'0'; c <= u'9'; ++c) digit = std::max(digit, metrics.horizontalAdvance(QChar(c)));
    // A line edit keeps 2 px each side of its text and scrolls once the text and 2 px of caret do not
    // fit; a text box keeps its document margin each side, wraps a line that touches its edge, and
    // keeps room for the scroll bar it shows past its most lines.
    const int chrome = line_ ? 2 * 2 + 2
                             : 2 * static_cast<int>(std::ceil(multi_->document()->documentMargin())) +
                                   2 * multi_->frameWidth() + multi_->verticalScrollBar()->sizeHint().width() + 2;
    return chars * digit + chrome;
}

std::pair<int, int> CustomTextField::insets() const {
    // A given icon takes its inset's place even while hidden.
    const int left = options_.prefixIcon ? 0 : fullInset();
    const int right = options_.suffixIcon ? 0 : fullInset();
    if (left + right == 0) return {0, 0};
    // The insets are shares of the main window, which a narrow box cannot spare: they give way,
    // in proportion, to the room the text needs.
    const int icons = (showsPrefix() ? prefixHolder_->sizeHint().width() : 0) +
                      (showsSuffix() ? suffixHolder_->sizeHint().width() : 0);
    const int spare = box_->width() - icons - textRoom();
    if (left + right <= spare) return {left, right};
    // Icons and text already need the whole box, so the insets vanish entirely.
    if (spare <= 0) return {0, 0};
    // With 60 wanted on each side and 100 to spare, the left gets 60 * 100 / 120 = 50 and the
    // right the remaining 50. The right takes what is left after rounding down, so the sum never
    // exceeds the spare width.
    const int keptLeft = left * spare / (left + right);
    return {keptLeft, std::min(right, spare - keptLeft)};
}

int CustomTextField::leftInset() const { return insets().first; }

int CustomTextField::rightInset() const { return insets().second; }

bool CustomTextField::editorHasFocus() const { return editor()->hasFocus(); }

QColor CustomTextField::outlineColor() const {
    // Being disabled is checked before focus, and without a given colour a disabled field has no
    // visible outline.
    if (!isEnabled()) return options_.borderColor.value_or(QColor(Qt::transparent));
    if (editorHasFocus()) return options_.focusBorderColor.value_or(AppColors().deepBlue);
    return options_.borderColor.value_or(AppColors().textFieldBorder);
}

qreal CustomTextField::outlineRadius() const {
    if (options_.roundCorner) return *options_.roundCorner;
    // Far more than fits; outlinePath() cuts it to half the box's height, which gives a disabled
    // field fully rounded ends.
    if (!isEnabled()) return windowShare::widthPercent(this, 100, width());
    return editorHasFocus() ? 1 : 4;
}

// Applies the current insets to the box and the label. It runs on window changes, when the box's
// width changes and when the editor's font does, as insets() depends on all three.
void CustomTextField::followWindow() {
    const auto [left, right] = insets();
    if (auto* row = box_->layout()) {
        const QMargins margins(left, 0, right, 0);
        // Setting the same margins again would lay the box out anew at every resize.
        if (row->contentsMargins() != margins) row->setContentsMargins(margins);
    }
    // The label starts where the text does.
    const int prefixWidth = showsPrefix() ? prefixHolder_->sizeHint().width() : 0;
    // With a prefix icon `left` is 0 and the holder's width counts instead: an icon 24 wide gives
    // 20 + 24 + 10 = 54.
    label_->setIndent(left + prefixWidth);
    box_->update();
}

void CustomTextField::editorChanged(bool byUser) {
    // The controller is set before onChange runs, so a callback that reads it finds the new text.
    if (controller_) controller_->set(text());
    if (byUser && options_.onChange) options_.onChange();
}

void CustomTextField::enterPressed() {
    // A given onDoneClick replaces the input action altogether; the focus then stays unless the
    // callback moves it.
    if (options_.onDoneClick) {
        options_.onDoneClick();
        return;
    }
    switch (inputAction_) {
        case InputAction::next:
            focusNextPrevChild(true);
            break;
        case InputAction::previous:
            focusNextPrevChild(false);
            break;
        case InputAction::done:
        case InputAction::go:
        case InputAction::search:
        case InputAction::send:
            editor()->clearFocus();
            break;
        case InputAction::none:
        case InputAction::newline:
            break;
    }
}

// Brings the look in line with the focus: the label's colour is set here, while the repainted box
// asks for its outline colour and radius anew.
void CustomTextField::focusChanged() {
    QPalette palette = label_->palette();
    palette.setColor(QPalette::WindowText, editorHasFocus() ? AppColors().black : AppColors().hintGrey);
    label_->setPalette(palette);
    box_->update();
}

void CustomTextField::scrollIntoView() {
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(w);
        // Passes over scroll areas that do not hold the field inside their scrolled content; the
        // nearest one that does is scrolled and the search ends.
        if (!area || !area->widget() || !area->widget()->isAncestorOf(this)) continue;
        // Room is kept below the field, as for a keyboard that would cover it.
        const int room = static_cast<int>(std::lround(windowShare::heightPercent(this, 10)));
        const QPoint top = mapTo(area->widget(), QPoint(0, 0));
        // The point and its margins describe the strip below the field. For a field at y = 300, 70
        // high, with a room of 80, the point is at 410 with a margin of 40, which covers 370 to
        // 450.
        area->ensureVisible(top.x() + width() / 2, top.y() + height() + room / 2, width() / 2, room / 2);
        // Comes second so that the field itself wins when the area is too low for both it and the
        // strip.
        area->ensureWidgetVisible(this, 0, 0);
        return;
    }
}

// Watches the editor, and the viewport of a multi-line one, without taking events away: it returns
// the base class's answer, so the editor still handles them.
bool CustomTextField::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::FocusIn:
            focusChanged();
            scrollIntoView();
            break;
        case QEvent::FocusOut:
            focusChanged();
            break;
        case QEvent::FontChange:
            // The text's room is measured in the editor's font.
            if (watched == editor()) followWindow();
            break;
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            auto* target = qobject_cast<QWidget*>(watched);
            if (target && mouse->button() == Qt::LeftButton && target->rect().contains(mouse->position().toPoint()) &&
                options_.onTap) {
                options_.onTap();
            }
            break;
        }
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

void CustomTextField::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The outline's colour and radius depend on isEnabled(), so the box must be painted again.
    if (event->type() == QEvent::EnabledChange) box_->update();
}
