#include "core/ContractText.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <optional>
#include <vector>

namespace contractText {

namespace {

// The first expiry a name shows, by the three ways names write one; the leftmost match is the expiry,
// as an option's strike and type come after it.
const QRegularExpression& expiryPattern() {
    static const QString month = QStringLiteral("(?:JAN|FEB|MAR|APR|MAY|JUN|JUL|AUG|SEP|OCT|NOV|DEC)");
    static const QRegularExpression pattern(
        // A word of its own: "DEC", "27JUN", "27 JUN", "JUN24", "27-JUN-2024".
        QStringLiteral("(?<=[\\s_-])(?:\\d{1,2}[\\s-]?)?%1(?:[\\s-]?\\d{2,4})?(?=[\\s_-]|$)").arg(month) +
            // A date in digits: "27/06/2024", "2024-06-27".
            QStringLiteral("|(?<=[\\s_-])\\d{1,4}[/.-]\\d{1,2}[/.-]\\d{1,4}(?=\\s|$)") +
            // A year and month inside a symbol code: "CRUDEOIL27JANFUT", "NIFTY24DEC24000CE".
            QStringLiteral("|(?<=[A-Z&])\\d{2}%1(?=FUT|\\d|\\s|$)").arg(month),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

}  // namespace

qsizetype expiryAt(const QString& name) {
    const QRegularExpressionMatch m = expiryPattern().match(name);
    if (!m.hasMatch()) return -1;
    const qsizetype at = m.capturedStart();
    // With nothing of the name before it there is nothing to shorten.
    return name.left(at).trimmed().isEmpty() ? -1 : at;
}

namespace {

const QChar ellipsis(0x2026);

bool separator(QChar c) { return c.isSpace() || c == u'_' || c == u'-'; }

// An option's name read from its end: the type (CE or PE), the strike before it and the expiry
// before that, each with the blanks that part them. An expiry no pattern reads (-1) may stand in the
// digits before the type ("NIFTY2412624500CE"), which then count as the strike.
struct OptionParts {
    qsizetype expiryAt = -1;
    qsizetype strikeAt = -1;
    qsizetype typeAt = -1;
};

std::optional<OptionParts> optionParts(const QString& name) {
    if (name.size() < 2) return std::nullopt;
    const QStringView type = QStringView(name).right(2);
    if (type.compare(u"CE", Qt::CaseInsensitive) != 0 && type.compare(u"PE", Qt::CaseInsensitive) != 0)
        return std::nullopt;
    OptionParts parts;
    parts.typeAt = name.size() - 2;
    qsizetype i = parts.typeAt;
    while (i > 0 && separator(name.at(i - 1))) --i;
    const qsizetype strikeEnd = i;
    while (i > 0 && (name.at(i - 1).isDigit() || name.at(i - 1) == u'.')) --i;
    if (i == strikeEnd || !name.at(i).isDigit()) return std::nullopt;
    parts.strikeAt = i;
    while (i > 0 && separator(name.at(i - 1))) --i;
    // The expiry is the one that ends where the strike's blanks begin.
    const QString before = name.left(i);
    QRegularExpressionMatchIterator matches = expiryPattern().globalMatch(before);
    while (matches.hasNext()) {
        const QRegularExpressionMatch m = matches.next();
        if (m.capturedEnd() == before.size()) parts.expiryAt = m.capturedStart();
    }
    if (parts.expiryAt >= 0 && name.left(parts.expiryAt).trimmed().isEmpty()) parts.expiryAt = -1;
    return parts;
}

// `part` cut at `mode` to what leaves room for `rest` (after it, or before it with `restFirst`) within
// `width`, with at least one character of its own kept; empty when none fits. Widths of parts need not
// add up to the width of the whole (kerning, rounding): a few pixels less are tried.
QString cutBeside(const QString& part, Qt::TextElideMode mode, const QString& rest, bool restFirst,
                  const QFontMetrics& metrics, int width) {
    const auto joined = [&](const QString& cut) { return restFirst ? rest + cut : cut + rest; };
    int room = width - metrics.horizontalAdvance(rest);
    for (int tries = 0; tries < 4 && room > 0; ++tries, --room) {
        const QString cut = metrics.elidedText(part, mode, room);
        if (cut.size() < 2 || !cut.contains(ellipsis)) break;
        if (metrics.horizontalAdvance(joined(cut)) <= width) return joined(cut);
    }
    // One character and the ellipsis, which the room may take where the cut above fell short.
    const QString least = mode == Qt::ElideLeft ? ellipsis + part.right(1) : part.left(1) + ellipsis;
    if (part.size() > 1 && metrics.horizontalAdvance(joined(least)) <= width) return joined(least);
    return QString();
}

// An option keeps what tells it from its neighbours: its type always, then its strike, then its
// expiry; the underlying goes first, cut while a letter of it fits, then left out.
QString elidedOption(const QString& name, const OptionParts& parts, const QFontMetrics& metrics, int width) {
    // What the underlying is cut beside: the expiry and all after it, or the strike where no expiry
    // is known.
    const qsizetype endAt = parts.expiryAt >= 0 ? parts.expiryAt : parts.strikeAt;
    qsizetype headEnd = endAt;
    while (headEnd > 0 && name.at(headEnd - 1).isSpace()) --headEnd;
    // "N… DEC 24500 CE", "N…2412624500CE"
    const QString afterHead = name.mid(headEnd);
    if (headEnd > 0) {
        if (QString cut = cutBeside(name.left(headEnd), Qt::ElideRight, afterHead, false, metrics, width);
            !cut.isEmpty())
            return cut;
    }
    if (parts.expiryAt >= 0) {
        // "DEC 24500 CE"
        const QString threeParts = name.mid(parts.expiryAt);
        if (metrics.horizontalAdvance(threeParts) <= width) return threeParts;
        // "DE… 24500 CE", then "24500 CE"
        qsizetype expiryEnd = parts.strikeAt;
        while (expiryEnd > parts.expiryAt && separator(name.at(expiryEnd - 1))) --expiryEnd;
        const QString afterExpiry = name.mid(expiryEnd);
        const QString expiry = name.mid(parts.expiryAt, expiryEnd - parts.expiryAt);
        if (QString cut = cutBeside(expiry, Qt::ElideRight, afterExpiry, false, metrics, width); !cut.isEmpty())
            return cut;
    }
    const QString strikeAndType = name.mid(parts.strikeAt);
    if (metrics.horizontalAdvance(strikeAndType) <= width) return strikeAndType;
    // "…500 CE": neighbouring strikes differ in their last digits. The type stays whatever the room.
    qsizetype strikeEnd = parts.typeAt;
    while (strikeEnd > parts.strikeAt && separator(name.at(strikeEnd - 1))) --strikeEnd;
    const QString afterStrike = name.mid(strikeEnd);
    if (QString cut = cutBeside(name.mid(parts.strikeAt, strikeEnd - parts.strikeAt), Qt::ElideLeft, afterStrike, false,
                                metrics, width);
        !cut.isEmpty())
        return cut;
    return name.mid(parts.typeAt);
}

}  // namespace

QString elided(const QString& name, const QFontMetrics& metrics, int width) {
    if (metrics.horizontalAdvance(name) <= width) return name;
    if (const std::optional<OptionParts> option = optionParts(name)) return elidedOption(name, *option, metrics, width);
    const qsizetype at = expiryAt(name);
    if (at < 0) return metrics.elidedText(name, Qt::ElideRight, width);
    // The blank before the expiry stays, so the cut name and the expiry read as two words.
    qsizetype headEnd = at;
    while (headEnd > 0 && name.at(headEnd - 1).isSpace()) --headEnd;
    const QString head = name.left(headEnd);
    const QString end = name.mid(headEnd);
    const int least = metrics.horizontalAdvance(ellipsis);
    // Widths of parts need not add up to the width of the whole (kerning, rounding): a few pixels less.
    int room = width - metrics.horizontalAdvance(end);
    for (int tries = 0; tries < 4 && room >= least; ++tries, --room) {
        const QString cut = metrics.elidedText(head, Qt::ElideRight, room);
        if (!cut.isEmpty() && metrics.horizontalAdvance(cut + end) <= width) return cut + end;
    }
    // Not even the expiry fits beside a cut name: it comes first, cut at its own end.
    return metrics.elidedText(ellipsis + name.mid(at), Qt::ElideRight, width);
}

namespace {

// A name as its cut shows it: whole, or what was kept before the cut (`head`, maybe nothing) and the
// end kept after it (`tail`, its blanks trimmed). A cut that left the start out shows no ellipsis.
struct Shown {
    bool whole = false;
    QString head;
    QString tail;
};

Shown shownAs(const QString& name, const QString& cut) {
    if (cut == name) return {true, name, {}};
    const qsizetype at = cut.indexOf(ellipsis);
    if (at < 0) return {false, {}, cut.trimmed()};
    return {false, cut.left(at), cut.mid(at + 1).trimmed()};
}

// Those of `names` (each once, all different) that, cut to `width`, show no character of their own
// beside another: a cut name whose kept start and end another name shows too ("27… 52000 CE" beside
// "27F… 52000 CE", "DEC 24000 CE" beside "F… DEC 24000 CE", "CRUDEOI… 27JUN" beside "CRUDEOIL
// 27JUN"), and both names where their cuts are one text.
QStringList alikeAt(const QStringList& names, const QFontMetrics& metrics, int width) {
    std::vector<Shown> shown;
    shown.reserve(static_cast<std::size_t>(names.size()));
    // The cut names by the end they keep: only names of one end can show nothing apart.
    QHash<QString, QList<qsizetype>> cutByTail;
    for (qsizetype i = 0; i < names.size(); ++i) {
        shown.push_back(shownAs(names[i], elided(names[i], metrics, width)));
        if (!shown.back().whole) cutByTail[shown.back().tail].append(i);
    }
    QSet<qsizetype> alike;
    for (auto group = cutByTail.begin(); group != cutByTail.end(); ++group) {
        // A kept start that begins another's tells nothing of its own: sorted, such a pair stands
        // side by side.
        QList<qsizetype>& members = *group;
        std::sort(members.begin(), members.end(),
                  [&](qsizetype a, qsizetype b) { return shown[a].head < shown[b].head; });
        for (qsizetype k = 1; k < members.size(); ++k) {
            const QString& before = shown[members[k - 1]].head;
            if (shown[members[k]].head.startsWith(before)) {
                alike.insert(members[k - 1]);
                alike.insert(members[k]);
            }
        }
    }
    // A whole name shows all a cut one does when it begins with the cut's start and ends with its end.
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (!shown[i].whole) continue;
        const QString& name = names[i];
        for (qsizetype from = 0; from <= name.size(); ++from) {
            const auto group = cutByTail.constFind(name.mid(from).trimmed());
            if (group == cutByTail.constEnd()) continue;
            for (const qsizetype j : *group) {
                if (shown[j].head.size() <= from && name.startsWith(shown[j].head)) {
                    alike.insert(i);
                    alike.insert(j);
                }
            }
        }
    }
    QStringList out;
    for (qsizetype i = 0; i < names.size(); ++i)
        if (alike.contains(i)) out << names[i];
    return out;
}

}  // namespace

int widthApart(const QStringList& names, const QFontMetrics& metrics, int width) {
    QStringList distinct = names;
    distinct.removeDuplicates();
    QStringList alike = alikeAt(distinct, metrics, width);
    if (alike.isEmpty()) return width;
    int widest = width;
    for (const QString& name : distinct) widest = std::max(widest, metrics.horizontalAdvance(name));
    // Halving between a width where names read alike and one where they read apart (whole, at the
    // widest), cutting only the names found alike; the others are checked once those read apart, as
    // a wider cut may meet another's.
    int alikeWidth = width;
    while (true) {
        int apartWidth = widest;
        while (apartWidth - alikeWidth > 1) {
            const int middle = alikeWidth + (apartWidth - alikeWidth) / 2;
            if (alikeAt(alike, metrics, middle).isEmpty()) {
                apartWidth = middle;
            } else {
                alikeWidth = middle;
            }
        }
        const QStringList now = alikeAt(distinct, metrics, apartWidth);
        if (now.isEmpty()) return apartWidth;
        for (const QString& name : now)
            if (!alike.contains(name)) alike << name;
        alikeWidth = apartWidth;
    }
}

}  // namespace contractText
