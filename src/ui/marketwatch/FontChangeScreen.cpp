/*
 * Shows the controller's three tables as lists and passes clicks back to it as row numbers. The
 * constructor lays out the header, the lists and the buttons, then runs the first build;
 * vBuilder() refills the lists from the controller. The view keeps no choice of its own, so the
 * highlighted rows come from the controller's indexes. Apply hands over to the controller and
 * closes the window, while Cancel and the header's close icon just close it.
 */
#include "ui/marketwatch/FontChangeScreen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/AppColors.h"
#include "core/TextStyles.h"
#include "ui/widgets/Fonts.h"
#include "ui/widgets/PopUpFunctions.h"
#include "ui/widgets/WindowStack.h"

namespace {

// The list has no parent yet; it gets one when fontChangeColumn() adds it to a layout that already
// belongs to a widget.
QListWidget* fontChangeList(int width) {
    auto* list = new QListWidget;
    list->setFixedSize(width, 270);
    // The chosen row is painted from the controller, not from the list's own selection.
    list->setSelectionMode(QAbstractItemView::NoSelection);
    // Clicks still arrive, but the list never takes the keyboard focus.
    list->setFocusPolicy(Qt::NoFocus);
    list->setStyleSheet(QStringLiteral("QListWidget { background: white; border: 1px solid #9B9BAD; }"));
    return list;
}

QWidget* fontChangeColumn(const QString& header, QListWidget* list) {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* title = new QLabel(header);
    title->setFont(poppinsSemiBold(16));
    column->addWidget(title);
    column->addWidget(list);
    return box;
}

// Rebuilds a list from scratch, with row i showing texts[i] in faces[i]. `faces` needs at least as
// many entries as `texts`, since it is indexed without a check. A `chosen` outside the rows
// highlights none.
void fontChangeFill(QListWidget* list, const QStringList& texts, const std::vector<QFont>& faces, int chosen,
                    int rowHeight) {
    // Deletes the old items, so no QListWidgetItem pointer may be kept from one fill to the next.
    list->clear();
    const AppColors colors;
    for (int i = 0; i < texts.size(); ++i) {
        // Passing the list to the constructor appends the item and makes the list its owner.
        auto* item = new QListWidgetItem(texts.at(i), list);
        item->setSizeHint(QSize(0, rowHeight));
        item->setFont(faces[static_cast<std::size_t>(i)]);
        const bool isChosen = i == chosen;
        item->setBackground(isChosen ? colors.primaryBlue : QColor(Qt::white));
        item->setForeground(isChosen ? QColor(Qt::white) : colors.mainText);
    }
}

QPushButton* fontChangeButton(const QString& text, bool filled) {
    auto* button = new QPushButton(text);
    button->setFixedSize(120, 40);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(poppinsMedium(14));
    button->setStyleSheet(filled ? QStringLiteral("QPushButton { background: #2173FD; color: white; border: none; "
                                                  "border-radius: 5px; }")
                                 : QStringLiteral("QPushButton { background: white; color: #2173FD; "
                                                  "border: 1px solid #2173FD; border-radius: 5px; }"));
    return button;
}

}  // namespace

