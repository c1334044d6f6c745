#include "model/SymbolIds.h"

#include <QHash>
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

// The text this thread numbered last. Holding it keeps its storage shared, so storage that is still
// the same (same block, start and length) still holds the same text.
struct LastSymbolId {
    QString text;
    int id = -1;
};
thread_local LastSymbolId lastSymbolId;

bool isLastSymbol(const QString& symbol) {
    const QString& last = lastSymbolId.text;
    return last.data_ptr().isSharedWith(symbol.data_ptr()) && last.constData() == symbol.constData() &&
           last.size() == symbol.size();
}

int numbered(const QString& symbol, bool give) {
    if (isLastSymbol(symbol)) return lastSymbolId.id;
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
    if (id >= 0 && symbol.data_ptr().isMutable()) lastSymbolId = {symbol, id};
    return id;
}

}  // namespace

int idOf(const QString& symbol) { return numbered(symbol, true); }

int find(const QString& symbol) { return numbered(symbol, false); }

}  // namespace symbolIds
