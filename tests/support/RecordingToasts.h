#pragma once

#include <vector>

#include "core/Toasts.h"

// Collects the toasts asked for, for tests without a window.
class RecordingToasts : public ToastSink {
public:
    RecordingToasts() { utilities::setToastSink(this); }
    ~RecordingToasts() override {
        if (utilities::toastSink() == this) utilities::setToastSink(nullptr);
    }
    void enqueue(ToastRequest request) override { shown.push_back(std::move(request)); }

    std::vector<ToastRequest> shown;
};
