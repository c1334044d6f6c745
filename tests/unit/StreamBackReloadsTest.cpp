#include <gtest/gtest.h>

#include <QObject>
#include <QStringList>
#include <memory>

#include "net/StreamBackReloads.h"

namespace stream_back_reloads_test {

// Report windows asking their load after the quote stream came back: one loads at a time, each once.
TEST(StreamBackReloadsTest, WindowsLoadOneAtATimeEachOnce) {
    QObject first;
    QObject second;
    auto third = std::make_unique<QObject>();
    QStringList started;
    streamBackReloads::ask(&first, [&] { started << "first"; });
    streamBackReloads::ask(&second, [&] { started << "second"; });
    streamBackReloads::ask(third.get(), [&] { started << "third"; });
    // A second cause while it waits or loads asks nothing more.
    streamBackReloads::ask(&first, [&] { started << "first again"; });
    streamBackReloads::ask(&second, [&] { started << "second again"; });
    EXPECT_EQ(started, QStringList{"first"});

    // A window that is not the one loading ends nothing.
    streamBackReloads::ended(&second);
    EXPECT_EQ(started, QStringList{"first"});
    streamBackReloads::ended(&first);
    EXPECT_EQ(started, (QStringList{"first", "second"}));
    EXPECT_FALSE(streamBackReloads::isQueued(&first));

    // A window closed while it waits gives its turn away; one closed while it loads, the next one's.
    third.reset();
    streamBackReloads::ended(&second);
    EXPECT_EQ(started, (QStringList{"first", "second"}));
    auto closing = std::make_unique<QObject>();
    streamBackReloads::ask(closing.get(), [&] { started << "closing"; });
    streamBackReloads::ask(&first, [&] { started << "first later"; });
    EXPECT_EQ(started, (QStringList{"first", "second", "closing"}));
    closing.reset();
    EXPECT_EQ(started, (QStringList{"first", "second", "closing", "first later"}));
    streamBackReloads::ended(&first);
    EXPECT_FALSE(streamBackReloads::isQueued(&first));
}

}  // namespace stream_back_reloads_test
