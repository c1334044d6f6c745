#pragma once

#include <QFontMetrics>
#include <QString>
#include <QStringList>

// A contract's name cut to a room. Two contracts of one underlying differ only in their expiry (and an
// option in its strike and type after it), so a cut keeps that end whole and shortens the name before
// it: "CRUDEOIL 27JUN" -> "CRUD… 27JUN", "CRUDEOIL27JANFUT" -> "CRUDE…27JANFUT",
// "NIFTY FEB 22000 CE" -> "N… FEB 22000 CE". An option whose underlying has no room beside its end
// leaves it out ("FEB 22000 CE"), then cuts its expiry, then its strike, never its type: a CE and its
// PE never read alike. An option whose expiry no pattern reads keeps the digits before its type whole
// as its strike ("N…2412624500CE"), cut from the left where they do not fit.
namespace contractText {

// Where the expiry of `name` begins: a word that is a month, with a day or year before or after it
// ("DEC", "27JUN", "27-JUN-2024", "27/06/2024"), or a year and month inside a symbol code
// ("CRUDEOIL27JANFUT", "NIFTY24DEC24000CE"). -1 when the name shows none after some text of its own.
qsizetype expiryAt(const QString& name);

// `name` as it fits `width` in `metrics`: itself when it fits; otherwise cut before its expiry, which
// stays whole with what follows it, or at its end when it shows no expiry or not even the expiry fits;
// an option as above.
QString elided(const QString& name, const QFontMetrics& metrics, int width);

// A width, from `width` up and as narrow as a halving search finds, at which every name of `names`
// cut to it keeps a character of its own beside each other name ("27F… 52000 CE" / "27M… 52000 CE",
// never "27F… 52000 CE" / "27… 52000 CE"): `width` itself when each does; at most the widest name's.
int widthApart(const QStringList& names, const QFontMetrics& metrics, int width);

}  // namespace contractText
