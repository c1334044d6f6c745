#include "model/SymbolIds.h"

#include <QHash>
#include <array>
#include <cstdint>
#include <cstring>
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
// the reader's copy of a recurring text, so the same storage comes back message after message. A slot
// answers only for the very text it holds (compared, never assumed from the storage), so storage that
// changed or was reused costs a lookup and nothing else.
struct KnownSymbol {
    const QChar* at = nullptr;
    QString text;  // owned: storage the caller does not own is copied
    int id = -1;
};
constexpr std::size_t knownSymbolSlots = 4096;
thread_local std::array<KnownSymbol, knownSymbolSlots> knownSymbols;

KnownSymbol& slotOf(const QString& symbol) {
    const auto at = reinterpret_cast<std::uintptr_t>(symbol.constData());
    return knownSymbols[(at >> 4) % knownSymbolSlots];
}

bool holds(const KnownSymbol& known, const QString& symbol) {
    if (known.at != symbol.constData() || known.text.size() != symbol.size() || symbol.isNull()) return false;
    // Owned storage shared with the slot cannot have changed; any other is compared.
    return known.text.constData() == symbol.constData() ||
           std::memcmp(known.text.constData(), symbol.constData(),
                       static_cast<std::size_t>(symbol.size()) * sizeof(QChar)) == 0;
}

int numbered(const QString& symbol, bool give) {
    KnownSymbol& known = slotOf(symbol);
    if (holds(known, symbol)) return known.id;
    int id = -1;
    {
        SymbolIdTable& table = symbolIdTable();
        const std::lock_guard<std::mutex> lock(table.mutex);
        const auto found = table.ids.constFind(symbol);
        if (found != table.ids.cend()) {
            id = *found;
        } else if (give) {
            id = static_cast<int>(table.ids.size());
            // The table outlives the caller's storage: a key over storage it does not own would change
            // under it and be found for another text, or not at all.
            table.ids.insert(symbol.data_ptr().isMutable() ? symbol : QString(symbol.constData(), symbol.size()), id);
        }
    }
    // A text without a number is not remembered: another thread may number it next.
    if (id >= 0 && !symbol.isNull()) {
        known.at = symbol.constData();
        known.text = symbol.data_ptr().isMutable() ? symbol : QString(symbol.constData(), symbol.size());
        known.id = id;
    }
    return id;
}

}  // namespace

int idOf(const QString& symbol) { return numbered(symbol, true); }

int find(const QString& symbol) { return numbered(symbol, false); }

}  // namespace symbolIds
