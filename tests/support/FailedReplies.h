#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/RecordingToasts.h"
#include "support/TestServer.h"

// A reply that fails a load, as the stand-in is told to answer it, and the words the trader is told.
struct FailedReply {
    const char* name;
    int status;
    nlohmann::json body;
    const char* said;

    // The answer to the next `method` call of `path` (under the REST root, as requests() names it).
    void queue(const TestServer& server, const std::string& path, const char* method = "POST") const {
        server.queue({{"method", method}, {"path", path}, {"status", status}, {"body", body}});
    }
};

// No reply the envelope reads: told in the usual words.
inline FailedReply noReply() { return {"no reply", 500, "down", "Something Went Wrong."}; }

// A refusal in the envelope, in its meta's words; `data` goes with it.
inline FailedReply refusalSaying(const char* name, const char* said, int statusCode = 400,
                                 nlohmann::json data = nullptr) {
    return {name, 200, {{"meta", {{"message", said}}}, {"data", std::move(data)}, {"statusCode", statusCode}}, said};
}

// The toasts shown since the first `from` are one error, in `said`'s words.
inline testing::AssertionResult saidOnce(const std::vector<ToastRequest>& shown, std::size_t from,
                                         const QString& said) {
    if (shown.size() != from + 1) return testing::AssertionFailure() << shown.size() - from << " toasts shown, not one";
    if (shown.back().kind != ToastKind::Error) return testing::AssertionFailure() << "not an error toast";
    if (shown.back().message != said)
        return testing::AssertionFailure() << "said \"" << shown.back().message.toStdString() << "\"";
    return testing::AssertionSuccess();
}
