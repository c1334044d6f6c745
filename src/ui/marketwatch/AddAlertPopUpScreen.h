#pragma once

#include <QWidget>

class CustomButton;
class QLineEdit;

// The price-alert window: the selected row's name, the target price box and "Add" (busy while an
// alert is on its way).
class AddAlertPopUpScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int maxPriceLength = 20;

    explicit AddAlertPopUpScreen(QWidget* parent = nullptr);

    QLineEdit* priceBox() const { return price_; }
    CustomButton* addButton() const { return add_; }

private:
    void closeWindow();

    QLineEdit* price_;
    CustomButton* add_ = nullptr;
};
