/*
 * Checks that a settings store on disk keeps typed values across a close and reopen, and that a
 * credential store gives its token back only between setting and clearing it.
 */
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "storage/CredentialStore.h"
#include "storage/KeyValueStore.h"

namespace stores_test {

TEST(KeyValueStoreTest, TypedReadsTellAbsentFromPresentAndSurviveReopening) {
    QTemporaryDir dir;
    const QString file = dir.filePath("store.ini");
    {
        KeyValueStore store(file);
        EXPECT_FALSE(store.boolValue(storeKeys::isDarkMode).has_value());
        EXPECT_FALSE(store.intValue(storeKeys::userId).has_value());
        store.setValue(storeKeys::isDarkMode, true);
        // 2^53 + 1, the first whole number a double cannot hold: a store that passed it through
        // one would read back 9007199254740992.
        store.setValue(storeKeys::userId, qint64(9007199254740993LL));
        store.setValue(storeKeys::marketWatchFontStyle, "not a number");
        store.sync();
    }
    KeyValueStore store(file);
    EXPECT_EQ(store.boolValue(storeKeys::isDarkMode), std::optional<bool>(true));
    EXPECT_EQ(store.intValue(storeKeys::userId), std::optional<qint64>(9007199254740993LL));
    // The key is present, but its text is neither a number nor a boolean, so typed reads answer as
    // for an absent key.
    EXPECT_FALSE(store.intValue(storeKeys::marketWatchFontStyle).has_value());
    EXPECT_FALSE(store.boolValue(storeKeys::marketWatchFontStyle).has_value());
    store.remove(storeKeys::userId);
    EXPECT_FALSE(store.contains(storeKeys::userId));
}

TEST(CredentialStoreTest, TheTokenLivesInMemoryUntilCleared) {
    CredentialStore store(false);
    EXPECT_FALSE(store.token().has_value());
    store.setToken("abc");
    EXPECT_EQ(store.token(), std::optional<QString>("abc"));
    store.clearToken();
    EXPECT_FALSE(store.token().has_value());
}

}  // namespace stores_test
