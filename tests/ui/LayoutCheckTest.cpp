// Every window a demo role reaches, checked for what a user would see cut, hidden or out of place, at
// the two screen sizes the terminal is used at. The offscreen screen is the larger size; the main
// window is held at one size and every window walked, then the same at the other (one sign-in).

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>

#include "app/AppWindow.h"
#include "app/MyApp.h"
#include "core/ColumnKinds.h"
#include "support/FakeProbe.h"
#include "support/TestServer.h"
#include "support/TestSettings.h"
#include "support/Wait.h"
#include "tools/WindowWalk.h"
#include "ui/grid/GridCellDelegate.h"
#include "ui/grid/GridRowModel.h"
#include "ui/orders/PositionTotalsRow.h"
#include "ui/reports/ReportFooter.h"
#include "ui/widgets/ContextMenuRegion.h"
#include "ui/widgets/CustomButton.h"
#include "ui/widgets/ElidedLabel.h"
#include "ui/widgets/ToastHost.h"
#include "ui/widgets/WindowStack.h"

namespace layout_check_test {

namespace {

// Pixels a widget may stand past its room before it counts: rounding in layouts and fonts.
constexpr int tolerance = 2;
// A text field's text area holds this many digits, or its maximum length where that is shorter.
constexpr int fieldDigits = 8;
// A channel difference at which a pixel is ink rather than background haze: the light grey captions
// on grey panels stand about 70 apart, hidden text (white on white, a colour on itself) 0.
constexpr int inkContrast = 48;

constexpr QSize smallScreen{1366, 768};
constexpr QSize largeScreen{1920, 1080};

// Layout faults known and not mended yet, each kept out of the checks by name until it is. Matched on
// a part of the window's walk name, the widget's object name or class, and the check's word.
struct KnownFault {
    const char* window;
    const char* widget;
    const char* check;
    const char* why;
};
const std::vector<KnownFault> knownFaults = {
    // The order windows' Lot stepper is as wide as its column (80 px in the watch's order window, 100
    // in Net Position's and the modify window): past its padding and arrows its text area holds 4 to 6
    // digits of 8, and lots have no maximum length to stand for the shorter width.
    {"Buy Order", "stepFieldEditor", "field", "the Lot stepper's text area holds fewer than 8 digits"},
    {"Sell Order", "stepFieldEditor", "field", "the Lot stepper's text area holds fewer than 8 digits"},
    {"Modify Order button", "stepFieldEditor", "field", "the Lot stepper's text area holds fewer than 8 digits"},
};

QString sizeText(QSize size) { return QStringLiteral("%1x%2").arg(size.width()).arg(size.height()); }

QString widgetName(const QWidget* widget, const QWidget* window) {
    const QString name = widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                                         : widget->objectName();
    const QPoint at = widget->mapTo(window, QPoint(0, 0));
    return QStringLiteral("%1 at (%2,%3 %4x%5)")
        .arg(name)
        .arg(at.x())
        .arg(at.y())
        .arg(widget->width())
        .arg(widget->height());
}

// What the user reads on a button: a mnemonic's "&" is not drawn.
QString shownText(const QString& text) {
    QString out = text;
    out.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    out.remove(QLatin1Char('&'));
    out.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return out;
}

int textWidth(const QFont& font, const QString& text) {
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, int(std::ceil(QFontMetricsF(font).horizontalAdvance(line))));
    return widest;
}

// "…" shown and the whole text in the tooltip: cut on purpose.
bool elidedOnPurpose(const QString& shown, const QString& toolTip) {
    if (!shown.endsWith(QChar(0x2026)) || toolTip.isEmpty()) return false;
    return toolTip.startsWith(shown.chopped(1).trimmed());
}

// A QLineEdit's own text area: its contents less the text margins and the 2 px it keeps each side.
QRect lineEditTextArea(const QLineEdit* edit) {
    // As QLineEdit fills in its own (protected) style option.
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->contentsRect();
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    return edit->style()
        ->subElementRect(QStyle::SE_LineEditContents, &option, edit)
        .marginsRemoved(edit->textMargins())
        .adjusted(2, 1, -2, -1);
}

// The widest digit of the field's font, times the digits it should hold.
int digitsWidth(const QFont& font, int digits) {
    const QFontMetricsF metrics(font);
    qreal widest = 0;
    for (char c = '0'; c <= '9'; ++c) widest = std::max(widest, metrics.horizontalAdvance(QLatin1Char(c)));
    return int(std::ceil(widest * digits));
}

class LayoutChecker {
public:
    LayoutChecker(QString role, QString size) : role_(std::move(role)), size_(std::move(size)) {}

