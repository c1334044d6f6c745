#pragma once

#include <QColor>
#include <QRadioButton>

#include "ui/userdetails/CreditPopUpController.h"
#include "ui/widgets/BaseView.h"

class CustomButton;
class CustomTextField;
class QLabel;
class ReportBody;

// One choice of "Trans Type": a round mark drawn in the choice's own colour while chosen.
class TransTypeRadio : public QRadioButton {
    Q_OBJECT
public:
    TransTypeRadio(const QString& text, QColor markColour, QWidget* parent = nullptr);
    QColor markColour() const { return markColour_; }
    // The middle of the mark, where the chosen colour shows.
    QPoint markCentre() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    QColor markColour_;
};

// The Credit tab: for a manager the strip and the "Add Credit" panel 270 wide while open, then the
// grid, the loading view or "Credit not found". Nothing shows until the viewed user has loaded.
class CreditPopUpScreen : public BaseView<CreditPopUpController> {
public:
    explicit CreditPopUpScreen(QWidget* parent = nullptr);

    QWidget* content() const { return content_; }
    ReportBody* body() const { return body_; }
    CustomTextField* amountField() const { return amount_; }
    CustomTextField* commentField() const { return comment_; }
    QLabel* wordsLabel() const { return words_; }
    TransTypeRadio* creditChoice() const { return credit_; }
    TransTypeRadio* debitChoice() const { return debit_; }
    CustomButton* submitButton() const { return submit_; }

protected:
    void vBuilder() override;

private:
    void make(CreditPopUpController& c);
    QWidget* filterContent(CreditPopUpController& c);

    QWidget* content_ = nullptr;
    ReportBody* body_ = nullptr;
    CustomTextField* amount_ = nullptr;
    CustomTextField* comment_ = nullptr;
    QLabel* words_ = nullptr;
    TransTypeRadio* credit_ = nullptr;
    TransTypeRadio* debit_ = nullptr;
    CustomButton* submit_ = nullptr;
};
