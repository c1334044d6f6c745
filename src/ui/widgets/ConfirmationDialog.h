#pragma once

#include <QWidget>

#include <functional>

class QPushButton;

// Content of the Yes/No confirmation: the question, then "No" and "Yes".
class ConfirmationContent : public QWidget {
    Q_OBJECT
public:
    ConfirmationContent(const QString& question, std::function<void()> onNo, std::function<void()> onYes,
                        QWidget* parent = nullptr);

    QPushButton* noButton() const { return no_; }
    QPushButton* yesButton() const { return yes_; }

private:
    QPushButton* no_;
    QPushButton* yes_;
};