    // Checks one shown window; `window` is its own widget, `main` the main window it stands in.
    void check(const QString& name, QWidget* window, QWidget* main) {
        name_ = name;
        window_ = window;
        // One picture of the window as the user sees it; also lets the widgets that fit their text as
        // they draw (cut buttons) do so before they are looked at.
        picture_ = window->grab().toImage();
        room_ = window->rect();
        if (main && main != window && main->isAncestorOf(window))
            room_ &= QRect(-window->mapTo(main, QPoint(0, 0)), main->size());
        for (QWidget* widget : window->findChildren<QWidget*>()) {
            if (skipped(widget)) continue;
            insideWindow(widget);
            if (auto* area = qobject_cast<QScrollArea*>(widget)) noSidewaysScroll(area);
            if (auto* edit = qobject_cast<QLineEdit*>(widget)) field(edit);
            if (auto* label = qobject_cast<QLabel*>(widget)) this->label(label);
            if (auto* button = qobject_cast<QAbstractButton*>(widget)) this->button(button);
            if (auto* grid = qobject_cast<QTableView*>(widget)) this->grid(grid);
        }
    }

    const QStringList& failures() const { return failures_; }
    // How many of each were looked at: a walk that saw no grid cell checked nothing there.
    int checkedFields() const { return fields_; }
    int checkedTexts() const { return texts_; }
    int checkedCells() const { return cells_; }
    // The last window's picture, for a look at what failed.
    const QImage& picture() const { return picture_; }

private:
    void fail(const QWidget* widget, const char* check, const QString& what, const QString& text) {
        const QString who = widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                                            : widget->objectName();
        for (const KnownFault& known : knownFaults) {
            if (name_.contains(QString::fromUtf8(known.window)) && who == QString::fromUtf8(known.widget) &&
                qstrcmp(check, known.check) == 0)
                return;
        }
        failures_ << QStringLiteral("%1 | %2 | %3 | %4: %5 [%6] text \"%7\"")
                         .arg(role_, size_, name_, widgetName(widget, window_), what, QString::fromLatin1(check), text);
    }

    // Hidden widgets, windows of their own (drop-downs, menus), overlays (toasts, row menus) and
    // what a scroll area's view shows only in part are left alone.
    bool skipped(QWidget* widget) const {
        if (!widget->isVisible() || widget->isWindow()) return true;
        for (QWidget* up = widget; up && up != window_; up = up->parentWidget()) {
            // A panel folded to nothing (a closed side panel) shows none of its content.
            if (up->width() <= 0 || up->height() <= 0) return true;
            if (qobject_cast<ToastCard*>(up) || qobject_cast<QMenu*>(up)) return true;
            if (up == ContextMenuController::shownMenu()) return true;
            if (const QWidget* view = scrollView(up); view && !QRect(QPoint(0, 0), view->size()).contains(
                                                                   QRect(widget->mapTo(view, QPoint(0, 0)), widget->size())))
                return true;
        }
        return false;
    }

