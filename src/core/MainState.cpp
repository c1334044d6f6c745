#include "core/MainState.h"

#include <algorithm>

int MainState::addSocketInterface(QuoteCallback callback) {
    const int handle = ++lastSocketInterfaceHandle_;
    arrSocketInterface.push_back({handle, std::move(callback)});
    return handle;
}

void MainState::removeSocketInterface(int handle) {
    std::erase_if(arrSocketInterface, [handle](const QuoteCallbackEntry& e) { return e.handle == handle; });
}
