/*
 * Asks a web service for an IP address with one asynchronous GET and passes the outcome to a
 * callback. Transport failures, including a sixth redirect or a stalled transfer, end as the
 * placeholder address, while a body that readIp cannot use ends as an empty optional.
 */
#include "net/PublicIp.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

#include "model/Json.h"

namespace apiService {

namespace {

std::optional<QString> readIp(const QByteArray& body) {
    json::Parser parser;
    std::optional<json::Object> root = parser.parseObject(body);
    if (!root) return std::nullopt;
    try {
        std::optional<QString> ip = root->text("ip");
        // A blank address counts as a missing one; other text is returned as received, surrounding
        // spaces included.
        if (ip && ip->trimmed().isEmpty()) return std::nullopt;
        return ip;
    } catch (const json::ReadError&) {
        return std::nullopt;
    }
}

}  // namespace

void getMyIP(QNetworkAccessManager& network, const QUrl& service, QObject* context,
             std::function<void(std::optional<QString>)> done) {
    QNetworkRequest request(service);
    request.setRawHeader("Accept", "application/json");
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    request.setTransferTimeout(30'000);
    QNetworkReply* reply = network.get(request);
    QObject::connect(reply, &QNetworkReply::finished, context,
                     [reply, done = std::move(done)] {
                         // Deletion waits for the event loop, so the reply can still be read
                         // below, and requesting it first covers both exits.
                         reply->deleteLater();
                         if (reply->error() != QNetworkReply::NoError) {
                             done(unknownPublicIp);
                             return;
                         }
                         done(readIp(reply->readAll()));
                     });
    // Without its context the reply is still released.
    QObject::connect(context, &QObject::destroyed, reply, [reply] { reply->deleteLater(); });
}

}  // namespace apiService