    // The scroll area's view `widget` is the content of, if it is.
    static const QWidget* scrollView(const QWidget* widget) {
        const QWidget* parent = widget->parentWidget();
        if (!parent) return nullptr;
        auto* area = qobject_cast<const QAbstractScrollArea*>(parent->parentWidget());
        return area && area->viewport() == parent ? parent : nullptr;
    }

    // Whether `widget` stands in a scroll area's content, which its view cuts on purpose.
    bool scrolled(const QWidget* widget) const {
        for (const QWidget* up = widget; up && up != window_; up = up->parentWidget()) {
            if (scrollView(up)) return true;
        }
        return false;
    }

    QRect inWindow(const QWidget* widget) const { return {widget->mapTo(window_, QPoint(0, 0)), widget->size()}; }

    void insideWindow(QWidget* widget) {
        // A totals row under a grid scrolls sideways with the grid's columns, as the grid's own cells do.
        for (QWidget* up = widget; up && up != window_; up = up->parentWidget()) {
            if (qobject_cast<ReportFooter*>(up) || qobject_cast<PositionTotalsRow*>(up)) return;
        }
        if (scrolled(widget)) return;
        // Only the outermost widget that stands out is told; its children stand out with it.
        if (widget->parentWidget() != window_ && outside(widget->parentWidget())) return;
        if (outside(widget))
            fail(widget, "outside", QStringLiteral("stands outside the window's %1x%2 at (%3,%4)")
                                       .arg(room_.width())
                                       .arg(room_.height())
                                       .arg(room_.x())
                                       .arg(room_.y()),
                 QString());
    }

    bool outside(const QWidget* widget) const {
        return !room_.adjusted(-tolerance, -tolerance, tolerance, tolerance).contains(inWindow(widget));
    }

    void noSidewaysScroll(QScrollArea* area) {
        // Grid panels side by side (the settlement windows' Profit and Loss) scroll sideways as a grid's
        // own columns do; it is forms that must fit.
        if (area->widget() && area->widget()->findChild<QTableView*>()) return;
        if (area->horizontalScrollBar()->isVisible()) {
            fail(area, "scroll", QStringLiteral("shows a horizontal scroll bar"), QString());
            return;
        }
        const QWidget* content = area->widget();
        if (content && content->isVisible() && content->width() > area->viewport()->width() + tolerance)
            fail(area, "scroll",
                 QStringLiteral("its content is %1 px wide in a %2 px view").arg(content->width()).arg(area->viewport()->width()),
                 QString());
    }

    void field(QLineEdit* edit) {
        // A date box or a drop-down's box shows its own texts, which the label check sees.
        const QWidget* parent = edit->parentWidget();
        const bool ownsDigits = !qobject_cast<const QDateTimeEdit*>(parent) && !qobject_cast<const QComboBox*>(parent);
        const QRect area = lineEditTextArea(edit);
        ++fields_;
        if (ownsDigits) {
            const int digits = edit->maxLength() > 0 ? std::min(fieldDigits, edit->maxLength()) : fieldDigits;
            const int needed = digitsWidth(edit->font(), digits);
            if (needed > area.width() + tolerance)
                fail(edit, "field", QStringLiteral("its text area is %1 px wide, %2 digits need %3").arg(area.width()).arg(digits).arg(needed),
                     edit->text());
        }
        const int lineHeight = QFontMetrics(edit->font()).height();
        if (lineHeight > area.height() + 2 + tolerance)
            fail(edit, "field", QStringLiteral("its text area is %1 px high, a line needs %2").arg(area.height() + 2).arg(lineHeight),
                 edit->text());
        if (!edit->text().isEmpty() && edit->echoMode() == QLineEdit::Normal) ink(edit, area, edit->text());
    }

