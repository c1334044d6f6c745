#pragma once

#include <QColor>
#include <QPointer>
#include <QString>

#include "ui/marketwatch/MarketWatchController.h"
#include "ui/widgets/BaseView.h"

class QLabel;
class QVBoxLayout;
class QWidget;

// The market picture: one symbol's quote in full, over the watch's controller. The picker row is made
// once; its option drop-downs, on a line of their own under it, come and go with the exchange's kind.
// The body follows every change of the shown quote.
class ScriptDetailPopUpScreen : public BaseView<MarketWatchController> {
public:
    explicit ScriptDetailPopUpScreen(QWidget* parent = nullptr);

    // The title bar: logo, title, direction image, close button.
    QWidget* headerViewContentForScriptDetail();
    // One line of the price box: label, ":", value (in `valueColour`, else the primary blue).
    static QWidget* sheetList(const QString& label, const QString& value, int labelWidth = 80,
                              const QColor& valueColour = QColor());
    // One depth line.
    static QWidget* bottomSheetList(const QString& price, const QString& orders, const QString& quantity,
                                    const QColor& colour);

protected:
    void vBuilder() override;

private:
    void buildPickers(MarketWatchController& watch);
    void buildBody(MarketWatchController& watch);

    QVBoxLayout* column_ = nullptr;
    QPointer<QWidget> header_;
    QPointer<QWidget> pickers_;
    QPointer<QWidget> optionPickers_;
    QPointer<QWidget> body_;
    QPointer<QLabel> title_;
    QPointer<QLabel> direction_;
    bool pickersForOptions_ = false;
    bool listening_ = false;
};
