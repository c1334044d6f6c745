#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>

#include "net/ApiService.h"

// One method per REST operation. Each takes the call's arguments, the caller's context and a
// completion that receives the reply record, or nothing on any failure; the completion runs only
// while the context lives. Bodies are built in the server's key order; absent values go as null.
// The methods live in one source file per domain.
class AllApiCallService {
public:
    template <class R>
    using Done = std::function<void(std::optional<R>)>;

    HeaderList getHeaders() const { return ApiService::shared().headers(); }

protected:
    template <class R>
    static void post(const QString& path, nlohmann::ordered_json body, QObject* context, Done<R> done) {
        ApiService::shared().call<R>(ApiService::Method::Post, path, std::move(body), context, std::move(done));
    }

    // A command that sends no body.
    template <class R>
    static void postEmpty(const QString& path, QObject* context, Done<R> done) {
        ApiService::shared().call<R>(ApiService::Method::Post, path, std::nullopt, context, std::move(done));
    }

    template <class R>
    static void get(const QString& path, QObject* context, Done<R> done) {
        ApiService::shared().call<R>(ApiService::Method::Get, path, std::nullopt, context, std::move(done));
    }
};
