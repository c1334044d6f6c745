#pragma once

#include <QString>

#include "ui/reports/TotalVolumeController.h"
#include "ui/widgets/BaseView.h"

class DropDownButton;
class QLabel;
class QWidget;

// The Total Volume box: title bar, the exchange picker and the two figures, each shown only when the
// last reply holds it.
class TotalVolumeScreen : public BaseView<TotalVolumeController> {
    Q_OBJECT
public:
    static inline const QString title = QStringLiteral("Total Volume");
    static constexpr int windowWidth = 450;
    static constexpr int windowHeight = 220;

    explicit TotalVolumeScreen(QWidget* parent = nullptr);

    DropDownButton* exchangePicker() const { return picker_; }
    QWidget* totalColumn() const { return total_.column; }
    QWidget* ourColumn() const { return our_.column; }
    QWidget* figuresRow() const { return figures_; }
    // The texts a column shows, top to bottom (the short form only when it shows).
    QStringList columnTexts(const QWidget* column) const;

protected:
    void vBuilder() override;

private:
    struct Figure {
        QWidget* column = nullptr;
        QLabel* amount = nullptr;
        QLabel* shortForm = nullptr;
    };
    Figure figure(const QString& heading, const QString& name);
    static void showFigure(Figure& f, bool present, const QString& text);
    QWidget* exchangeDropDownView(TotalVolumeController& c);

    DropDownButton* picker_ = nullptr;
    QWidget* figures_ = nullptr;
    Figure total_;
    Figure our_;
};

namespace popUpFunctions {
// A new TotalVolumeController and its box, 450 x 220, closed by a tap outside it; the controller goes
// with the box.
void showTotalVolumePopup();
}  // namespace popUpFunctions
