/*
 * Checks the numeric step field, the text field, the button and the elided label by typing,
 * pasting, clicking and focusing them in a real window and reading back their text, geometry,
 * colours and callbacks. Behaviour with many inputs is written as a table of cases that runs once
 * per row, with the row's name in the test name. The fixture's helpers place a widget in the
 * shared window, which then owns it. Several expected sizes are percentages of the window, which
 * the tests take as 1280 by 800. Tests about focus activate the window first, because a widget in
 * an inactive window doesn't get it.
 */
#include <QClipboard>
#include <QGraphicsDropShadowEffect>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "support/Printers.h"
#include "support/UiFixture.h"
#include "support/Wait.h"
#include "ui/widgets/CustomButton.h"
#include "ui/widgets/CustomTextField.h"
#include "ui/widgets/ElidedLabel.h"
#include "ui/widgets/StepField.h"

namespace input_controls_test {

namespace {

using Field = NumberInputWithIncrementDecrementOwn;

// This QColor constructor ignores the top byte, so both are opaque whatever stands there.
const QColor blue(0xFF2173FD);
const QColor white(0xFFFFFFFF);

// The part of a step field's settings that the cases vary. The minimum is a whole number while the
// step and the initial value are not, as in the field itself.
struct StepSetup {
    int min = 0;
    double step = 0.05;
    bool isInt = false;
    double initial = 0;
};

class InputControlsTest : public UiFixture {
protected:
    // Shows `w` in the window at the given place.
    template <class W>
    W* place(W* w, QRect geometry = {20, 20, 400, 60}) {
        // Giving a widget a new parent hides it, so show() has to come last. The window deletes
        // the widget with its other children, and the caller must not. The rectangle is a request:
        // a widget with a fixed height keeps that height.
        w->setParent(window.get());
        w->setGeometry(geometry);
        w->show();
        return w;
    }

    // A callback is installed just for the lists that are given, and it writes through the
    // pointer, so the lists must live as long as the field can be pressed. Without a controller
    // the field keeps its text to itself.
    Field* stepField(StepSetup s, std::vector<double>* ups = nullptr, std::vector<double>* downs = nullptr,
                     Observable<QString>* controller = nullptr, Field::Validator validator = {}) {
        StepFieldOptions options;
        options.min = s.min;
        if (ups) options.onIncrement = [ups](double v) { ups->push_back(v); };
        if (downs) options.onDecrement = [downs](double v) { downs->push_back(v); };
        return place(new Field(controller, s.step, s.initial, s.isInt, {}, 20, 20, std::move(validator), {}, options));
    }

    // Goes through key events rather than setText, because text set by the program skips the
    // filters that typed text passes. The old text is deleted first, so what results comes from
    // the new keys alone.
    static void retype(QLineEdit* edit, const QString& text) {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }

    // Uses the real clipboard and the editor's own shortcut, so the text arrives in one piece,
    // unlike typing, which is filtered key by key. Whatever was on the clipboard before is
    // replaced.
    static void paste(QWidget* editor, const QString& text) {
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    }

