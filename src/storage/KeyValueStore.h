#pragma once

#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

class QSettings;

// Keys of the persistent key-value store.
namespace storeKeys {
inline const QString userId = QStringLiteral("userId");
inline const QString userData = QStringLiteral("userData");
inline const QString isDarkMode = QStringLiteral("isDarkMode");
inline const QString marketWatchFontSize = QStringLiteral("marketWatchFontSize");
inline const QString marketWatchFontStyle = QStringLiteral("marketWatchFontStyle");
}  // namespace storeKeys

// The small persistent store of plain values (never secrets: the session token has its own store).
class KeyValueStore {
public:
    // An empty path means the program's own configuration folder.
    explicit KeyValueStore(const QString& filePath = {});
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    bool contains(const QString& key) const;
    QVariant value(const QString& key) const;
    void setValue(const QString& key, const QVariant& value);
    void remove(const QString& key);
    void sync();

    std::optional<bool> boolValue(const QString& key) const;
    std::optional<qint64> intValue(const QString& key) const;
    std::optional<QString> textValue(const QString& key) const;

    QString filePath() const;

private:
    std::unique_ptr<QSettings> settings_;
};
