#pragma once

#include <QString>

#include "model/Observable.h"

// The search texts of the shared user, exchange and symbol drop-downs. A drop-down's search field
// shows and edits its text; closing any screen empties all three.
struct DropdownSearchFields {
    Observable<QString> userEditingController;
    Observable<QString> exchangeEditingController;
    Observable<QString> scriptEditingController;

    void clear() {
        userEditingController.set(QString());
        exchangeEditingController.set(QString());
        scriptEditingController.set(QString());
    }
};
