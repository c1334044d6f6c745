#pragma once

#include <QString>

// The warning of an action whose record came without its id: nothing goes to the server for it,
// since a made-up id (-1, 0, empty) could act on another record or on none. One text per kind.
namespace missingIds {

inline const QString order = QStringLiteral("This order has no id, so nothing was sent.");
inline const QString script = QStringLiteral("This script has no id, so nothing was sent.");
inline const QString user = QStringLiteral("This user has no id, so nothing was sent.");
inline const QString position = QStringLiteral("A selected position has no id, so nothing was sent.");
inline const QString exchange = QStringLiteral("A selected exchange has no id, so nothing was sent.");
inline const QString margin = QStringLiteral("A selected margin has no id, so nothing was sent.");

}  // namespace missingIds
