/*
 * Opens views as windows on the current WindowStack and moves the keyboard focus into and out of
 * them. generalContainerPopup stacks a title bar over a screen and hands the result to showPopup,
 * which resolves the lengths, wraps the view in a styled box and a FloatingDialog, and passes that
 * frame to the stack. Close buttons without an action of their own end in runCloseRule, which
 * shares one replaceable rule with the rest of the program. Sizes are computed once from the main
 * window, so they do not follow a later resize.
 */
#include "ui/widgets/PopUpFunctions.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

#include "core/AppColors.h"
#include "core/TextStyles.h"
#include "ui/widgets/Assets.h"
#include "ui/widgets/CheckListDropDown.h"
#include "ui/widgets/DropDownButton.h"
#include "ui/widgets/FloatingDialog.h"
#include "ui/widgets/WindowStack.h"

namespace popUpFunctions {

namespace {

// Shared by all windows; while it is empty, runCloseRule falls back to closing the top window.
std::function<void()> closeRule;

// The fixed fallback lets title bars be built and lengths be resolved before there is a stack with
// a host.
QSize mainWindowSize() {
    WindowStack* stack = WindowStack::current();
    return stack && stack->host() ? stack->host()->size() : QSize(1280, 800);
}

// The box a window's view sits in.
class PopupBox : public QFrame {
public:
    PopupBox(QWidget* view, const popUpFunctions::Box& box, std::optional<QSize> fixed, std::optional<int> width) {
        setObjectName(QStringLiteral("PopupBox"));
        setAttribute(Qt::WA_StyledBackground);
        const AppColors colors;
        QString style = QStringLiteral("#PopupBox {");
        style += box.white ? QStringLiteral(" background: white;")
                           : QStringLiteral(" background: %1;").arg(colors.cardBackground.name());
        if (box.border) style += QStringLiteral(" border: 1px solid %1;").arg(colors.borderGrey.name());
        if (box.rounded) style += QStringLiteral(" border-radius: 10px;");
        style += QStringLiteral(" }");
        setStyleSheet(style);
        auto* layout = new QVBoxLayout(this);
        // One pixel of margin leaves the border visible; without it the view would be laid out
        // over the border.
        const int inset = box.border ? 1 : 0;
        layout->setContentsMargins(inset, inset, inset, inset);
        layout->setSpacing(0);
        layout->addWidget(view);
        // A full size takes precedence over a width; with neither, the layout sizes the box from
        // the view.
        if (fixed) {
            setFixedSize(*fixed);
        } else if (width) {
            setFixedWidth(*width);
        }
    }
};

QToolButton* iconButton(const QString& image, int size, const QColor& tint, std::function<void()> action,
                        QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setIcon(assets::pixmap(image, size, tint));
    button->setIconSize(QSize(size, size));
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; padding: 0; }"));
    // An icon without an action is still shown and does nothing.
    QObject::connect(button, &QToolButton::clicked, button, [action = std::move(action)] {
        if (action) action();
    });
    return button;
}

class HeaderBar : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), AppColors().gradientDown);
    }
};

}  // namespace

// Percentages are cut to whole pixels, not rounded: 95 % of a 1366-pixel width is 1297.7 and gives
// 1297.
int Length::resolve(QSize window) const {
    switch (unit) {
        case Unit::Pixels:
            return static_cast<int>(value);
        case Unit::WindowWidth:
            return static_cast<int>(window.width() * value / 100.0);
        case Unit::WindowHeight:
            return static_cast<int>(window.height() * value / 100.0);
    }
    return 0;
}

// Takes ownership of `view` in every case. Without a stack the view is deleted, onClose does not
// run and the result is null, so a caller must not touch the view again before checking the
// result.
QWidget* showPopup(QWidget* view, Popup popup) {
    WindowStack* stack = WindowStack::current();
    if (!stack) {
        delete view;
        return nullptr;
    }
    const QSize window = mainWindowSize();
    std::optional<QSize> fixed;
    std::optional<int> width;
    // A height counts only together with a width; given alone it is ignored and the content
    // decides both.
    if (popup.width && popup.height) {
        fixed = QSize(popup.width->resolve(window), popup.height->resolve(window));
    } else if (popup.width) {
        width = popup.width->resolve(window);
    }
    auto* box = new PopupBox(view, popup.box, fixed, width);
    FloatingDialog::Options placing{.isDialog = true};
    // Both coordinates are needed; a single one leaves the placing at its default.
    if (popup.left && popup.top) {
        placing.initialLeft = popup.left->resolve(window);
        placing.initialTop = popup.top->resolve(window);
    }
    auto* frame = new FloatingDialog(box, placing);
    PopupOptions options;
    options.name = popup.name;
    options.dismissOnOutsideClick = popup.tapOutsideCloses;
    options.barrierColor = popup.clearBarrier ? QColor(Qt::transparent) : QColor(0, 0, 0, 138);
    options.onClose = std::move(popup.onClose);
    options.controller = popup.controller;
    options.kind = popup.kind;
    options.unasked = popup.unasked;
    // A report window is known by the open-screen name its caller recorded just before.
    if (popup.kind == MainState::WindowKind::Report && AppCore::exists())
        options.openScreen = AppCore::current().state().currentOpenedScreen;
    return stack->open(frame, std::move(options));
}