    // Renders `w` without any background of its own onto a transparent image.
    static QImage painted(QWidget* w) {
        // An alpha channel is needed because the result is read by its alpha: a pixel the widget
        // doesn't paint stays at 0. Leaving out the flag for the window background keeps Qt from
        // filling the corners that the test looks at.
        QImage image(w->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        w->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }
};

// The two kinds of field used throughout: a decimal one that moves by 0.05 from 0 and shows two
// decimals, and a whole-number one that moves by 1 and doesn't go below 1.
const StepSetup price{.min = 0, .step = 0.05, .isInt = false, .initial = 0};
const StepSetup lot{.min = 1, .step = 1, .isInt = true, .initial = 1};

// ---- step field: what submitting a typed text gives

struct SubmitCase {
    const char* name;
    StepSetup setup;
    QString typed;
    QString shown;
};

class StepFieldSubmitTest : public InputControlsTest, public testing::WithParamInterface<SubmitCase> {};

TEST_P(StepFieldSubmitTest, EnterClampsAndSnapsTheTypedValue) {
    const SubmitCase& c = GetParam();
    Field* field = stepField(c.setup);
    retype(field->lineEdit(), c.typed);
    EXPECT_EQ(field->text(), c.typed);  // typing alone snaps nothing
    // Enter is what applies the range and the step. Doing so while the user types would change a
    // half-written number: "0." on the way to "0.35" would already become "0.00".
    QTest::keyClick(field->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(field->text(), c.shown);
    EXPECT_EQ(field->lineEdit()->cursorPosition(), field->text().size());
}

// For 12.33 the nearest step is 247 * 0.05 = 12.35, as 12.33 / 0.05 = 246.6. For 0.025 the
// quotient is 0.5, and a half goes up. The text "inf" is listed because Qt's number parsing
// accepts it as infinity, so the field has to turn it down separately; like "1.2.3", it stays as
// typed.
INSTANTIATE_TEST_SUITE_P(Cases, StepFieldSubmitTest,
                         testing::Values(SubmitCase{"PriceUpToTheNextStep", price, "12.33", "12.35"},
                                         SubmitCase{"PriceGetsTwoDecimals", price, "12.3", "12.30"},
                                         SubmitCase{"PriceBelowTheMinimum", price, "-5", "0.00"},
                                         SubmitCase{"PriceHalfAStepGoesUp", price, "0.025", "0.05"},
                                         SubmitCase{"LotBelowTheMinimum", lot, "0", "1"},
                                         SubmitCase{"LotKeptAsItIs", lot, "42", "42"},
                                         SubmitCase{"NotANumberStays", price, "1.2.3", "1.2.3"},
                                         SubmitCase{"InfinityIsNoNumber", price, "inf", "inf"}),
                         [](const auto& row) { return std::string(row.param.name); });

// ---- step field: the buttons

struct ButtonCase {
    const char* name;
    StepSetup setup;
    QString start;
    bool up;
    int presses;
    QString shown;
    std::vector<double> reported;
};

class StepFieldButtonTest : public InputControlsTest, public testing::WithParamInterface<ButtonCase> {};

TEST_P(StepFieldButtonTest, TheButtonsStepAndReportTheNewValue) {
    const ButtonCase& c = GetParam();
    std::vector<double> ups;
    std::vector<double> downs;
    Field* field = stepField(c.setup, &ups, &downs);
    // The start value is set by the program, so it stands exactly as written, even when it is off
    // the step grid or not a number, and the first press has to deal with it.
    field->setText(c.start);
    for (int i = 0; i < c.presses; ++i) {
        QTest::mouseClick(c.up ? field->upButton() : field->downButton(), Qt::LeftButton);
    }
    EXPECT_EQ(field->text(), c.shown);
    // The reported doubles are compared exactly, so a step that came out as 12.400000000000002
    // would fail here even though the text shows 12.40.
    EXPECT_EQ(c.up ? ups : downs, c.reported);
    // The list for the other direction must stay empty, which catches buttons that are wired to
    // the wrong callback or to both.
    EXPECT_TRUE((c.up ? downs : ups).empty());
}

// A press at the minimum changes nothing but still reports the value, so two presses down from 2
// report 1 and 1. For 12.33 one step up gives 12.38, and the nearest step to that is 12.40. When
// the text is not a number, or is empty, the press leaves it alone and reports nothing.
INSTANTIATE_TEST_SUITE_P(Cases, StepFieldButtonTest,
                         testing::Values(ButtonCase{"LotUpFromFive", lot, "5", true, 1, "6", {6}},
                                         ButtonCase{"LotDownStaysAtTheMinimum", lot, "1", false, 1, "1", {1}},
                                         ButtonCase{"LotDownTwiceFromTwo", lot, "2", false, 2, "1", {1, 1}},
                                         ButtonCase{"PriceDownFromZero", price, "0.00", false, 1, "0.00", {0}},
                                         ButtonCase{"PriceUpSnapsToTheGrid", price, "12.33", true, 1, "12.40", {12.4}},
                                         ButtonCase{"NotANumberUp", price, "abc", true, 1, "abc", {}},
                                         ButtonCase{"NotANumberDown", price, "abc", false, 1, "abc", {}},
                                         ButtonCase{"EmptyDown", lot, "", false, 1, "", {}}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(InputControlsTest, ADisabledStepFieldIgnoresItsButtons) {
    std::vector<double> ups;
    StepFieldOptions options;
    options.enabled = false;
    options.onIncrement = [&](double v) { ups.push_back(v); };
    // The initial value 3 lies well above the minimum, so an unchanged text can't be explained by
    // the range; being disabled is the one thing that stops the click.
    auto* field = place(new Field(nullptr, 1, 3, true, {}, 20, 20, {}, {}, options));
    QTest::mouseClick(field->upButton(), Qt::LeftButton);
    EXPECT_EQ(field->text(), "3");
    EXPECT_TRUE(ups.empty());
}

// ---- step field: the operations by themselves

TEST_F(InputControlsTest, StepOperationsRoundHalvesAwayFromZeroAndKeepWithinRange) {
    // Steps are counted from the minimum and not from zero, which the field that starts at 10 with
    // step 3 shows: its values are 10, 13, 16 and so on. For 14 the distance is 4 / 3 = 1.33
    // steps, so it goes to 13, while counting from zero would give 15.
    Field* whole = stepField({.min = 0, .step = 1, .isInt = true, .initial = 0});
    Field* cents = stepField(price);
    Field* fromTen = stepField({.min = 10, .step = 3, .isInt = true, .initial = 10});
    const double largest = std::numeric_limits<double>::max();

    struct Row {
        Field* field;
        double v;
        double rounded;
        double clamped;
    };
    const Row rows[] = {
        {whole, 2.5, 3, 3},    {whole, -2.5, -3, 0},    {whole, 2.4, 2, 2},  {cents, 12.33, 12.35, 12.35},
        {fromTen, 14, 13, 13}, {fromTen, 11.5, 13, 13}, {fromTen, 4, 4, 10}, {cents, largest, largest, largest},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.v);
        // Dividing the largest double by 0.05 overflows to infinity, so plain rounding is not
        // checked for it. The clamped result is, and with a tolerance of 0: the value must come
        // back exactly and not as infinity.
        if (r.v != largest) {
            EXPECT_NEAR(r.field->_roundByStep(r.v), r.rounded, 1e-9);
        }
        // The rounding knows no minimum: for -2.5 it gives -3, and for 4 in the field from 10 it
        // gives 10 - 2 * 3 = 4. The clamping operation adds the range, which turns these into 0
        // and 10.
        EXPECT_NEAR(r.field->_clamByStep(r.v), r.clamped, r.v == largest ? 0 : 1e-9);
    }
}

TEST_F(InputControlsTest, NumbersBecomeTextsByTheKindOfField) {
    Field* whole = stepField(lot);
    Field* cents = stepField(price);
    // An integer field refuses letters from the keyboard but not from the program. The word serves
    // as a mark: a missing number must give back the text the field already holds.
    whole->setText("held");
    struct Row {
        Field* field;
        std::optional<double> v;
        QString text;
    };
    // A whole-number field drops a fraction of zero but doesn't round, so 2.5 stays "2.5", and
    // negative zero loses its sign. The decimal field writes two decimals in each case, which also
    // hides the rounding noise in 12.350000000000001.
    const Row rows[] = {
        {whole, 6, "6"},
        {whole, 2.5, "2.5"},
        {whole, -0.0, "0"},
        {whole, std::nullopt, "held"},
        {cents, 12.350000000000001, "12.35"},
        {cents, 0, "0.00"},
        {cents, 7, "7.00"},
    };
    for (const Row& r : rows) EXPECT_EQ(r.field->numToString(r.v), r.text);
    EXPECT_EQ(toString(Field::buttonArrangement), "ButtonArrangement.rightEnd");
}

TEST_F(InputControlsTest, ClampAndUpdateShowsTheResultWithTheCaretAtTheEnd) {
    Field* field = stepField(price);
    field->setText("abc");
    // The caret is put in the middle on purpose, so that its move to the end can be seen even in
    // the case where the text stays the same.
    field->lineEdit()->setCursorPosition(1);
    EXPECT_EQ(field->_clampAndUpdate(std::nullopt), std::nullopt);
    EXPECT_EQ(field->text(), "abc");
    EXPECT_EQ(field->lineEdit()->cursorPosition(), 3);

    // 1.01 / 0.05 = 20.2, so the value goes to step 20, which is 1.00. The function returns the
    // number it settled on, while for a missing number it returns nothing and keeps the text.
    EXPECT_EQ(field->_clampAndUpdate(1.01), std::optional<double>(1.0));
    EXPECT_EQ(field->text(), "1.00");
    EXPECT_EQ(field->lineEdit()->cursorPosition(), 4);
}

TEST_F(InputControlsTest, TheStepFieldStartsFromItsInitialValueAndSharesItsText) {
    // The text is shared both ways. Creating the field already writes its initial value into the
    // observable, a press writes the new value, and setting the observable changes the field.
    Observable<QString> lots;
    Observable<QString> rate;
    Field* whole = stepField({.min = 1, .step = 1, .isInt = true, .initial = 3}, nullptr, nullptr, &lots);
    Field* cents = stepField({.min = 0, .step = 0.05, .isInt = false, .initial = 12.3}, nullptr, nullptr, &rate);
    EXPECT_EQ(whole->text(), "3");
    EXPECT_EQ(lots.value(), "3");
    EXPECT_EQ(cents->text(), "12.30");
    EXPECT_EQ(rate.value(), "12.30");

    QTest::mouseClick(whole->upButton(), Qt::LeftButton);
    EXPECT_EQ(lots.value(), "4");
    lots.set("9");
    EXPECT_EQ(whole->text(), "9");
    // Typed text is shared as it stands, before Enter: the observable gets "7.5" and not "7.50". A
    // reader of the shared text can therefore meet unfinished input.
    retype(cents->lineEdit(), "7.5");
    EXPECT_EQ(rate.value(), "7.5");
}

// ---- step field: what an integer field takes

struct IntegerInputCase {
    const char* name;
    int min;
    QString typed;
    bool pasted;
    QString taken;
};

class IntegerInputTest : public InputControlsTest, public testing::WithParamInterface<IntegerInputCase> {};

TEST_P(IntegerInputTest, OnlyDigitsAreTaken) {
    const IntegerInputCase& c = GetParam();
    Field* field = stepField({.min = c.min, .step = 1, .isInt = true, .initial = static_cast<double>(c.min)});
    // Clears the initial value, which is the minimum, so that the result contains nothing but what
    // the case enters.
    field->setText("");
    if (c.pasted) {
        paste(field->lineEdit(), c.typed);
    } else {
        QTest::keyClicks(field->lineEdit(), c.typed);
    }
    EXPECT_EQ(field->text(), c.taken);
}

// Unwanted characters are dropped one by one and the digits around them close up, so a pasted
// "1,234.5" becomes 12345, not 1234. A minus is kept just at the front and just when the minimum
// is below zero; with a minimum of 1, "-3" becomes "3".
INSTANTIATE_TEST_SUITE_P(Cases, IntegerInputTest,
                         testing::Values(IntegerInputCase{"TypedPoint", 1, "12.5", false, "125"},
                                         IntegerInputCase{"TypedMinus", 1, "-3", false, "3"},
                                         IntegerInputCase{"TypedLetters", 0, "4x2", false, "42"},
                                         IntegerInputCase{"PastedNumber", 1, "1,234.5", true, "12345"},
                                         IntegerInputCase{"PastedNegative", 1, "-7", true, "7"},
                                         IntegerInputCase{"NegativeMinimumLeadingMinus", -10, "-12", false, "-12"},
                                         IntegerInputCase{"NegativeMinimumInnerMinus", -10, "1-2", false, "12"}),
                         [](const auto& row) { return std::string(row.param.name); });

// A decimal field doesn't filter its keys, so a text that is no number can stand in it. Dealing
// with that is left to Enter and the buttons, which leave such a text unchanged.
TEST_F(InputControlsTest, ADecimalStepFieldTakesAnyText) {
    Field* field = stepField(price);
    retype(field->lineEdit(), "-1.5x");
    EXPECT_EQ(field->text(), "-1.5x");
}

TEST_F(InputControlsTest, AFailedValidationShowsItsTextAndLeavesTheValue) {
    // Returning a text marks a failure and returning nothing means valid. A text that is not a
    // number converts to 0 here, so it passes.
    Field::Validator atMostTen = [](const QString& t) -> std::optional<QString> {
        if (t.toDouble() > 10) return QStringLiteral("Too many lots");
        return std::nullopt;
    };
    Field* field = stepField({.min = 1, .step = 1, .isInt = true, .initial = 10}, nullptr, nullptr, nullptr, atMostTen);
    EXPECT_EQ(field->errorText(), "");
    QTest::mouseClick(field->upButton(), Qt::LeftButton);
    // Validation reports but doesn't hold the value back: 11 stays in the field, and the next
    // press steps down from there to 10, which clears the message.
    EXPECT_EQ(field->text(), "11");
    EXPECT_EQ(field->errorText(), "Too many lots");
    QTest::mouseClick(field->downButton(), Qt::LeftButton);
    EXPECT_EQ(field->errorText(), "");
}

// ---- text field

struct FilterCase {
    const char* name;
    std::optional<QString> regex;
    int maxLength;
    bool multiLine;
    bool pasted;
    QString input;
    QString taken;
};

class TextFieldFilterTest : public InputControlsTest, public testing::WithParamInterface<FilterCase> {};

TEST_P(TextFieldFilterTest, TypedAndPastedTextKeepsTheMatchingParts) {
    const FilterCase& c = GetParam();
    Observable<QString> text;
    int changes = 0;
    CustomTextFieldOptions options;
    // A missing pattern means that each character is allowed and the length is the one limit, as
    // in the case that cuts "abcdefg" to five letters.
    options.regex = c.regex;
    options.isMaxlineMore = c.multiLine;
    options.onChange = [&] { ++changes; };
    auto* field = place(new CustomTextField(&text, true, false, CustomTextField::KeyboardType::text,
                                            CustomTextField::InputAction::done, c.maxLength, "Hint", options),
                        {20, 20, 400, 160});
    if (c.pasted) {
        paste(field->editor(), c.input);
    } else {
        QTest::keyClicks(field->editor(), c.input);
    }
    // The field and the shared text must agree on the filtered result; otherwise whoever reads the
    // observable would get characters that the field doesn't show.
    EXPECT_EQ(field->text(), c.taken);
    EXPECT_EQ(text.value(), c.taken);
    // Asks just for some report, because typing and pasting lead to different numbers of changes.
    EXPECT_GT(changes, 0);
}

// The pattern is applied before the length. Pasting "a1b2c3d4e5" with a limit of 4 gives the
// digits 12345, cut to 1234; cutting first would leave "a1b2" and so just "12". A line break
// survives in a field of several lines when the pattern allows it.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextFieldFilterTest,
    testing::Values(FilterCase{"TypedDigits", "[0-9]", 20, false, false, "a1b2c3", "123"},
                    FilterCase{"PastedDigits", "[0-9]", 20, false, true, "a1b2c3", "123"},
                    FilterCase{"TypedName", "[A-Za-z ]", 20, false, false, "Jo3hn Doe!", "John Doe"},
                    FilterCase{"PastedRuns", "[a-z]+", 20, false, true, "ab12cd", "abcd"},
                    FilterCase{"FilteredBeforeCut", "[0-9]", 4, false, true, "a1b2c3d4e5", "1234"},
                    FilterCase{"CutWithoutPattern", std::nullopt, 5, false, false, "abcdefg", "abcde"},
                    FilterCase{"PastedIntoSeveralLines", "[0-9\\n]", 20, true, true, "1a\n2b", "1\n2"},
                    FilterCase{"TypedIntoSeveralLinesAndCut", "[a-z]", 3, true, false, "a1bcd", "abc"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(InputControlsTest, TheFilterMovesTheCaretAmongTheKeptCharacters) {
    struct Row {
        QString text;
        QString pattern;
        int cursor;
        QString kept;
        int keptCursor;
    };
    const Row rows[] = {
        {"a1b2c3", "[0-9]", 4, "123", 2},
        {"a1b2c3", "[0-9]", 0, "123", 0},
        {"ab12cd", "[a-z]+", 6, "abcd", 4},
        {"xyz", "[0-9]", 2, "", 0},
    };
    for (const Row& r : rows) {
        // The function changes the caret through the pointer, so each row works on a copy. The new
        // caret is the number of kept characters before the old one: in "a1b2c3" at 4 these are 1
        // and 2, so it moves to 2.
        int cursor = r.cursor;
        EXPECT_EQ(textInput::keepMatchingParts(r.text, QRegularExpression(r.pattern), &cursor), r.kept);
        EXPECT_EQ(cursor, r.keptCursor) << r.text.toStdString();
    }
    // A full field refuses more and keeps its caret where the new characters were to go.
    const textInput::Edit full = textInput::formatEdit("abc", "abXc", 3, QRegularExpression(), 3);
    // The limit is 3 and the old text already fills it, so the old text comes back rather than
    // "abX". The caret stood at 3, behind the refused X, and goes back by that one character to 2.
    EXPECT_EQ(full.text, "abc");
    EXPECT_EQ(full.cursor, 2);
}

TEST_F(InputControlsTest, TextSetByTheProgramIsTakenAsItIs) {
    Observable<QString> text;
    CustomTextFieldOptions options;
    options.regex = "[0-9]";
    int changes = 0;
    options.onChange = [&] { ++changes; };
    auto* field = place(new CustomTextField(&text, true, false, CustomTextField::KeyboardType::number,
                                            CustomTextField::InputAction::done, 4, "", options));
    // Breaks both rules of the field at once, with letters against the digit pattern and eight
    // characters against a limit of four. It is taken whole, and onChange stays silent because the
    // user changed nothing.
    text.set("ab123456");
    EXPECT_EQ(field->text(), "ab123456");
    EXPECT_EQ(changes, 0);
}

struct CapitalsCase {
    const char* name;
    bool obscured;
    bool isNoNeededCapital;
    CustomTextField::KeyboardType keyboard;
    bool noCapitals;
};

class TextFieldCapitalsTest : public InputControlsTest, public testing::WithParamInterface<CapitalsCase> {};

// Three things each suffice to ask for no capitals: an obscured field, the option itself, or the
// url keyboard. The first row has none of them and is the one where the hint must be absent.
TEST_P(TextFieldCapitalsTest, CapitalsAreAskedForOnlyInPlainFields) {
    const CapitalsCase& c = GetParam();
    CustomTextFieldOptions options;
    options.isNoNeededCapital = c.isNoNeededCapital;
    auto* field = place(new CustomTextField(nullptr, true, c.obscured, c.keyboard, CustomTextField::InputAction::next,
                                            64, "", options));
    EXPECT_EQ(field->editor()->inputMethodHints().testFlag(Qt::ImhNoAutoUppercase), c.noCapitals);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextFieldCapitalsTest,
    testing::Values(CapitalsCase{"Plain", false, false, CustomTextField::KeyboardType::text, false},
                    CapitalsCase{"Obscured", true, false, CustomTextField::KeyboardType::text, true},
                    CapitalsCase{"Asked", false, true, CustomTextField::KeyboardType::text, true},
                    CapitalsCase{"Url", false, false, CustomTextField::KeyboardType::url, true}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(InputControlsTest, AnObscuredFieldShowsDotsAndStaysOnOneLine) {
    CustomTextFieldOptions options;
    options.isMaxlineMore = true;
    auto* field = place(new CustomTextField(nullptr, true, true, CustomTextField::KeyboardType::visiblePassword,
                                            CustomTextField::InputAction::next, 20, "", options));
    // Several lines were asked for as well, but obscuring wins: the field uses a line edit, which
    // can show dots in place of its text. text() still gives the real characters; just the
    // displayed text is masked.
    ASSERT_NE(field->lineEdit(), nullptr);
    QTest::keyClicks(field->editor(), "pw1");
    EXPECT_EQ(field->text(), "pw1");
    EXPECT_EQ(field->lineEdit()->displayText(), QString(3, QChar(0x2022)));
}

struct InsetCase {
    const char* name;
    bool givePrefix;
    bool isShowPrefix;
    bool giveSuffix;
    int left;
    int right;
    bool prefixShown;
};

class TextFieldInsetTest : public InputControlsTest, public testing::WithParamInterface<InsetCase> {};

TEST_P(TextFieldInsetTest, InsetsFollowTheIconsAndTheWindowWidth) {
    const InsetCase& c = GetParam();
    CustomTextFieldOptions options;
    options.isShowPrefix = c.isShowPrefix;
    // The label is kept in a local so that its visibility can be checked later. In the cases
    // without one the option stays null.
    QLabel* prefix = c.givePrefix ? new QLabel("P") : nullptr;
    options.prefixIcon = prefix;
    if (c.giveSuffix) options.suffixIcon = new QLabel("S");
    auto* field = place(new CustomTextField(nullptr, true, false, CustomTextField::KeyboardType::text,
                                            CustomTextField::InputAction::next, 64, "", options));
    // A side that was given an icon has an inset of 0, and that holds even when the prefix is
    // hidden: the left is then 0 while the right falls to the small inset of 13.
    EXPECT_EQ(field->leftInset(), c.left);
    EXPECT_EQ(field->rightInset(), c.right);
    EXPECT_EQ(field->showsPrefix(), c.prefixShown);
    if (prefix) {
        EXPECT_EQ(prefix->isVisible(), c.prefixShown);
    }
}

// 6 % of the 1280 window is 77, 1 % is 13.
INSTANTIATE_TEST_SUITE_P(Cases, TextFieldInsetTest,
                         testing::Values(InsetCase{"NoIcons", false, true, false, 77, 77, false},
                                         InsetCase{"NoIconsNoPrefixRoom", false, false, false, 13, 13, false},
                                         InsetCase{"PrefixShown", true, true, false, 0, 77, true},
                                         InsetCase{"PrefixGivenButHidden", true, false, false, 0, 13, false},
                                         InsetCase{"SuffixOnly", false, true, true, 77, 0, false}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(InputControlsTest, InsetsAreTakenAnewWhenTheWindowResizes) {
    auto* field = place(new CustomTextField(nullptr, true, false, CustomTextField::KeyboardType::text,
                                            CustomTextField::InputAction::next, 64, ""));
    window->resize(1000, 800);
    // The resize may take effect later, so the test waits for the new width before it reads the
    // insets. 6 % of 1000 is 60.
    ASSERT_TRUE(waitUntil([&] { return window->width() == 1000; }));
    EXPECT_EQ(field->leftInset(), 60);
    // The margins of the layout are what really shifts the editor, so they are checked besides the
    // value that the field reports.
    EXPECT_EQ(field->editor()->parentWidget()->layout()->contentsMargins().left(), 60);
}

// A narrow field keeps room for eight digits (or its maximum length, when shorter) by narrowing its
// insets, never by widening them: 6 % of the 1280 window is 77, 1 % is 13.
struct NarrowFieldCase {
    const char* name;
    int width;
    int maxLength;
    bool isShowPrefix;
    bool givePrefix;
    bool multiLine;
    bool keepsFullInsets;
};

// The test framework finds this function by the argument's type and prints the case by its name in
// messages, instead of as raw bytes.
void PrintTo(const NarrowFieldCase& c, std::ostream* os) { *os << c.name; }

class NarrowFieldTest : public InputControlsTest, public testing::WithParamInterface<NarrowFieldCase> {
protected:
    // `count` of the font's widest digit.
    static QString widestDigits(const QFontMetrics& metrics, int count) {
        // In many fonts the digits differ in width. Measuring with the widest one means that any
        // other number of the same length fits as well.
        QChar widest = u'0';
        for (char16_t c = u'0'; c <= u'9'; ++c) {
            if (metrics.horizontalAdvance(QChar(c)) > metrics.horizontalAdvance(widest)) widest = QChar(c);
        }
        return QString(count, widest);
    }

    // Looks for one pixel darker than middle grey, so it expects dark digits on a light ground.
    static bool hasInk(const QImage& image) {
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (qGray(image.pixel(x, y)) < 128) return true;
            }
        }
        return false;
    }
};

TEST_P(NarrowFieldTest, TheTextAreaHoldsTheDigitsAndNoInsetExceedsItsValue) {
    const NarrowFieldCase& c = GetParam();
    CustomTextFieldOptions options;
    options.isShowPrefix = c.isShowPrefix;
    options.isMaxlineMore = c.multiLine;
    // One line at most, so the several-line case has the same room as the others and a wrapped
    // second line would count as a failure.
    options.minLine = options.maxLine = 1;
    if (c.givePrefix) options.prefixIcon = new QLabel("P");
    auto* field = place(new CustomTextField(nullptr, true, false, CustomTextField::KeyboardType::number,
                                            CustomTextField::InputAction::done, c.maxLength, "", options),
                        {20, 20, c.width, 60});
    const int full = c.isShowPrefix ? 77 : 13;
    ASSERT_EQ(field->fullInset(), full);
    // The field may first report its new insets and lay itself out later. The checks wait until
    // the margins have caught up and the editor is in the layout.
    ASSERT_TRUE(waitUntil([&] {
        return field->editor()->parentWidget()->layout()->contentsMargins().left() == field->leftInset() &&
               field->editor()->parentWidget()->layout()->contentsMargins().right() == field->rightInset() &&
               !field->editor()->parentWidget()->layout()->isEmpty();
    }));
    // With a prefix icon the left inset is already 0 and can't shrink, so all the narrowing falls
    // on the right side, and the comparison of the sums takes this into account.
    EXPECT_LE(field->leftInset(), c.givePrefix ? 0 : full);
    EXPECT_LE(field->rightInset(), full);
    EXPECT_GE(field->leftInset(), 0);
    EXPECT_GE(field->rightInset(), 0);
    if (c.keepsFullInsets) {
        EXPECT_EQ(field->leftInset(), c.givePrefix ? 0 : full);
        EXPECT_EQ(field->rightInset(), full);
    } else {
        EXPECT_LT(field->leftInset() + field->rightInset(), (c.givePrefix ? 0 : full) + full);
    }

    // A field that takes fewer than eight characters needs room just for its maximum: four digits
    // for a length of 4, one for a length of 1.
    const QString digits = widestDigits(field->editor()->fontMetrics(), std::min(8, c.maxLength));
    field->setText(digits);
    // The new text can change the layout, so it is applied and painted before anything is measured
    // or grabbed; otherwise the picture could show the old geometry.
    field->editor()->parentWidget()->layout()->activate();
    QCoreApplication::processEvents();
    if (c.multiLine) {
        FormattedTextEdit* edit = field->textEdit();
        ASSERT_NE(edit, nullptr);
        // A text edit breaks the line where a line edit would scroll, so here the number of lines
        // laid out tells whether the digits fit.
        EXPECT_EQ(edit->document()->firstBlock().layout()->lineCount(), 1) << "the digits wrap";
        EXPECT_TRUE(hasInk(edit->viewport()->grab().toImage()));
        return;
    }
    // A line edit scrolls to show its caret only when its text does not fit: the digits drawn with the
    // caret at the start and at the end are the same picture when they all show.
    FormattedLineEdit* edit = field->lineEdit();
    edit->setCursorPosition(0);
    const QImage atStart = edit->grab().toImage();
    edit->setCursorPosition(digits.size());
    const QImage atEnd = edit->grab().toImage();
    // Without this check the comparison below could pass for the wrong reason: two pictures with
    // no digits at all are also equal.
    EXPECT_TRUE(hasInk(atStart)) << "no digit is drawn";
    EXPECT_EQ(atStart, atEnd) << "the digits scroll in a text area " << edit->width() << " px wide";
}

// At a width of 80 the full insets would take 77 + 77 = 154 and leave nothing, so they must
// shrink. At 400 they leave 246, which is enough for eight digits, and stay whole. With the small
// insets of 13, a width of 200 still leaves 174, while 100 leaves 74, too little.
INSTANTIATE_TEST_SUITE_P(Cases, NarrowFieldTest,
                         testing::Values(NarrowFieldCase{"Wide", 400, 64, true, false, false, true},
                                         NarrowFieldCase{"OrderQuantity", 80, 10, true, false, false, false},
                                         NarrowFieldCase{"Narrow", 120, 64, true, false, false, false},
                                         NarrowFieldCase{"ShortMaxLength", 60, 4, true, false, false, false},
                                         NarrowFieldCase{"OneDigit", 40, 1, true, false, false, false},
                                         NarrowFieldCase{"NoPrefixRoomWide", 200, 20, false, false, false, true},
                                         NarrowFieldCase{"NoPrefixRoomNarrow", 100, 20, false, false, false, false},
                                         NarrowFieldCase{"PrefixIconTakesTheLeft", 160, 20, true, true, false, false},
                                         NarrowFieldCase{"SeveralLines", 130, 64, true, false, true, false}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(InputControlsTest, ASingleLineFieldStaysOneLineHighInATallRow) {
    auto* panel = place(new QWidget, {20, 20, 300, 400});
    auto* column = new QVBoxLayout(panel);
    auto* single = new CustomTextField(nullptr, true, false, CustomTextField::KeyboardType::text,
                                       CustomTextField::InputAction::done, 20, "User Name");
    column->addWidget(single);
    panel->show();
    ASSERT_TRUE(waitUntil([&] { return single->isVisible() && single->width() > 0; }));
    QCoreApplication::processEvents();
    // The column has 400 pixels to give and the field is its sole widget. It has to keep to its
    // preferred height, or the outline would stretch over the whole panel.
    EXPECT_EQ(single->height(), single->sizeHint().height());
    EXPECT_LE(single->lineEdit()->height(), 48);
}

TEST_F(InputControlsTest, LineCountsMatterOnlyForASeveralLineField) {
    CustomTextFieldOptions options;
    options.minLine = 2;
    options.maxLine = 3;
    auto* single = place(new CustomTextField(nullptr, true, false, CustomTextField::KeyboardType::text,
                                             CustomTextField::InputAction::done, 200, "", options));
    // Minimum and maximum line counts are set, yet the field stays a single line: the option for
    // several lines decides, and the counts are read just when it is on.
    EXPECT_FALSE(single->isMultiLine());
    EXPECT_NE(single->lineEdit(), nullptr);

    options.isMaxlineMore = true;
    auto* multi = place(new CustomTextField(nullptr, true, false, CustomTextField::KeyboardType::multiline,
                                            CustomTextField::InputAction::newline, 200, "", options),
                        {20, 100, 400, 200});
    ASSERT_TRUE(multi->isMultiLine());
    FormattedTextEdit* edit = multi->textEdit();
    const int twoLines = edit->height();
    // Five lines exceed the maximum of three, so the height stops there and the rest scrolls.
    // Going back to one line returns to the height of two, the minimum, so the field both grows
    // and shrinks with its text.
    multi->setText("1\n2\n3\n4\n5");
    const int threeLines = edit->height();
    // One line more, as high as the view lays a line out.
    const QTextLayout* laid = edit->document()->firstBlock().layout();
    ASSERT_GT(laid->lineCount(), 0);
    // Compares with the height of a line as it is laid out, not with the font's metrics, which can
    // differ. One pixel is allowed for rounding.
    EXPECT_NEAR(threeLines - twoLines, laid->lineAt(0).height(), 1.0);
    multi->setText("1");
    EXPECT_EQ(edit->height(), twoLines);
}

TEST_F(InputControlsTest, TheOutlineFollowsFocusAndEnabledState) {
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    CustomTextFieldOptions given;
    given.borderColor = QColor(0xFF00FF00);
    given.focusBorderColor = QColor(0xFF0000FF);
    // Two fields side by side: one with the built-in colours and one with colours of its own.
    // Focus moves from the first to the second, which shows that the first also returns to its
    // resting look.
    auto* plain = place(new CustomTextField(nullptr, true, false, CustomTextField::KeyboardType::text,
                                            CustomTextField::InputAction::done, 64, ""));
    auto* coloured = place(new CustomTextField(nullptr, true, false, CustomTextField::KeyboardType::text,
                                               CustomTextField::InputAction::done, 64, "", given),
                           {20, 100, 400, 60});

    EXPECT_EQ(plain->outlineColor(), QColor(0xFFEBEBEB));
    EXPECT_EQ(plain->outlineRadius(), 4);
    EXPECT_EQ(coloured->outlineColor(), QColor(0xFF00FF00));

    plain->editor()->setFocus();
    ASSERT_TRUE(waitUntil([&] { return plain->editorHasFocus(); }));
    EXPECT_EQ(plain->outlineColor(), QColor(0xFF275EE0));
    EXPECT_EQ(plain->outlineRadius(), 1);
    EXPECT_EQ(plain->label()->palette().color(QPalette::WindowText), QColor(Qt::black));
    coloured->editor()->setFocus();
    ASSERT_TRUE(waitUntil([&] { return coloured->editorHasFocus(); }));
    EXPECT_EQ(coloured->outlineColor(), QColor(0xFF0000FF));
    EXPECT_EQ(plain->label()->palette().color(QPalette::WindowText), QColor(0xFFA1A3B0));

    plain->setEnabled(false);
    coloured->setEnabled(false);
    // When disabled, the default outline becomes fully transparent, while a border colour that was
    // given stays visible.
    EXPECT_EQ(plain->outlineColor().alpha(), 0);
    EXPECT_EQ(plain->outlineRadius(), 1280);
    EXPECT_EQ(coloured->outlineColor(), QColor(0xFF00FF00));
}

TEST_F(InputControlsTest, TheTextFieldReportsTapsChangesAndEnter) {
    int taps = 0;
    int changes = 0;
    int done = 0;
    CustomTextFieldOptions options;
    options.onTap = [&] { ++taps; };
    options.onChange = [&] { ++changes; };
    options.onDoneClick = [&] { ++done; };
    options.labelMsg = "User Name";
    auto* field = place(new CustomTextField(nullptr, true, false, CustomTextField::KeyboardType::text,
                                            CustomTextField::InputAction::next, 64, "Enter your user name", options),
                        {20, 20, 400, 80});
    EXPECT_TRUE(field->label()->isVisible());
    EXPECT_EQ(field->label()->text(), "User Name");
    EXPECT_EQ(field->lineEdit()->hint(), "Enter your user name");

    QTest::mouseClick(field->editor(), Qt::LeftButton);
    QTest::keyClicks(field->editor(), "ab");
    // The action is "next", but a callback for Enter is present and gets called. Enter itself
    // changes no text, so the count of changes stays at two, one for each letter typed.
    QTest::keyClick(field->editor(), Qt::Key_Return);
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(done, 1);
}

TEST_F(InputControlsTest, AFocusedFieldIsScrolledIntoViewWithRoomBelowIt) {
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    auto* area = place(new QScrollArea, {20, 20, 400, 300});
    auto* page = new QWidget;
    // The page has no layout, so it gets its size by hand; it must be taller than the 300 of the
    // area for there to be something to scroll. The area takes ownership in setWidget.
    page->resize(380, 1500);
    auto* field = new CustomTextField(nullptr, true, false, CustomTextField::KeyboardType::text,
                                      CustomTextField::InputAction::next, 64, "");
    field->setParent(page);
    field->setGeometry(0, 900, 380, 48);
    area->setWidget(page);
    field->editor()->setFocus();
    ASSERT_TRUE(waitUntil([&] { return field->editorHasFocus(); }));
    // 10 % of the 800-high window stays free below the field.
    const int top = field->mapTo(area->viewport(), QPoint(0, 0)).y();
    // The field starts at 900, far below the visible part. After focusing, its lower edge plus 80
    // must meet the lower edge of the viewport within 2 pixels, so the page scrolls as far as
    // needed and no further.
    EXPECT_GE(top, 0);
    EXPECT_LE(top + field->height() + 80, area->viewport()->height());
    EXPECT_GE(top + field->height() + 80, area->viewport()->height() - 2);
}

TEST_F(InputControlsTest, EnterWithoutADoneActionMovesTheFocusOn) {
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    auto* first = place(new CustomTextField(nullptr, true, false, CustomTextField::KeyboardType::text,
                                            CustomTextField::InputAction::next, 64, ""));
    auto* second = place(new CustomTextField(nullptr, true, false, CustomTextField::KeyboardType::text,
                                             CustomTextField::InputAction::done, 64, ""),
                         {20, 100, 400, 60});
    first->editor()->setFocus();
    ASSERT_TRUE(waitUntil([&] { return first->editorHasFocus(); }));
    // With "next" and no callback, Enter passes the focus to the following field. With "done" the
    // focus leaves the field, so a second Enter can't repeat anything there.
    QTest::keyClick(first->editor(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return second->editorHasFocus(); }));
    QTest::keyClick(second->editor(), Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return !second->editorHasFocus(); }));
}

// ---- button

TEST_F(InputControlsTest, ALoadingButtonIgnoresTapsUntilItStopsLoading) {
    int taps = 0;
    auto* button = place(new CustomButton(
        blue, true, [&] { ++taps; }, white, white, 16, "Log In"));
    EXPECT_TRUE(button->isSweeping());
    QTest::mouseClick(button, Qt::LeftButton);
    // The keyboard is tried as well as the mouse, since a button can be pressed by either and
    // loading has to block both ways.
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Return);
    QTest::keyClick(button, Qt::Key_Space);
    EXPECT_EQ(taps, 0);
    EXPECT_TRUE(button->isSweeping());

    // The same button takes taps again without being rebuilt, and the one tap counted is the one
    // after loading, so the earlier ones were dropped and not kept for later.
    button->setLoading(false);
    EXPECT_FALSE(button->isSweeping());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(taps, 1);
}

TEST_F(InputControlsTest, TheButtonIsEightPercentOfTheWindowHighUnlessGivenAHeight) {
    auto* tall = place(new CustomButton(blue, false, {}, white, white, 14, "Save"));
    auto* fixed = place(new CustomButton(blue, false, {}, white, white, 14, "Save", {.buttonHeight = 40}));
    // 8 % of 800 is 64. The helper asked for a height of 60, so this also shows that the button's
    // own height wins over the geometry it is given. With the window at 1000 it becomes 80, while
    // the fixed one stays at 40.
    EXPECT_EQ(tall->height(), 64);
    EXPECT_EQ(fixed->height(), 40);
    window->resize(1280, 1000);
    ASSERT_TRUE(waitUntil([&] { return tall->height() == 80; }));
    EXPECT_EQ(fixed->height(), 40);
}

TEST_F(InputControlsTest, TheButtonTakesAllTheWidthItsParentAllows) {
    auto* form = place(new QWidget, {20, 20, 300, 200});
    auto* column = new QVBoxLayout(form);
    // With the margins at zero the button's width can be compared with the full width of the form.
    column->setContentsMargins(0, 0, 0, 0);
    auto* button = new CustomButton(blue, false, {}, white, white, 14, "Save", {.buttonHeight = 40});
    column->addWidget(button);
    column->addStretch();
    // A widget added through a layout to a parent that is already visible is shown by a later
    // event, so its width can't be read right away.
    ASSERT_TRUE(waitUntil([&] { return button->isVisible(); }));
    EXPECT_EQ(button->width(), 300);
    form->resize(500, 200);
    EXPECT_TRUE(waitUntil([&] { return button->width() == 500; }));
}

struct CornerCase {
    const char* name;
    bool square;
    bool loading;
};

class ButtonCornerTest : public InputControlsTest, public testing::WithParamInterface<CornerCase> {};

TEST_P(ButtonCornerTest, CornersAreSquareOnlyWhenAsked) {
    const CornerCase& c = GetParam();
    // A highlight unlike the fill, so the loading cases paint something different over the button,
    // and the corners have to hold for that as well.
    const QColor highlight(0xFFFFE000);
    auto* button = place(new CustomButton(blue, c.loading, {}, highlight, white, 14, "Save",
                                          {.buttonHeight = 40, .noNeedBorderRadius = c.square}));
    EXPECT_EQ(button->hasSquareCorners(), c.square);
    const QImage image = painted(button);
    const QColor corner = image.pixelColor(0, 0);
    if (c.square) {
        EXPECT_EQ(corner.alpha(), 255);
    } else {
        // The limit is half and not zero, because smoothing the curve may leave a little colour in
        // the corner pixel.
        EXPECT_LT(corner.alpha(), 128);
    }
    // Inside, away from the corners, the button is always filled.
    EXPECT_EQ(image.pixelColor(button->width() - 1, button->height() / 2).alpha(), 255);
}

INSTANTIATE_TEST_SUITE_P(Cases, ButtonCornerTest,
                         testing::Values(CornerCase{"Rounded", false, false}, CornerCase{"Square", true, false},
                                         CornerCase{"RoundedLoading", false, true},
                                         CornerCase{"SquareLoading", true, true}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(InputControlsTest, AFocusedButtonShowsItsRingAndShadowUntilATapGivesTheFocusUp) {
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    int taps = 0;
    const QColor ring(0xFFFF0000);
    const QColor shadow(0x80000000);
    auto* button = place(
        new CustomButton(blue, false, [&] { ++taps; }, white, white, 14, "Save",
                         {.borderColor = ring, .buttonHeight = 40, .focusKey = true, .focusShadowColor = shadow}));
    auto* effect = qobject_cast<QGraphicsDropShadowEffect*>(button->graphicsEffect());
    ASSERT_NE(effect, nullptr);
    EXPECT_FALSE(button->showsFocusRing());
    EXPECT_FALSE(effect->isEnabled());
    // The button is 40 high, so y = 20 is halfway down, clear of the rounded corners. At x = 1 the
    // point lies where the ring will be, and before focusing it shows the plain fill.
    EXPECT_EQ(button->grab().toImage().pixelColor(1, 20), blue);

    button->setFocus();
    ASSERT_TRUE(waitUntil([&] { return button->hasFocus(); }));
    EXPECT_TRUE(button->showsFocusRing());
    EXPECT_TRUE(effect->isEnabled());
    EXPECT_EQ(effect->color(), shadow);
    EXPECT_EQ(effect->blurRadius(), 5);
    const QImage focused = button->grab().toImage();
    EXPECT_EQ(focused.pixelColor(1, 20), ring);
    // The ring covers x = 1 but no longer x = 3, so it is a thin line at the edge and leaves the
    // fill inside unchanged.
    EXPECT_EQ(focused.pixelColor(3, 20), blue);

    QTest::keyClick(button, Qt::Key_Return);
    EXPECT_EQ(taps, 1);
    // The tap both runs the callback and gives the focus up, and the ring and the shadow go with
    // it. The effect object stays on the button and is just switched off, so it can be switched on
    // again.
    EXPECT_FALSE(button->hasFocus());
    EXPECT_FALSE(button->showsFocusRing());
    EXPECT_FALSE(effect->isEnabled());
    EXPECT_EQ(button->grab().toImage().pixelColor(1, 20), blue);
}

TEST_F(InputControlsTest, WithoutAFocusKeyTheButtonKeepsItsFocusAndShowsNoRing) {
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    int taps = 0;
    auto* button = place(new CustomButton(blue, false, [&] { ++taps; }, white, white, 14, "Save",
                                          {.borderColor = QColor(0xFFFF0000), .buttonHeight = 40}));
    EXPECT_EQ(button->graphicsEffect(), nullptr);
    button->setFocus();
    ASSERT_TRUE(waitUntil([&] { return button->hasFocus(); }));
    // A border colour alone is not enough: without the focus key the button has focus but shows no
    // ring, has no shadow effect, and keeps the focus after a tap.
    EXPECT_FALSE(button->showsFocusRing());
    QTest::keyClick(button, Qt::Key_Space);
    EXPECT_EQ(taps, 1);
    EXPECT_TRUE(button->hasFocus());
}

TEST_F(InputControlsTest, AButtonOrLabelItsFixedWidthCutsEndsInAnEllipsisAndTellsItsTextOnHover) {
    const QString title = QStringLiteral("Pending To Success");
    struct Case {
        const char* name;
        int width;
        bool cut;
    };
    for (const Case& c : {Case{"wide enough", 400, false}, Case{"too narrow", 60, true}}) {
        SCOPED_TRACE(c.name);
        CustomButton button(Qt::white, false, {}, Qt::blue, Qt::blue, 14, title, {.buttonHeight = 40});
        button.setFixedWidth(c.width);
        // The tool tip is set while drawing, so the button must be painted once before it is read;
        // grab() does this without showing it on screen.
        button.grab();  // the title is fitted as it is drawn
        EXPECT_EQ(button.toolTip(), c.cut ? title : QString());

        ElidedLabel label(title);
        label.setFixedWidth(c.width);
        label.show();  // the width is taken as it is shown
        EXPECT_EQ(label.fullText(), title);
        EXPECT_EQ(label.text().endsWith(QChar(0x2026)), c.cut);
        // The shortened text is measured with its ellipsis, so that the mark itself is not cut
        // off. The whole title remains available through fullText() and, when cut, through the
        // tool tip.
        EXPECT_LE(label.fontMetrics().horizontalAdvance(label.text()), c.width);
        EXPECT_EQ(label.toolTip(), c.cut ? title : QString());
    }
}

}  // namespace

}  // namespace input_controls_test
