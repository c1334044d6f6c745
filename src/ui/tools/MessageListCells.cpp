/*
 * Builds the column sets for the announcement and notification grids. Both sets go through one
 * column builder, and the index and date columns are templates shared by the two row types. A
 * column carries the text to paint and, where text order would be wrong, a separate value to sort
 * by.
 */
#include "ui/tools/MessageListCells.h"

#include <QVariant>
#include <functional>

#include "model/DateFormats.h"
#include "ui/grid/GridCell.h"

namespace messageListCells {

namespace {

// Without a `sortValue` an empty function is handed on, as for MESSAGE and U. NAME. The cell
// lambda holds its own copies of `text` and `align`, so it can run after this call has returned.
template <class Row>
GridColumnDef<Row> mlcColumn(const QString& title, std::function<QString(const Row&)> text, Qt::Alignment align,
                             std::function<QVariant(const Row&)> sortValue = {}) {
    return {title,
            [text, align](const Row& row) {
                return commonWidgets::gridBodyItemContainer(text(row), std::nullopt, QColor(Qt::black),
                                                            align | Qt::AlignVCenter);
            },
            std::move(sortValue)};
}

template <class Row>
GridColumnDef<Row> mlcIndex() {
    // Sorts on the number, since as text "10" would come before "9".
    return mlcColumn<Row>(
        QStringLiteral("INDEX"), [](const Row& r) { return QString::number(r.index); }, Qt::AlignRight,
        [](const Row& r) { return QVariant(static_cast<qlonglong>(r.index)); });
}

template <class Row>
GridColumnDef<Row> mlcReceivedOn() {
    return mlcColumn<Row>(
        QStringLiteral("RECEIVED ON"), [](const Row& r) { return receivedOn(r.data.createdAt); }, Qt::AlignLeft,
        [](const Row& r) {
            // Sorts on the moment, as the painted text begins with the day: "02/01/2025" would
            // come before "31/12/2024". A record without a date counts as 0.
            return QVariant(static_cast<qlonglong>(r.data.createdAt ? r.data.createdAt->epochMicros() : 0));
        });
}

}  // namespace

QString receivedOn(const std::optional<DateTime>& at) { return at ? utilities::shortFullDateTime(*at) : QString(); }

GridColumnSet<AnnouncementRow> announcementColumns() {
    return {mlcIndex<AnnouncementRow>(),
            mlcColumn<AnnouncementRow>(
                QStringLiteral("MESSAGE"), [](const AnnouncementRow& r) { return r.data.announcement; },
                Qt::AlignLeft),
            mlcReceivedOn<AnnouncementRow>()};
}

GridColumnSet<NotificationRow> notificationColumns() {
    return {mlcIndex<NotificationRow>(),
            mlcColumn<NotificationRow>(
                QStringLiteral("U. NAME"),
                [](const NotificationRow& r) { return r.data.senderName.value_or(QString()); }, Qt::AlignLeft),
            mlcColumn<NotificationRow>(
                QStringLiteral("MESSAGE"), [](const NotificationRow& r) { return r.data.message.value_or(QString()); },
                Qt::AlignLeft),
            mlcReceivedOn<NotificationRow>()};
}

}  // namespace messageListCells