// build() comes last because vBuilder() fills the lists that mainContent() creates.
FontChangeScreen::FontChangeScreen(QWidget* parent) : BaseView(parent) {
    setObjectName(QStringLiteral("FontChangeScreen"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(
        popUpFunctions::headerViewContent(QStringLiteral("Font"), {.closeClick = [this] { closeWindow(); }}));
    column->addWidget(mainContent());
    column->addStretch();
    build();
}

// Creates the lists and buttons once and connects them; their rows come later, from vBuilder().
// The object names let the widgets be found from outside.
QWidget* FontChangeScreen::mainContent() {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(12);
    auto* lists = new QHBoxLayout;
    lists->setSpacing(10);
    families_ = fontChangeList(200);
    styles_ = fontChangeList(150);
    sizes_ = fontChangeList(100);
    families_->setObjectName(QStringLiteral("fontFamilyList"));
    styles_->setObjectName(QStringLiteral("fontStyleList"));
    sizes_->setObjectName(QStringLiteral("fontSizeList"));
    lists->addStretch();
    lists->addWidget(fontChangeColumn(QStringLiteral("Font Family"), families_));
    lists->addWidget(fontChangeColumn(QStringLiteral("Font Style"), styles_));
    lists->addWidget(fontChangeColumn(QStringLiteral("Font Size"), sizes_));
    lists->addStretch();
    column->addLayout(lists);

    // A row number serves as the controller's index, because vBuilder() adds the rows in the order
    // of the controller's tables. Sorting or filtering a list would break that for all three
    // handlers.
    connect(families_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (FontChangeController* c = controller()) c->selectFamily(families_->row(item));
    });
    connect(styles_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (FontChangeController* c = controller()) c->selectStyle(styles_->row(item));
    });
    connect(sizes_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (FontChangeController* c = controller()) c->selectSize(sizes_->row(item));
    });

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(20);
    auto* apply = fontChangeButton(QStringLiteral("Apply"), true);
    auto* cancel = fontChangeButton(QStringLiteral("Cancel"), false);
    apply->setObjectName(QStringLiteral("fontApply"));
    cancel->setObjectName(QStringLiteral("fontCancel"));
    buttons->addStretch();
    buttons->addWidget(apply);
    buttons->addWidget(cancel);
    buttons->addStretch();
    column->addLayout(buttons);
    connect(apply, &QPushButton::clicked, this, [this] {
        // Applied before closing, while the view can still reach its controller; with no
        // controller the window just closes.
        if (FontChangeController* c = controller()) c->apply();
        closeWindow();
    });
    // Puts nothing back: the indexes changed by earlier clicks stay in the controller, but the
    // watch and the store do not get them.
    connect(cancel, &QPushButton::clicked, this, [this] { closeWindow(); });
    return content;
}

// Refills all three lists, since a new family changes the styles as well as the highlighted rows.
// It does nothing until mainContent() has created the lists.
void FontChangeScreen::vBuilder() {
    FontChangeController* c = controller();
    if (!c || !families_) return;
    QStringList names;
    std::vector<QFont> familyFaces;
    for (const FontChangeController::FontFamily& f : c->arrFontFamily) {
        names << f.name;
        // The Arial family has no face of that name: its row falls back to the default face.
        familyFaces.push_back(fonts::face(f.name + QStringLiteral("-Bold"), 14));
    }
    fontChangeFill(families_, names, familyFaces, c->selectedFamilyIndex, rowHeight);

    // Indexed without a check, relying on selectFamily() to refuse an index outside the table.
    const FontChangeController::FontFamily& family = c->arrFontFamily[static_cast<std::size_t>(c->selectedFamilyIndex)];
    std::vector<QFont> styleFaces;
    // Each style is drawn in its own face: for Lato, style 2 is looked up as "Lato-Regular".
    for (int i = 0; i < family.family.size(); ++i)
        styleFaces.push_back(fonts::face(c->faceName(c->selectedFamilyIndex, i), 14));
    fontChangeFill(styles_, family.family, styleFaces, c->selectedStyleIndex, rowHeight);

    QStringList sizes;
    for (int size : c->arrFontSize) sizes << QString::number(size);
    // The sizes are all drawn in one face at 14, so a row does not preview its size.
    fontChangeFill(sizes_, sizes, std::vector<QFont>(c->arrFontSize.size(), poppinsMedium(14)), c->selectedSizeIndex,
                   rowHeight);
}

// With no current window stack there is nothing to close the window through, and the call does
// nothing.
void FontChangeScreen::closeWindow() {
    if (WindowStack* stack = WindowStack::current()) stack->close(this);
}