    void label(QLabel* label) {
        const QString text = label->text();
        if (text.isEmpty() || label->textFormat() == Qt::RichText ||
            (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
            return;
        ++texts_;
        const QRect contents = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
        if (label->wordWrap()) {
            const int needed = label->heightForWidth(label->width());
            if (needed > label->height() + tolerance)
                fail(label, "text", QStringLiteral("wraps to %1 px in %2 px").arg(needed).arg(label->height()), text);
        } else if (!elidedOnPurpose(text, label->toolTip())) {
            const int indent = std::max(0, label->indent());
            const int width = textWidth(label->font(), text);
            const int height = QFontMetrics(label->font()).height() * int(text.count(QLatin1Char('\n')) + 1);
            if (width > contents.width() - indent + tolerance)
                fail(label, "text", QStringLiteral("needs %1 px, has %2").arg(width).arg(contents.width() - indent), text);
            else if (height > contents.height() + tolerance)
                fail(label, "text", QStringLiteral("needs %1 px high, has %2").arg(height).arg(contents.height()), text);
        }
        ink(label, contents, text);
    }

    void button(QAbstractButton* button) {
        const QString text = shownText(button->text());
        if (text.isEmpty()) return;
        ++texts_;
        // It cuts its own title as it draws (and tells it whole on hover): the title drawn is what the
        // user reads.
        if (auto* custom = qobject_cast<CustomButton*>(button)) {
            if (custom->shownTitle() != custom->text())
                fail(button, "text", QStringLiteral("cuts its title to \"%1\"").arg(custom->shownTitle()), text);
            ink(button, button->rect(), text);
            return;
        }
        if (elidedOnPurpose(text, button->toolTip())) return;
        QRect room = button->rect();
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        option.icon = button->icon();
        option.iconSize = button->iconSize();
        int iconRoom = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
        if (qobject_cast<QCheckBox*>(button)) {
            room = button->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, button);
        } else if (qobject_cast<QRadioButton*>(button)) {
            room = button->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, button);
        } else if (auto* push = qobject_cast<QPushButton*>(button)) {
            if (push->isFlat()) option.features |= QStyleOptionButton::Flat;
            room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        } else if (auto* tool = qobject_cast<QToolButton*>(button)) {
            if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly) return;
            if (tool->toolButtonStyle() != Qt::ToolButtonTextBesideIcon) iconRoom = 0;
            room = button->rect().adjusted(3, 3, -3, -3);
        }
        const int width = textWidth(button->font(), text) + iconRoom;
        if (width > room.width() + tolerance)
            fail(button, "text", QStringLiteral("needs %1 px, has %2").arg(width).arg(room.width()), text);
    }

    // A column of numbers, date-times or contract names shows each of the stand-in's rows whole in
    // the room the cell delegate gives its text.
    void grid(QTableView* view) {
        if (!qobject_cast<GridCellDelegate*>(view->itemDelegate())) return;
        const QAbstractItemModel* model = view->model();
        const QFontMetricsF metrics(GridCellDelegate::cellFont());
        static const QRegularExpression number(QStringLiteral("^[-+]?[0-9][0-9,]*(\\.[0-9]+)?%?$"));
        static const QRegularExpression dateTime(QStringLiteral("[0-9]{1,2}[/-][0-9]{1,2}[/-][0-9]{2,4}|[0-9]{1,2}:[0-9]{2}"));
        const int rows = std::min(model->rowCount(), 500);
        for (int column = 0; column < model->columnCount(); ++column) {
            if (view->isColumnHidden(column) || view->columnWidth(column) <= 0) continue;
            const QString title = model->headerData(column, Qt::Horizontal).toString();
            const bool contract = columnKinds::of(title) == columnKinds::Kind::contract;
            const QRect area = GridCellDelegate::textArea(QRect(0, 0, view->columnWidth(column), GridCellDelegate::rowHeight));
            for (int row = 0; row < rows; ++row) {
                const QString text = model->data(model->index(row, column)).toString();
                if (text.isEmpty()) continue;
                if (!contract && !number.match(text).hasMatch() && !dateTime.match(text).hasMatch()) continue;
                // A sentence that mentions a time (an announcement) is prose, cut like any other text.
                if (!contract && text.count(QLatin1Char(' ')) > 3) continue;
                ++cells_;
                const int width = int(std::ceil(metrics.horizontalAdvance(text)));
                if (width > area.width()) {
                    fail(view, "grid",
                         QStringLiteral("column \"%1\" row %2: the text needs %3 px, the cell has %4")
                             .arg(title)
                             .arg(row)
                             .arg(width)
                             .arg(area.width()),
                         text);
                    break;  // one row tells the column's fault
                }
            }
        }
    }

