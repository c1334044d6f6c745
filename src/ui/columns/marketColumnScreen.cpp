#include "ui/columns/marketColumnScreen.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <functional>
#include <utility>

#include "core/AppColors.h"
#include "core/TextStyles.h"
#include "ui/widgets/Assets.h"
#include "ui/widgets/PopUpFunctions.h"
#include "ui/widgets/WindowStack.h"

namespace {

// The 30 x 30 menu icon a row is dragged by. The drag is the handle's own press, move and release,
// so it never runs an event loop of its own.
class ColumnDragHandle : public QWidget {
public:
    ColumnDragHandle(marketColumnScreen* screen, int index) : screen_(screen), index_(index) {
        setObjectName(QStringLiteral("columnDragHandle"));
        setFixedSize(30, 30);
        setCursor(Qt::OpenHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(AppColors().borderGrey, 2, Qt::SolidLine, Qt::RoundCap));
        for (int y : {10, 15, 20}) p.drawLine(QPointF(7, y), QPointF(23, y));
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) dragging_ = true;
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (!dragging_ || event->button() != Qt::LeftButton) return;
        dragging_ = false;
        QPointer<marketColumnScreen> screen = screen_;
        if (!screen) return;
        const QPoint inList = screen->rowsBox()->mapFromGlobal(event->globalPosition().toPoint());
        const int droppedAt = screen->dropIndexAt(inList.y());
        // The move refills the list: nothing of this handle is touched after.
        if (MarketColumnController* c = screen->controller()) c->moveColumn(index_, droppedAt);
    }

private:
    QPointer<marketColumnScreen> screen_;
    int index_;
    bool dragging_ = false;
};

// A row: a tap anywhere but the handle flips the column.
class ColumnRow : public QWidget {
public:
    explicit ColumnRow(std::function<void()> tap) : tap_(std::move(tap)) {}

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) tap_();
    }

private:
    std::function<void()> tap_;
};

}  // namespace

marketColumnScreen::marketColumnScreen(QWidget* parent) : BaseView(parent) {
    setObjectName(QStringLiteral("marketColumnScreen"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(
        popUpFunctions::headerViewContent(QStringLiteral("Market"), {.closeClick = [this] { closeWindow(); }}));

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    rows_ = new QWidget;
    rows_->setObjectName(QStringLiteral("columnRows"));
    rowsLayout_ = new QVBoxLayout(rows_);
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(0);
    rowsLayout_->setAlignment(Qt::AlignTop);
    scroll->setWidget(rows_);
    column->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(10, 8, 10, 10);
    buttons->setSpacing(16);
    auto* save = new QPushButton(QStringLiteral("Save"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    save->setObjectName(QStringLiteral("columnSave"));
    cancel->setObjectName(QStringLiteral("columnCancel"));
    for (QPushButton* b : {save, cancel}) {
        b->setFixedSize(90, 32);
        b->setFont(poppinsMedium(13));
        b->setCursor(Qt::PointingHandCursor);
    }
    save->setStyleSheet(
        QStringLiteral("QPushButton { background: #2173FD; color: white; border: none; border-radius: 5px; }"));
    cancel->setStyleSheet(QStringLiteral(
        "QPushButton { background: white; color: #2173FD; border: 1px solid #2173FD; border-radius: 5px; }"));
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    buttons->addStretch();
    column->addLayout(buttons);
    connect(save, &QPushButton::clicked, this, [this] {
        if (MarketColumnController* c = controller()) c->save();
        closeWindow();
    });
    connect(cancel, &QPushButton::clicked, this, [this] { closeWindow(); });
    build();
}

int marketColumnScreen::dropIndexAt(int y) const {
    const int count = rowsLayout_->count();
    // The gap nearest the point: above a row's middle drops before it, below after it.
    for (int i = 0; i < count; ++i) {
        const QWidget* row = rowsLayout_->itemAt(i)->widget();
        if (row && y < row->geometry().center().y()) return i;
    }
    return count;
}

QWidget* marketColumnScreen::columnContent(int index) {
    auto* row = new ColumnRow([this, index] {
        if (MarketColumnController* now = controller()) now->toggleColumn(index);
    });
    row->setObjectName(QStringLiteral("columnRow"));
    row->setFixedHeight(rowHeight);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(6, 0, 10, 0);
    line->setSpacing(8);
    line->addWidget(new ColumnDragHandle(this, index));
    auto* title = new QLabel;
    title->setObjectName(QStringLiteral("columnTitle"));
    title->setTextFormat(Qt::PlainText);
    title->setFont(poppinsSemiBold(12));
    line->addWidget(title, 1);
    auto* box = new QCheckBox;
    box->setObjectName(QStringLiteral("columnCheck"));
    // A style sheet box draws no tick; the registry's marks do.
    box->setStyle(assets::markStyle());
    // The box shows the column; a click on it is the row's tap.
    connect(box, &QCheckBox::clicked, row, [this, index] {
        if (MarketColumnController* now = controller()) now->toggleColumn(index);
    });
    line->addWidget(box);
    return row;
}

void marketColumnScreen::showColumn(QWidget* row, int index) {
    MarketColumnController* c = controller();
    const MarketColumnController::ColumnItem* item = c ? c->columnAt(index) : nullptr;
    row->findChild<QLabel*>(QStringLiteral("columnTitle"))->setText(item ? item->toString() : QString());
    row->findChild<QCheckBox*>(QStringLiteral("columnCheck"))->setChecked(item && item->isSelected);
}

void marketColumnScreen::vBuilder() {
    MarketColumnController* c = controller();
    if (!c || !rowsLayout_) return;
    // Rows are kept and refilled, never made anew: a rebuilt list lost its scroll position and the
    // focused box, so a tick near the bottom threw the list about.
    const int count = static_cast<int>(c->arrColumn.size());
    while (rowsLayout_->count() > count) {
        QLayoutItem* old = rowsLayout_->takeAt(rowsLayout_->count() - 1);
        if (QWidget* w = old->widget()) {
            w->hide();
            // Later: the rebuild may come from one of this row's own handlers.
            w->deleteLater();
        }
        delete old;
    }
    for (int i = rowsLayout_->count(); i < count; ++i) rowsLayout_->addWidget(columnContent(i));
    for (int i = 0; i < count; ++i) showColumn(rowsLayout_->itemAt(i)->widget(), i);
}

void marketColumnScreen::closeWindow() {
    if (WindowStack* stack = WindowStack::current()) stack->close(this);
}
