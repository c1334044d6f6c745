#pragma once

#include <QWidget>

class MainContainerController;

// The main window's content.
class MainContainerScreen : public QWidget {
    Q_OBJECT
public:
    explicit MainContainerScreen(MainContainerController* controller, QWidget* parent = nullptr);

private:
    MainContainerController* controller_;
};
