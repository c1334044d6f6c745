#include "ui/shell/MainContainerController.h"
