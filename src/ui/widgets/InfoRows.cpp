/*
 * Builds one fixed-height strip with two labels per record field and keeps pointers to all three,
 * so the accessors read the texts back from the labels themselves. Each setRows call deletes the
 * old strips and builds new ones, so a pointer taken from rowWidget is dead after the next call.
 */
#include "ui/widgets/InfoRows.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/TextStyles.h"

InfoRows::InfoRows(QWidget* parent) : InfoRows(Style{}, parent) {}

InfoRows::InfoRows(Style style, QWidget* parent) : QWidget(parent), style_(style), layout_(new QVBoxLayout(this)) {
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    // Keeps the rows together at the top when the widget is taller than they are.
    layout_->setAlignment(Qt::AlignTop);
}

void InfoRows::setRows(const std::vector<Row>& rows) {
    for (const Built& b : rows_) {
        layout_->removeWidget(b.row);
        // The two labels are children of the row and are deleted with it.
        delete b.row;
    }
    rows_.clear();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        auto* row = new QWidget(this);
        row->setObjectName(QStringLiteral("infoRow"));
        row->setAttribute(Qt::WA_StyledBackground);
        row->setFixedHeight(style_.rowHeight);
        const QColor shade = i % 2 == 0 ? style_.evenShade : style_.oddShade;
        // The name selector keeps the shade off the labels inside, and HexArgb carries over the
        // alpha of a translucent shade.
        row->setStyleSheet(QStringLiteral("#infoRow { background: %1; }").arg(shade.name(QColor::HexArgb)));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(12, 0, 12, 0);
        auto* label = new QLabel(rows[i].label, row);
        label->setTextFormat(Qt::PlainText);
        label->setFont(poppinsRegular(style_.pixelSize));
        label->setStyleSheet(QStringLiteral("color: grey; background: transparent;"));
        auto* value = new QLabel(rows[i].value, row);
        value->setTextFormat(Qt::PlainText);
        value->setFont(poppinsMedium(style_.pixelSize));
        value->setStyleSheet(QStringLiteral("color: black; background: transparent;"));
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        line->addWidget(label);
        line->addStretch();
        line->addWidget(value);
        layout_->addWidget(row);
        rows_.push_back({row, label, value});
    }
}

// The test for a negative row must precede the cast, which would turn -1 into a huge index;
// outside the list the result is an empty string.
QString InfoRows::label(int row) const {
    return row >= 0 && row < rowCount() ? rows_[static_cast<std::size_t>(row)].label->text() : QString();
}

QString InfoRows::value(int row) const {
    return row >= 0 && row < rowCount() ? rows_[static_cast<std::size_t>(row)].value->text() : QString();
}

QWidget* InfoRows::rowWidget(int row) const {
    return row >= 0 && row < rowCount() ? rows_[static_cast<std::size_t>(row)].row : nullptr;
}
