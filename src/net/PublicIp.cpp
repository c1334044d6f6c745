#include "net/PublicIp.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

#include "model/JsonReader.h"

namespace apiService {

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
                         reply->deleteLater();
                         if (reply->error() != QNetworkReply::NoError) {
                             done(unknownPublicIp);
                             return;
                         }
                         json::Parser parser;
                         std::optional<QString> ip = parser.textMember(reply->readAll(), "ip");
                         if (ip && ip->trimmed().isEmpty()) ip.reset();
                         done(ip);
                     });
    // Without its context the reply is still released.
    QObject::connect(context, &QObject::destroyed, reply, [reply] { reply->deleteLater(); });
}

}  // namespace apiService
