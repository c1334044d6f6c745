#pragma once

// What the fuzz targets share: one application and core for the whole run, made on first use, as the
// program makes them (no server is reached; every address points at a closed port).

#include <QByteArray>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QUrl>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/AppCore.h"

namespace fuzzSupport {

inline QByteArray bytes(const std::uint8_t* data, std::size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

inline AppCore& core() {
    static int argc = 1;
    static char name[] = "zoliq_fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static QTemporaryDir dir;
    static std::unique_ptr<AppCore> core = [] {
        Settings s;
        s.apiBaseUrl = QUrl(QStringLiteral("http://127.0.0.1:9/"));
        s.quoteUrl = QUrl(QStringLiteral("ws://127.0.0.1:9/data"));
        s.eventUrl = QUrl(QStringLiteral("http://127.0.0.1:9"));
        s.useKeychain = false;
        s.keyValueFile = dir.filePath(QStringLiteral("store.ini"));
        s.databaseDirectory = dir.filePath(QStringLiteral("databases"));
        return std::make_unique<AppCore>(s);
    }();
    return *core;
}

}  // namespace fuzzSupport