    // The widget's part of the window's picture holds pixels clearly apart from its background (the
    // colour most of it has).
    void ink(const QWidget* widget, const QRect& area, const QString& text) {
        // Only a widget shown whole: one standing outside its room is told about above, and a totals
        // cell scrolled past the edge shows again as the grid scrolls.
        if (!widget->visibleRegion().boundingRect().contains(area)) return;
        const QRect where = QRect(widget->mapTo(window_, area.topLeft()), area.size()) & picture_.rect();
        if (where.width() < 2 || where.height() < 2) return;
        std::map<QRgb, int> counts;
        for (int y = where.top(); y <= where.bottom(); ++y) {
            for (int x = where.left(); x <= where.right(); ++x) ++counts[picture_.pixel(x, y)];
        }
        const QRgb background =
            std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; })->first;
        int inked = 0;
        int strongest = 0;
        for (const auto& [colour, count] : counts) {
            const int apart = std::max({std::abs(qRed(colour) - qRed(background)), std::abs(qGreen(colour) - qGreen(background)),
                                        std::abs(qBlue(colour) - qBlue(background))});
            strongest = std::max(strongest, apart);
            if (apart >= inkContrast) inked += count;
        }
        if (inked < 3)
            fail(widget, "ink",
                 QStringLiteral("draws no text: nothing stands apart from its background %1 (at most %2 of a channel)")
                     .arg(QColor(background).name())
                     .arg(strongest),
                 text);
    }

    QString role_;
    QString size_;
    QString name_;
    QWidget* window_ = nullptr;
    QImage picture_;
    QRect room_;
    QStringList failures_;
    int fields_ = 0;
    int texts_ = 0;
    int cells_ = 0;
};

void holdWindowAt(AppWindow& window, QSize size) {
    window.setFixedSize(size);
    window.move(0, 0);
    // Layouts that the new size asks for run on the next turns.
    for (int turn = 0; turn < 3; ++turn) {
        finishTurn();
        QCoreApplication::processEvents();
    }
}

struct Role {
    const char* name;
    const char* user;
    // Whether the stand-in's fixtures give this user's lists rows, so their grids' cells get checked.
    bool listRows = true;
};

class LayoutWalkTest : public testing::TestWithParam<Role> {};

// The windows a role's walk reaches, as the walk names them, from the table beside this file ("role:
// window" a line; a window reached twice the same way is listed twice).
QStringList reachableWindows(const QString& role) {
    QFile file(QStringLiteral(ZOLIQ_LAYOUT_WALK_WINDOWS));
    QStringList windows;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return windows;
    const QString prefix = role + QStringLiteral(": ");
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(prefix)) windows << line.mid(prefix.size());
    }
    return windows;
}

// What `seen` lacks of `listed`, and what it holds beyond it, counting repeats.
std::pair<QStringList, QStringList> differences(QStringList listed, const QStringList& seen) {
    QStringList extra;
    for (const QString& name : seen) {
        if (!listed.removeOne(name)) extra << name;
    }
    return {listed, extra};
}

