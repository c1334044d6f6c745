/*
 * Lays out the About window and opens it as a popup. showAboutUsPopup registers the controller,
 * builds the view and hands it to the popup layer. The first vBuilder call creates the header, the
 * operating system section and the component table; versionView and componentView store the two
 * labels whose texts come from the controller. Later calls only refill those labels, which is how
 * the device details appear once they have been read.
 */
#include "ui/shell/AboutUsPopUpScreen.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "core/AppColors.h"
#include "core/TextStyles.h"
#include "ui/widgets/Assets.h"
#include "ui/widgets/PopUpFunctions.h"
#include "ui/widgets/WindowStack.h"

namespace {

constexpr int logoWidth = 300;
constexpr int logoHeight = 100;

// Falls back to 1280 when there is no window stack or it has no host, so the column widths can
// still be worked out.
int mainWindowWidth() {
    WindowStack* stack = WindowStack::current();
    return stack && stack->host() ? stack->host()->width() : 1280;
}

// Plain text format makes a value with markup characters show literally. The object name is set
// only when one is given.
QLabel* text(const QString& value, const QFont& font, QWidget* parent, const QString& name = {}) {
    auto* label = new QLabel(value, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    if (!name.isEmpty()) label->setObjectName(name);
    return label;
}

// The build carries no picture files: the mark and the name are drawn.
QPixmap logo() {
    QPixmap pm(logoWidth, logoHeight);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const int mark = 80;
    // An 80 pixel mark in the 100 pixel height leaves 10 pixels above and below.
    p.drawPixmap(10, (logoHeight - mark) / 2, assets::pixmap(assets::appMark, mark));
    // The size passed here does not matter, as setPixelSize replaces it. A size in pixels keeps
    // the name in proportion to the pixmap, whatever the screen's DPI.
    QFont font = poppinsExtraBold(1);
    font.setPixelSize(48);
    p.setFont(font);
    p.setPen(AppColors().primaryBlue);
    // The text area starts at 10 + 80 + 15 = 105 and is 300 - 80 - 25 = 195 wide, so it ends
    // exactly at the right edge of the pixmap.
    p.drawText(QRect(10 + mark + 15, 0, logoWidth - mark - 25, logoHeight), Qt::AlignLeft | Qt::AlignVCenter,
               AboutUsPopUpScreen::componentName);
    return pm;
}

// A one-line text that ends in an ellipsis, with the whole text as its tip, when the window is too
// narrow for it.
class ElidedLine : public QLabel {
public:
    using QLabel::QLabel;

    // A minimum width of 0 lets the layout make the line narrower than its text; the height is
    // still the label's own.
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    // Paints in place of QLabel, shortening the text to the current width at each paint. The
    // stored text stays whole, so a wider line shows more of it again.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, fontMetrics().elidedText(text(), Qt::ElideRight, width()));
    }
};

QFrame* rule(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setFixedSize(1, 14);
    line->setStyleSheet(QStringLiteral("color: %1; background: %1;").arg(AppColors().borderGrey.name()));
    return line;
}

}  // namespace

AboutUsPopUpScreen::AboutUsPopUpScreen(QWidget* parent) : BaseView(parent) {
    setObjectName(QStringLiteral("AboutUsPopUpScreen"));
}

// Version 1.4.2 with build 37 reads "1.4.2 (37)".
QString AboutUsPopUpScreen::versionText(const PackageInfo& info) {
    return info.version + QStringLiteral(" (") + info.buildNumber + QStringLiteral(")");
}

void AboutUsPopUpScreen::vBuilder() {
    AboutUsPopUpController* c = controller();
    // Later builds only bring the texts up to date.
    if (!layout()) {
        // Installing this layout is also what makes the test above false from now on, so the
        // widgets are created once.
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        column->addWidget(popUpFunctions::headerViewContent(title));
        // This call and the next one set osDetails_ and version_, which the lines after the block
        // use without a check.
        column->addWidget(versionView());
        column->addWidget(componentView());
        column->addStretch();
    }
    osDetails_->setText(c->osDetails);
    // The tip carries the full text, since the line itself may be cut short.
    osDetails_->setToolTip(c->osDetails);
    version_->setText(versionText(c->appInfo));
}

