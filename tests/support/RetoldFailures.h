#pragma once

#include <QString>
#include <utility>
#include <vector>

#include "core/Toasts.h"

// The failures a completion told again while this lives (utilities::checkRetold), in place of the test
// program's own check, which fails the test.
class RetoldFailures {
public:
    RetoldFailures() {
        previous_ = utilities::checkRetold([this](const QString& message) { told.push_back(message); });
    }
    ~RetoldFailures() { utilities::checkRetold(std::move(previous_)); }
    RetoldFailures(const RetoldFailures&) = delete;
    RetoldFailures& operator=(const RetoldFailures&) = delete;

    std::vector<QString> told;

private:
    utilities::RetoldCheck previous_;
};
