#include "ui/shell/MainContainerScreen.h"

#include <QVBoxLayout>

MainContainerScreen::MainContainerScreen(MainContainerController* controller, QWidget* parent)
    : QWidget(parent), controller_(controller) {
    new QVBoxLayout(this);
}
