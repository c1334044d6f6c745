/*
 * Edits the subscription list in the app state before asking the shared socket service to send it,
 * so the message carries the new names.
 */
#include "net/SymbolSubscription.h"

#include "core/AppCore.h"
#include "net/SocketService.h"

namespace symbolSubscription {

void subscribe(const QStringList& names) {
    auto& list = AppCore::current().state().arrSymbolNames;
    for (const QString& name : names) {
        // Checked against the growing list, so a name repeated in `names` goes in once.
        if (name.isEmpty() || list.contains(name)) continue;
        list.prepend(name);
    }
    SocketService::shared().subscribeAll();
}

void putFirst(const QString& name) {
    AppCore::current().state().arrSymbolNames.prepend(name);
    SocketService::shared().subscribeAll();
}

}  // namespace symbolSubscription
