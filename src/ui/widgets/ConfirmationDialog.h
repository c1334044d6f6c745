#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

// Content of the Yes/No confirmation: the question, under it the record "Yes" acts on (when given),
// then "No" and "Yes". Either answer closes this confirmation, and only it, then runs that answer's
// action; it answers once, so a second tap that was already on its way runs nothing.
class ConfirmationContent : public QWidget {
    Q_OBJECT
public:
    ConfirmationContent(const QString& question, std::function<void()> onNo, std::function<void()> onYes,
                        QWidget* parent = nullptr);
    ConfirmationContent(const QString& question, const QString& detail, std::function<void()> onNo,
                        std::function<void()> onYes, QWidget* parent = nullptr);

    QPushButton* noButton() const { return no_; }
    QPushButton* yesButton() const { return yes_; }
    // The line under the question; nullptr when none was given.
    QLabel* detailLabel() const { return detail_; }

private:
    void answer(const std::function<void()>& action);

    QPushButton* no_;
    QPushButton* yes_;
    QLabel* detail_ = nullptr;
    bool answered_ = false;
};
