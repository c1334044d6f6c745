#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <optional>
#include <vector>

#include "model/Num.h"
#include "ui/shell/DashboardController.h"
#include "ui/widgets/BaseView.h"

// The dashboard, a content view of the main window: four cards ("Top Users", "Top Symbols",
// "Top Masters", "Top Week Wise Masters"), each with a "PROFIT" and a "LOSS" list. Its close button
// brings the market watch back.
class DashboardScreen : public BaseView<DashboardController> {
    Q_OBJECT
public:
    static inline const QString title = QStringLiteral("Dashboard");
    static inline const QString emptyText = QStringLiteral("Data not found");

    // One row as shown: a name and an amount.
    struct Row {
        QString name;
        std::optional<Num> amount;
    };

    explicit DashboardScreen(QWidget* parent = nullptr);

    // Two decimals, no grouping (a negative amount that rounds to zero reads "-0.00"); empty when
    // there is no amount or it is not finite.
    static QString amountText(const std::optional<Num>& amount);
    // Red below zero, blue otherwise; the colour follows the amount, not its rounded text.
    static QColor amountColor(const std::optional<Num>& amount);

    // The eight lists of `data` (none: every list empty) in card order, PROFIT before LOSS.
    static std::vector<std::vector<Row>> listsOf(const std::optional<DashboardController::DashboardData>& data);

    static inline const QString cardTitles[4] = {QStringLiteral("Top Users"), QStringLiteral("Top Symbols"),
                                                 QStringLiteral("Top Masters"),
                                                 QStringLiteral("Top Week Wise Masters")};

protected:
    void vBuilder() override;

private:
    // Everything under the title bar: the loading view or the four cards.
    QWidget* mainContent(DashboardController* c);
    QWidget* card(const QString& cardTitle, const std::vector<Row>& profit, const std::vector<Row>& loss);
    QWidget* dashboardInternalHeader(const QString& cardTitle);
    QWidget* list(const QString& cardTitle, const QString& kind, const std::vector<Row>& rows);
    QWidget* listTitleContent(const QString& kind);
    QWidget* titleBox(const QString& text);
    QWidget* valueContentForSymbol(const Row& row, int index);
    QWidget* valueBox(const QString& text, const QColor& color, const QString& name);
    QSize mainWindowSize() const;

    QPointer<QWidget> body_;
};
