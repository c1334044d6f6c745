#include "model/SymbolIds.h"

#include <QHash>
#include <array>
#include <cstdint>
#include <mutex>

namespace symbolIds {
namespace {

struct SymbolIdTable {
    std::mutex mutex;
    QHash<QString, int> ids;
};

SymbolIdTable& symbolIdTable() {
    static SymbolIdTable table;
    return table;
}

// Texts this thread numbered lately, by where their characters are stored: a quote's symbol text is
// shared with the reader's store of recurring texts, so the same storage comes back message after
// message. Holding a text keeps its storage shared, so storage that is still the same (same block,
// start and length) still holds the same text.
struct KnownSymbol {
    QString text;
    int id = -1;
};
constexpr std::size_t knownSymbolSlots = 1024;
thread_local std::array<KnownSymbol, knownSymbolSlots> knownSymbols;

KnownSymbol& slotOf(const QString& symbol) {
    const auto at = reinterpret_cast<std::uintptr_t>(symbol.constData());
    return knownSymbols[(at >> 4) % knownSymbolSlots];
}

bool isKnown(const KnownSymbol& known, const QString& symbol) {
    const QString& text = known.text;
    return text.data_ptr().isSharedWith(symbol.data_ptr()) && text.constData() == symbol.constData() &&
           text.size() == symbol.size();
}

int numbered(const QString& symbol, bool give) {
    KnownSymbol& known = slotOf(symbol);
    if (isKnown(known, symbol)) return known.id;
    int id = -1;
    {
        SymbolIdTable& table = symbolIdTable();
        const std::lock_guard<std::mutex> lock(table.mutex);
        const auto found = table.ids.constFind(symbol);
        if (found != table.ids.cend()) {
            id = *found;
        } else if (give) {
            id = static_cast<int>(table.ids.size());
            table.ids.insert(symbol, id);
        }
    }
    // A text without a number is not remembered (another thread may number it next), nor one over
    // storage it does not own, which may change under it.
    if (id >= 0 && symbol.data_ptr().isMutable()) known = {symbol, id};
    return id;
}

}  // namespace

int idOf(const QString& symbol) { return numbered(symbol, true); }

int find(const QString& symbol) { return numbered(symbol, false); }

}  // namespace symbolIds
