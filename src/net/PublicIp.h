#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QNetworkAccessManager;

namespace apiService {

inline const QString unknownPublicIp = QStringLiteral("0.0.0.0");

// Asks the public-IP service for {"ip": ...}. A failed request answers "0.0.0.0"; an answer that
// does not hold an address answers nothing. `done` runs only while `context` lives.
void getMyIP(QNetworkAccessManager& network, const QUrl& service, QObject* context,
             std::function<void(std::optional<QString>)> done);

}  // namespace apiService