QWidget* AboutUsPopUpScreen::versionView() {
    auto* view = new QWidget(this);
    auto* row = new QHBoxLayout(view);
    row->setContentsMargins(20, 0, 20, 0);
    auto* left = new QVBoxLayout;
    left->setSpacing(0);
    left->addWidget(text(QStringLiteral("Operating System"), poppinsExtraBold(30), view, QStringLiteral("osHeading")));
    osDetails_ = new ElidedLine(view);
    osDetails_->setObjectName(QStringLiteral("osDetails"));
    osDetails_->setTextFormat(Qt::PlainText);
    osDetails_->setFont(poppinsSemiBold(22));
    // With the Ignored policy the text's length has no say in the width: the line takes what the
    // row gives it, and paintEvent shortens to that.
    osDetails_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    left->addWidget(osDetails_);
    // The stretch gives the left side the width that the logo, fixed in size, does not need.
    row->addLayout(left, 1);
    row->addSpacing(10);
    auto* image = new QLabel(view);
    image->setObjectName(QStringLiteral("aboutLogo"));
    image->setFixedSize(logoWidth, logoHeight);
    image->setPixmap(logo());
    row->addWidget(image);
    return view;
}

QWidget* AboutUsPopUpScreen::componentView() {
    auto* view = new QWidget(this);
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(20, 0, 20, 0);
    column->setSpacing(0);
    column->addWidget(
        text(QStringLiteral("Components"), poppinsExtraBold(30), view, QStringLiteral("componentsHeading")));

    auto* box = new QFrame(view);
    box->setObjectName(QStringLiteral("componentBox"));
    box->setFixedHeight(55);
    // The border applies to the box alone through its id, while the QLabel rule colours the cells
    // inside it.
    box->setStyleSheet(QStringLiteral("#componentBox { background: white; border: 1px solid %1; }"
                                      " QLabel { color: black; background: transparent; }")
                           .arg(AppColors().borderGrey.name()));
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(10, 4, 10, 4);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(2);
    const int window = mainWindowWidth();
    // For a window 1280 wide the shares are 320, 128 and 128. They are taken once, when the view
    // is built, and do not follow a later resize.
    const int widths[] = {window * 25 / 100, window * 10 / 100, window * 10 / 100};
    const QFont font = poppinsSemiBold(14);
    // The version cell starts empty; vBuilder fills it through version_.
    const QString rows[2][3] = {{QStringLiteral("Component"), QStringLiteral("Version"), rightsHeading},
                                {componentName, QString(), rightsNotice}};
    for (int r = 0; r < 2; ++r) {
        for (int col = 0; col < 3; ++col) {
            QLabel* cell = text(rows[r][col], font, box, QStringLiteral("componentCell_%1_%2").arg(r).arg(col));
            // At least the column's share; a longer version or notice widens its column, never cut.
            cell->setMinimumWidth(widths[col]);
            if (r == 1 && col == 1) version_ = cell;
            // Cells take the even grid columns 0, 2 and 4, which leaves 1 and 3 for the rules
            // between them.
            grid->addWidget(cell, r, col * 2);
            if (col < 2) grid->addWidget(rule(box), r, col * 2 + 1);
        }
    }
    // An empty column past the cells takes up the spare width, so the table stays at the left and
    // its columns are not spread out.
    grid->setColumnStretch(6, 1);
    column->addWidget(box);

    // This line stands outside the box, so the box's black label colour does not reach it and it
    // sets its own.
    QLabel* line = text(rightsLine, poppinsSemiBold(14), view, QStringLiteral("rightsLine"));
    line->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors().primaryBlue.name()));
    column->addWidget(line);
    return view;
}

namespace popUpFunctions {

// The controller is registered before the view is built, because vBuilder reads from it.
void showAboutUsPopup() {
    registerController<AboutUsPopUpController>();
    auto* view = new AboutUsPopUpScreen;
    view->build();
    Popup popup;
    popup.name = AboutUsPopUpScreen::title;
    popup.width = Length::px(950);
    popup.height = Length::px(300);
    popup.box = {.rounded = true, .white = true};
    popup.tapOutsideCloses = true;
    // Names the controller's type so that the popup entry is tied to the controller registered
    // above.
    popup.controller = typeid(AboutUsPopUpController);
    // If the popup was not shown, the controller registered above is removed here, so that it does
    // not stay in the registry without a window.
    if (!showPopup(view, std::move(popup))) AppCore::current().registry().remove<AboutUsPopUpController>();
}

}  // namespace popUpFunctions