QWidget* headerViewContent(const QString& title, HeaderOptions options) {
    const QSize window = mainWindowSize();
    // Whole-number arithmetic: a main window 800 high gives a 24-pixel square, and below 534 the
    // minimum of 16 applies.
    const int square = qMax(16, window.height() * 3 / 100);
    auto* bar = new HeaderBar;
    bar->setObjectName(QStringLiteral("headerViewContent"));
    bar->setFixedHeight(35);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(0);

    auto* icon = new QLabel(bar);
    icon->setPixmap(assets::pixmap(assets::appMark, square));
    row->addWidget(icon);
    row->addSpacing(10);
    auto* text = new QLabel(title, bar);
    text->setObjectName(QStringLiteral("headerTitle"));
    text->setTextFormat(Qt::PlainText);
    text->setFont(poppinsMedium(16));
    text->setStyleSheet(QStringLiteral("color: black; background: transparent;"));
    row->addWidget(text);
    row->addStretch();

    // This flag governs the PDF and spreadsheet buttons as well as the filter; isFilterIconHide
    // then removes the filter button alone. The first two get an invalid tint and so keep their
    // own colours.
    if (options.isFilterAvailable) {
        auto* pdf = iconButton(assets::pdf, 30, {}, options.pdfClick, bar);
        pdf->setObjectName(QStringLiteral("pdfButton"));
        row->addWidget(pdf);
        row->addSpacing(20);
        auto* excel = iconButton(assets::spreadsheet, 25, {}, options.excelClick, bar);
        excel->setObjectName(QStringLiteral("excelButton"));
        row->addWidget(excel);
        row->addSpacing(20);
        if (!options.isFilterIconHide) {
            auto* filter = iconButton(assets::filter, 30 - 2 * 7, AppColors().deepBlue, options.filterClick, bar);
            filter->setObjectName(QStringLiteral("filterButton"));
            filter->setContentsMargins(7, 7, 7, 7);
            row->addWidget(filter);
        }
        row->addSpacing(30);
    }

    // At a height of 800 the inset is 68000 / 10000 = 6, so the cross is 24 - 2 * 6 = 12 pixels
    // wide inside its 24-pixel button.
    const int inset = window.height() * 85 / 10000;
    auto* close = iconButton(assets::close, qMax(8, square - 2 * inset), AppColors().red, {}, bar);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setFixedSize(square, square);
    // Replaces the transparent style sheet set by iconButton.
    close->setStyleSheet(
        QStringLiteral("QToolButton { border: none; border-radius: 5px; background: "
                       "qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #E8F0FF, stop:1 #A2C4FE); }"));
    // iconButton got an empty action, so this handler alone decides what a click does. The rule is
    // looked up at the click, so one set after the bar was built still applies.
    QObject::connect(close, &QToolButton::clicked, bar, [closeClick = options.closeClick] {
        if (closeClick) {
            closeClick();
            return;
        }
        runCloseRule();
    });
    row->addWidget(close);
    return bar;
}

// `screen` becomes a child of the window's content and shares its fate, including deletion when
// showPopup finds no stack. No closeClick is passed on, so the close button of a report window
// runs the close rule.
QWidget* generalContainerPopup(const QString& title, QWidget* screen, GeneralOptions options) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(headerViewContent(title, {.excelClick = options.excelClick,
                                                .filterClick = options.filterClick,
                                                .pdfClick = options.pdfClick,
                                                .isFilterAvailable = options.isFilterAvailable,
                                                .isFilterIconHide = options.isFilterIconHide}));
    // The stretch gives the screen all the height the 35-pixel title bar leaves: 605 of 640 pixels
    // in a main window 800 high.
    column->addWidget(screen, 1);

    Popup popup;
    popup.name = title;
    popup.width = options.width.value_or(Length::widthPercent(95));
    popup.height = Length::heightPercent(80);
    popup.box = {.rounded = true, .white = true};
    popup.controller = options.controller;
    popup.kind = MainState::WindowKind::Report;
    return showPopup(content, std::move(popup));
}

bool focusFirstInput(QWidget* window) {
    if (!window) return false;
    const auto isInput = [](QWidget* w) {
        if (auto* line = qobject_cast<QLineEdit*>(w)) return !line->isReadOnly();
        return qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QTextEdit*>(w) ||
               qobject_cast<QPlainTextEdit*>(w) || qobject_cast<DropDownButton*>(w) ||
               qobject_cast<CheckListDropDown*>(w);
    };
    // The focus chain is a ring through the whole top-level window, so widgets outside `window`
    // are skipped and the walk ends on coming back to it.
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        if (!window->isAncestorOf(w) || !(w->focusPolicy() & Qt::TabFocus)) continue;
        // isVisibleTo asks whether the widget would show once `window` does, so this also works
        // before the window is on screen.
        if (!w->isEnabled() || !w->isVisibleTo(window) || !isInput(w)) continue;
        w->setFocus(Qt::TabFocusReason);
        return true;
    }
    return false;
}

void focusFirstInputWhileOpen(QWidget* window) {
    WindowStack* stack = WindowStack::current();
    if (!stack || !window) return;
    // Must be read before the focus moves; the QPointer turns null if that widget is deleted while
    // the window is open.
    const QPointer<QWidget> before = QApplication::focusWidget();
    if (!focusFirstInput(window)) return;
    // Shared with the handler so that it can disconnect itself, as the connection is known only
    // after connect returns.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection =
        QObject::connect(stack, &WindowStack::popupClosed, stack, [window, before, connection](QWidget* gone) {
            // Only the address is compared, so `window` must be the very widget popupClosed
            // reports, or the focus is not given back.
            if (gone != window) return;
            QObject::disconnect(*connection);
            if (before && before->isVisible()) before->setFocus(Qt::OtherFocusReason);
        });
}

// Replaces the earlier rule; an empty function brings back the default.
void setCloseRule(std::function<void()> rule) { closeRule = std::move(rule); }

void runCloseRule() {
    if (closeRule) {
        closeRule();
        return;
    }
    if (WindowStack* stack = WindowStack::current()) stack->closeTop();
}

}  // namespace popUpFunctions
