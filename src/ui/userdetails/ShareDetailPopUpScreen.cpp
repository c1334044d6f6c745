/*
 * Shows the viewed user's sharing percentages in two bordered boxes, each with an Admin and a
 * Master field. vBuilder() is the driver: it decides whether the tab is visible, has mainContent()
 * build the widgets the first time they are needed, and then copies the controller's texts into
 * them. resize() derives margins, header heights and field sizes from shares of the window and
 * works only on widgets that already exist. The three share the widget arrays, whose index order
 * ties a field to its text.
 */
#include "ui/userdetails/ShareDetailPopUpScreen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/TextStyles.h"
#include "ui/userdetails/UserDetailsPopUpController.h"
#include "ui/widgets/CustomTextField.h"
#include "ui/widgets/WindowShare.h"

ShareDetailPopUpScreen::ShareDetailPopUpScreen(QWidget* parent) : BaseView<ShareDetailPopUpController>(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The follower holds resize() as its callback from construction on, before any content exists.
    // The null check at the top of resize() makes such early calls harmless.
    new windowShare::Follower(this, [this] { resize(); });
}

QWidget* ShareDetailPopUpScreen::mainContent() {
    auto* area = new QWidget(this);
    area->setObjectName(QStringLiteral("shareDetailContent"));
    area->setAutoFillBackground(true);
    QPalette palette = area->palette();
    palette.setColor(QPalette::Window, Qt::white);
    area->setPalette(palette);
    auto* column = new QVBoxLayout(area);
    const QStringList titles{QStringLiteral("P & L Sharing"), QStringLiteral("Brk Sharing")};
    // One pass per box: box 0 is profit and loss, box 1 is brokerage. The same index picks the
    // title, the header and the master label.
    for (int box = 0; box < 2; ++box) {
        auto* frame = new QFrame(area);
        frame->setObjectName(QStringLiteral("shareBox"));
        // The style is bound to the object name because a bare border rule would cascade to the
        // labels and fields inside the frame.
        frame->setStyleSheet(QStringLiteral("#shareBox { border: 1px solid #9E9E9E; background: white; }"));
        boxes_[box] = frame;
        auto* inside = new QVBoxLayout(frame);
        // One pixel on each side keeps the header and fields from painting over the frame's own
        // border.
        inside->setContentsMargins(1, 1, 1, 1);
        inside->setSpacing(0);
        auto* header = new QFrame(frame);
        header->setObjectName(QStringLiteral("shareHeader"));
        // The header drops the full border and keeps just the bottom edge, which serves as the
        // divider between title and fields.
        header->setStyleSheet(QStringLiteral("#shareHeader { border: none; border-bottom: 1px solid #9E9E9E; }"));
        headers_[box] = header;
        auto* headerRow = new QHBoxLayout(header);
        headerRow->setContentsMargins(10, 0, 0, 0);
        auto* title = new QLabel(titles[box], header);
        title->setFont(poppinsMedium(14));
        headerRow->addWidget(title);
        inside->addWidget(header);

        auto* fields = new QHBoxLayout;
        fields->setContentsMargins(15, 15, 15, 15);
        fields->setSpacing(0);
        for (int side = 0; side < 2; ++side) {
            auto* labelled = new QVBoxLayout;
            labelled->setSpacing(0);
            auto* label = new QLabel(frame);
            label->setTextFormat(Qt::PlainText);
            label->setFont(poppinsRegular(13));
            label->setContentsMargins(10, 0, 0, 0);
            // The Admin caption is fixed and can be set here. The Master caption contains the
            // user's name, so its label is kept for vBuilder() to fill.
            if (side == 0) {
                label->setText(QStringLiteral("Admin"));
            } else {
                masterLabels_[box] = label;
            }
            CustomTextField::Options options;
            options.regex = QStringLiteral("[0-9]");
            options.roundCorner = 0;
            options.borderColor = QColor(0xFF9E9E9E);
            options.isShowPrefix = false;
            options.isShowSufix = false;
            // Disabled: neither focused nor edited; the text is the tab's own copy of the controller's.
            auto* field = new CustomTextField(nullptr, false, false, CustomTextField::KeyboardType::number,
                                              CustomTextField::InputAction::none, 6,
                                              side == 0 ? QStringLiteral("Admin") : QStringLiteral("Master"),
                                              options, frame);
            field->setFocusPolicy(Qt::NoFocus);
            // Fields are stored box by box, Admin before Master: box 1, side 0 gives 1 * 2 + 0 =
            // 2, the brokerage Admin field. vBuilder() relies on this order when it assigns the
            // texts.
            fields_[box * 2 + side] = field;
            labelled->addWidget(label);
            auto* padded = new QHBoxLayout;
            padded->setContentsMargins(10, 5, 10, 5);
            padded->addWidget(field);
            labelled->addLayout(padded);
            fields->addLayout(labelled);
        }
        fields->addStretch(1);
        inside->addLayout(fields);
        inside->addStretch(1);
        // Equal stretch factors let both boxes share the spare height evenly.
        column->addWidget(frame, 1);
    }
    return area;
}

void ShareDetailPopUpScreen::resize() {
    // content_ guards the header and field arrays too: they hold null pointers until mainContent()
    // has filled them.
    if (!content_) return;
    const int margin = qRound(windowShare::widthPercent(this, 1, 10));
    content_->layout()->setContentsMargins(margin, margin, margin, margin);
    content_->layout()->setSpacing(margin);
    // The minimum keeps the title readable in a small window: a share of 18 pixels gives 24, one
    // of 30 stays 30.
    const int headerHeight = qMax(24, qRound(windowShare::heightPercent(this, 3, 24)));
    for (QWidget* header : headers_) header->setFixedHeight(headerHeight);
    // Width and height have separate minimums, 120 and 30 pixels, so a share of 100 by 36 gives a
    // field of 120 by 36.
    const QSize fieldSize(qMax(120, qRound(windowShare::widthPercent(this, 13, 160))),
                          qMax(30, qRound(windowShare::heightPercent(this, 4.3, 32))));
    for (CustomTextField* field : fields_) field->setFixedSize(fieldSize);
}

void ShareDetailPopUpScreen::vBuilder() {
    ShareDetailPopUpController* c = controller();
    const auto* window = AppCore::current().registry().find<UserDetailsPopUpController>();
    // Shown only while its label is the window's selected one, and only once the profile came.
    const bool shown = c && c->profile && window && window->selectedMenuName == ShareDetailPopUpController::tabLabel;
    // Hiding instead of deleting keeps the widgets, so returning to the tab only refreshes their
    // texts.
    if (!shown) {
        if (content_) content_->hide();
        return;
    }
    if (!content_) {
        content_ = mainContent();
        layout()->addWidget(content_);
        // Calls of resize() made before this point returned early, so the new widgets have to be
        // sized once here.
        resize();
    }
    // The texts are written again on each shown pass, since another profile may have arrived after
    // the widgets were built. A profile without a user name gives "Master ()".
    const QString master = QStringLiteral("Master (") + c->profile->userName.value_or(QString()) + QLatin1Char(')');
    masterLabels_[0]->setText(master);
    masterLabels_[1]->setText(master);
    fields_[0]->setText(c->plAdminText());
    fields_[1]->setText(c->plMasterText());
    fields_[2]->setText(c->brkAdminText());
    fields_[3]->setText(c->brkMasterText());
    content_->show();
}
