#include <gtest/gtest.h>

#include <QSet>

#include "net/calls/CallKinds.h"

namespace call_kinds_test {

// Every call that changes what the server holds goes out once; the reads may go twice; a path no list
// names is a write.
TEST(CallKindsTest, OnlyReadsAndTheDevicesOwnSessionMayBeSentAgain) {
    const char* writes[] = {
        "trade/create",
        "trade/update",
        "manually-trade/create",
        "manually-trade-super-admin/create",
        "trade/cancel",
        "trade/all-cancel",
        "trade/delete",
        "trade/square-off-position",
        "trade/roll-over",
        "add-credit",
        "user/create",
        "user/edit",
        "user/change-status",
        "user/change-user-limit",
        "user/change-leverage",
        "user/shift",
        "user/change-password",
        "user/change-password-to-admin",
        "user-wise-exchange/create-edit",
        "user-wise-brokerage/create-edit",
        "user-wise-group-data-association/create-edit",
        "user/edit-user-wise-symbol-margin",
        "user/post-user-tab-wise-symbols",
        "user/delete-user-tab-symbol",
        "user/create-symbol-price-alert",
        "notification/create-user-setting",
        "chat-support/send-message",
        "a/path/no/call/sends",
    };
    for (const char* path : writes) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(callKinds::mayBeSentAgain(QString::fromLatin1(path)));
        EXPECT_FALSE(callKinds::mayBeSentAgain(QStringLiteral("/") + QString::fromLatin1(path)));
    }
    const char* repeatable[] = {
        "trade/list",       "position/list",     "user/child-list",
        "list-credit",      "user/view-profile", "/frequent-trades-by-deviceId/list",
        "trade/list/excel", "user/login",        "user/logout",
    };
    for (const char* path : repeatable) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(callKinds::mayBeSentAgain(QString::fromLatin1(path)));
    }
    const QStringList& listed = callKinds::repeatablePaths();
    EXPECT_EQ(QSet<QString>(listed.begin(), listed.end()).size(), listed.size()) << "each path named once";
    for (const QString& path : listed) EXPECT_FALSE(path.startsWith(QLatin1Char('/'))) << path.toStdString();
}

}  // namespace call_kinds_test
