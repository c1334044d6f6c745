/*
 * Keeps plain values in an INI file through one QSettings object that the store owns and the other
 * methods work on. The raw calls pass straight through, while the typed readers go through the
 * stored value's text and return nothing when the key is absent. So a caller can tell a missing
 * setting from a false, zero or empty one.
 */
#include "storage/KeyValueStore.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace {

// Runs only for an empty constructor path; a store given its own path leaves the configuration
// folder alone.
QString defaultPath() {
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    QDir().mkpath(dir);
    return dir + QStringLiteral("/store.ini");
}

}  // namespace

KeyValueStore::KeyValueStore(const QString& filePath)
    : settings_(std::make_unique<QSettings>(filePath.isEmpty() ? defaultPath() : filePath, QSettings::IniFormat)) {}

KeyValueStore::~KeyValueStore() = default;

bool KeyValueStore::contains(const QString& key) const { return settings_->contains(key); }

QVariant KeyValueStore::value(const QString& key) const { return settings_->value(key); }

void KeyValueStore::setValue(const QString& key, const QVariant& value) { settings_->setValue(key, value); }

void KeyValueStore::remove(const QString& key) { settings_->remove(key); }

void KeyValueStore::sync() { settings_->sync(); }

// "TRUE " reads as true after trimming and lowering, but "1" or "yes" gives nothing rather than a
// guess.
std::optional<bool> KeyValueStore::boolValue(const QString& key) const {
    const QVariant v = settings_->value(key);
    if (!v.isValid()) return std::nullopt;
    // The ini format gives back text; only the two spellings of a boolean count.
    const QString text = v.toString().trimmed().toLower();
    if (text == QLatin1String("true")) return true;
    if (text == QLatin1String("false")) return false;
    return std::nullopt;
}

// " 42 " gives 42; "4.2", empty text or a number beyond 64 bits fails the conversion and gives
// nothing.
std::optional<qint64> KeyValueStore::intValue(const QString& key) const {
    const QVariant v = settings_->value(key);
    if (!v.isValid()) return std::nullopt;
    bool ok = false;
    const qint64 n = v.toString().trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

std::optional<QString> KeyValueStore::textValue(const QString& key) const {
    const QVariant v = settings_->value(key);
    if (!v.isValid()) return std::nullopt;
    return v.toString();
}

QString KeyValueStore::filePath() const { return settings_->fileName(); }
