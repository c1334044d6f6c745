#pragma once

#include <QWidget>

class QLineEdit;
class QPushButton;

// The price-alert window: the selected row's name, the target price box and "Add".
class AddAlertPopUpScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int maxPriceLength = 20;

    explicit AddAlertPopUpScreen(QWidget* parent = nullptr);

    QLineEdit* priceBox() const { return price_; }
    QPushButton* addButton() const { return add_; }

private:
    void closeWindow();

    QLineEdit* price_;
    QPushButton* add_;
};