TEST_P(LayoutWalkTest, EveryWindowItReachesShowsItsWholeContentAtBothScreenSizes) {
    const Role role = GetParam();
    // The screen must hold the larger window, and (below) the texts must be in the faces the widths
    // were made for.
    const QSize screen = QGuiApplication::primaryScreen()->size();
    ASSERT_GE(screen.width(), largeScreen.width()) << "the offscreen screen is " << sizeText(screen).toStdString();
    ASSERT_GE(screen.height(), largeScreen.height()) << "the offscreen screen is " << sizeText(screen).toStdString();
    const QStringList reachable = reachableWindows(QString::fromLatin1(role.name));
    ASSERT_FALSE(reachable.isEmpty()) << "no window of " << role.name << " in " << ZOLIQ_LAYOUT_WALK_WINDOWS;

    TestServer server;
    ASSERT_EQ(server.start(windowWalk::pinnedClockArguments()), QString());
    QTemporaryDir dir;
    MyApp app(testSettings(dir, &server), std::make_unique<FakeProbe>());
    app.start();
    for (const QFont& font : {QApplication::font(), columnKinds::cellFont()}) {
        const QString used = QFontInfo(font).family();
        ASSERT_TRUE(used == QLatin1String("Poppins") || used == QLatin1String("Liberation Sans"))
            << "the font in use is " << used.toStdString() << " for " << font.family().toStdString();
    }
    AppWindow& window = app.window();
    if (window.layout()) window.layout()->setSizeConstraint(QLayout::SetNoConstraint);
    window.setMinimumSize(QSize(0, 0));
    holdWindowAt(window, smallScreen);
    ASSERT_EQ(windowWalk::signIn(app, QString::fromLatin1(role.user)), QString());
    windowWalk::settle();
    // The main window the program makes for a screen of either size keeps inside that screen.
    for (const QSize size : {smallScreen, largeScreen}) {
        window.useMainWindowSize(QRect(QPoint(0, 0), size));
        windowWalk::settle();
        EXPECT_TRUE(QRect(QPoint(0, 0), size).contains(window.frameGeometry()))
            << role.name << ": the main window is " << sizeText(window.frameGeometry().size()).toStdString() << " on a "
            << sizeText(size).toStdString() << " screen";
    }
    window.setMinimumSize(QSize(0, 0));
    holdWindowAt(window, smallScreen);

    // A pop-up takes its size from the main window's as it opens: each is checked at the size it
    // opened at.
    QHash<const QWidget*, QSize> openedAt;
    QObject::connect(WindowStack::current(), &WindowStack::popupOpened, &window,
                     [&](QWidget* popup) { openedAt[popup] = window.size(); });

    // Pictures of the windows that fail, when asked for, to see what a failure means.
    const QString pictures = qEnvironmentVariable("LAYOUT_CHECK_PICTURES");
    if (!pictures.isEmpty()) QDir().mkpath(pictures);
    struct Pass {
        QSize size;
        LayoutChecker checker;
        QStringList seen;
    };
    std::vector<Pass> passes;
    for (const QSize size : {smallScreen, largeScreen})
        passes.push_back({size, LayoutChecker(QString::fromLatin1(role.name), sizeText(size)), {}});
    // One walk at each size: every window is opened anew at the size it is checked at.
    for (Pass& pass : passes) {
        holdWindowAt(window, pass.size);
        const QStringList notes = windowWalk::walk(app, [&](const windowWalk::Shown& shown) {
            pass.seen << shown.name;
            ASSERT_EQ(window.size(), pass.size);
            if (shown.window != &window) {
                EXPECT_EQ(openedAt.value(shown.window), pass.size)
                    << shown.name.toStdString() << " was opened at another size";
            }
            const qsizetype before = pass.checker.failures().size();
            pass.checker.check(shown.name, shown.window, &window);
            if (!pictures.isEmpty() && pass.checker.failures().size() > before)
                pass.checker.picture().save(QDir(pictures).filePath(
                    QStringLiteral("%1-%2-%3.png")
                        .arg(QString::fromLatin1(role.name), sizeText(pass.size), shown.name)
                        .replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9.-]+")), QStringLiteral("_"))));
        });
        for (const QString& note : notes) std::cout << "note: " << note.toStdString() << '\n';
        std::cout << role.name << " at " << sizeText(pass.size).toStdString() << ": checked " << pass.seen.size()
                  << " windows: " << pass.seen.join(QStringLiteral(", ")).toStdString() << '\n';
        std::cout << "looked at " << pass.checker.checkedFields() << " fields, " << pass.checker.checkedTexts()
                  << " labels and buttons, " << pass.checker.checkedCells() << " grid cells at "
                  << sizeText(pass.size).toStdString() << '\n';
        // Every window the table lists is reached, each as often as listed.
        const auto [missed, extra] = differences(reachable, pass.seen);
        EXPECT_EQ(missed, QStringList()) << "windows the walk did not reach at " << sizeText(pass.size).toStdString();
        EXPECT_EQ(extra, QStringList()) << "windows reached beyond the table at " << sizeText(pass.size).toStdString()
                                        << " (a new window belongs in " << ZOLIQ_LAYOUT_WALK_WINDOWS << ")";
        if (role.listRows) {
            EXPECT_GT(pass.checker.checkedCells(), 0)
                << "no grid cell of a number, date-time or contract was looked at";
        }
        EXPECT_GT(pass.checker.checkedFields(), 0) << "no text field was looked at";
        for (const QString& failure : pass.checker.failures()) ADD_FAILURE() << failure.toStdString();
    }
    // Windows that exist but that no menu, key or tap of the walk reaches yet go unchecked; the walk's
    // table of them grows and shrinks as their openers land.
    for (const windowWalk::Unreachable& u : windowWalk::unreachable())
        std::cout << "not reached yet: " << u.window << " (" << u.why << ")\n";
}

// A grid of the program's cells, one column `width` wide holding an amount.
void numberGrid(QWidget& window, int width) {
    struct Row {
        QString amount;
    };
    auto* rows = new GridRowModel<Row, int>(
        GridColumnSet<Row>{{"AMOUNT", [](const Row& row) { return GridCell{.text = row.amount}; }}},
        [](const Row&) { return std::optional<int>(); }, &window);
    rows->setColumnTitles({QStringLiteral("AMOUNT")});
    rows->setRows({Row{QStringLiteral("-1,23,45,678.90")}});
    auto* view = new QTableView(&window);
    view->setModel(rows);
    view->setItemDelegate(new GridCellDelegate(
        *rows, [](const QModelIndex& index) { return index; }, view));
    view->setColumnWidth(0, width);
    view->setGeometry(10, 10, 300, 120);
}

void customButton(QWidget& window, int width) {
    auto* button = new CustomButton(Qt::blue, false, {}, Qt::white, Qt::white, 14, QStringLiteral("Pending To Success"),
                                    {}, &window);
    button->setGeometry(10, 10, width, 36);
}

// Each check finds the fault it is for in a small window, and none finds one where all fits.
TEST(LayoutChecksTest, EachCheckFindsItsFaultAndNoneFiresWhereEverythingFits) {
    struct Case {
        const char* name;
        // Adds the widget under test to the window; returns nothing.
        std::function<void(QWidget&)> make;
        // The check's word in the failure, or empty when nothing may fail.
        const char* check;
    };
    const auto longText = QStringLiteral("Realised P&L : 4580.90");
    const std::vector<Case> cases = {
        {"a label cut by its width", [&](QWidget& w) { (new QLabel(longText, &w))->setGeometry(10, 10, 60, 30); }, "text"},
        {"a label holding its text", [&](QWidget& w) { (new QLabel(longText, &w))->setGeometry(10, 10, 300, 30); }, ""},
        {"a cut label that tells its text on hover",
         [&](QWidget& w) {
             auto* label = new ElidedLabel(longText, &w);
             label->setGeometry(10, 10, 60, 30);
         },
         ""},
        {"a word-wrapped label too low for its lines",
         [&](QWidget& w) {
             auto* label = new QLabel(longText + QStringLiteral(" ") + longText, &w);
             label->setWordWrap(true);
             label->setGeometry(10, 10, 80, 20);
         },
         "text"},
        {"a button cut by its width", [&](QWidget& w) { (new QPushButton(QStringLiteral("Pending To Success"), &w))->setGeometry(10, 10, 50, 30); }, "text"},
        {"a text field too narrow for eight digits",
         [](QWidget& w) { (new QLineEdit(QStringLiteral("12"), &w))->setGeometry(10, 10, 40, 24); }, "field"},
        {"a narrow field whose maximum length it holds",
         [](QWidget& w) {
             auto* edit = new QLineEdit(QStringLiteral("12"), &w);
             edit->setMaxLength(2);
             edit->setGeometry(10, 10, 40, 24);
         },
         ""},
        {"a field whose text is the colour of its background",
         [](QWidget& w) {
             auto* edit = new QLineEdit(QStringLiteral("12345"), &w);
             edit->setStyleSheet(QStringLiteral("QLineEdit { background: white; color: white; border: none; }"));
             edit->setGeometry(10, 10, 200, 30);
         },
         "ink"},
        {"a child standing past the window's right edge",
         [](QWidget& w) { (new QWidget(&w))->setGeometry(350, 10, 100, 30); }, "outside"},
        {"a cut label in a form's view, and one scrolled out of it",
         [&](QWidget& w) {
             auto* area = new QScrollArea(&w);
             area->setGeometry(10, 10, 300, 100);
             auto* form = new QWidget;
             form->setFixedSize(280, 400);
             (new QLabel(longText, form))->setGeometry(10, 10, 60, 30);
             (new QLabel(longText, form))->setGeometry(10, 300, 60, 30);
             area->setWidget(form);
         },
         "text"},
        {"a grid column too narrow for its number", [](QWidget& w) { numberGrid(w, 40); }, "grid"},
        {"a grid column holding its number", [](QWidget& w) { numberGrid(w, 150); }, ""},
        {"a button that cuts its own title", [](QWidget& w) { customButton(w, 40); }, "text"},
        {"a button of its own drawing holding its title", [](QWidget& w) { customButton(w, 200); }, ""},
        {"a form wider than its scroll area",
         [](QWidget& w) {
             auto* area = new QScrollArea(&w);
             area->setGeometry(10, 10, 200, 150);
             auto* form = new QWidget;
             form->setFixedSize(400, 100);
             area->setWidget(form);
         },
         "scroll"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.setStyleSheet(QStringLiteral("background: white; color: black;"));
        window.resize(400, 200);
        c.make(window);
        window.show();
        finishTurn();
        LayoutChecker checker(QStringLiteral("role"), QStringLiteral("400x200"));
        checker.check(QStringLiteral("Window"), &window, &window);
        if (qstrlen(c.check) == 0) {
            EXPECT_EQ(checker.failures(), QStringList());
        } else {
            ASSERT_EQ(checker.failures().size(), 1) << checker.failures().join(QLatin1Char('\n')).toStdString();
            const QString failure = checker.failures().first();
            EXPECT_TRUE(failure.contains(QStringLiteral("[%1]").arg(QString::fromLatin1(c.check)))) << failure.toStdString();
            // Told so that it can be found: role, size, window and widget.
            EXPECT_TRUE(failure.startsWith(QStringLiteral("role | 400x200 | Window | "))) << failure.toStdString();
        }
    }
}

// One demo user per role (testserver/fixtures/demo-users.txt).
INSTANTIATE_TEST_SUITE_P(Roles, LayoutWalkTest,
                         testing::Values(Role{"superadmin", "superadmin"}, Role{"admin", "admin1"},
                                         Role{"master", "master1"}, Role{"client", "client1"},
                                         Role{"broker", "broker1", false}),
                         [](const testing::TestParamInfo<Role>& role) { return std::string(role.param.name); });

}  // namespace

}  // namespace layout_check_test
