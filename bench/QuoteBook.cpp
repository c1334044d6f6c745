/*
 * Builds the fixed quote the benchmarks parse and the book that takes it. The constructor fills
 * the rows and a hash from symbol to row number; taking a quote looks up its row, overwrites the
 * record there and has the table model emit one change signal, which raises the book's counter.
 * The model reads the book's own rows by reference, so both see the same records.
 */
#include "QuoteBook.h"

#include <nlohmann/json.hpp>

namespace bench {

using getScriptFromSocket::ScriptData;
using nlohmann::ordered_json;

namespace {

// Must match the cases in data(): 0 to 10 plus the default, which is the exchange in column 11.
constexpr int columns = 12;

ordered_json level(int orders, double price, int quantity) {
    return {{"orders", orders}, {"price", price}, {"quantity", quantity}};
}

}  // namespace

QString quoteSymbol() { return QStringLiteral("GOLD26DECFUT"); }

QByteArray quoteMessage() {
    ordered_json buy = ordered_json::array();
    ordered_json sell = ordered_json::array();
    for (int i = 0; i < 5; ++i) {
        // At i = 4 the deepest levels are 7 orders for 500 at 2448.5 to buy and 6 orders for 600
        // at 2453.0 to sell.
        buy.push_back(level(3 + i, 2450.5 - 0.5 * i, 100 * (i + 1)));
        sell.push_back(level(2 + i, 2451.0 + 0.5 * i, 120 * (i + 1)));
    }
    ordered_json data = ordered_json::object();
    data["bid"] = 2450.5;
    data["ask"] = 2451.0;
    data["ch"] = 12.25;
    data["chp"] = 0.5;
    // The backlog benchmark replaces the text "ltp":2450.75 in the dumped message; with another
    // value here, or a dump with spaces, its frames would all keep one price.
    data["ltp"] = 2450.75;
    data["open"] = 2440.0;
    data["high"] = 2455.0;
    data["low"] = 2438.5;
    data["close"] = 2438.5;
    data["volume"] = 123456;
    data["oi"] = 7890;
    data["tbq"] = 4500;
    data["tsq"] = 5200;
    data["ts"] = 1;
    data["ls"] = 100;
    data["lc"] = 2200.0;
    data["uc"] = 2700.0;
    data["strikePrice"] = 0;
    data["expiry"] = "2026-12-31T00:00:00.000Z";
    data["exchange"] = "MCX";
    data["name"] = "GOLD 31DEC";
    data["masterName"] = "GOLD";
    data["instrumentType"] = "FUT";
    data["symbol"] = quoteSymbol().toStdString();
    data["depth"] = {{"buy", std::move(buy)}, {"sell", std::move(sell)}};
    data["ltt"] = "2026-12-14T10:15:30.123Z";
    const ordered_json message = {{"status", true}, {"message", ""}, {"data", std::move(data)}};
    return QByteArray::fromStdString(message.dump());
}

QuoteTableModel::QuoteTableModel(const Rows& rows, QObject* parent) : QAbstractTableModel(parent), rows_(rows) {}

int QuoteTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int QuoteTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns; }

QVariant QuoteTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole) return {};
    const ScriptData& s = *rows_[static_cast<std::size_t>(index.row())];
    switch (index.column()) {
        case 0:
            return s.symbol;
        case 1:
            return s.bid.toDouble();
        case 2:
            return s.ask.toDouble();
        case 3:
            return s.ltp.toDouble();
        case 4:
            return s.ch.toDouble();
        case 5:
            return s.chp.toDouble();
        case 6:
            return s.open.toDouble();
        case 7:
            return s.high.toDouble();
        case 8:
            return s.low.toDouble();
        case 9:
            return s.close.toDouble();
        case 10:
            // The volume may be absent; the cell is then empty, not zero.
            return s.volume ? s.volume->toDouble() : QVariant();
        default:
            return s.exchange;
    }
}

void QuoteTableModel::rowChanged(int row) { emit dataChanged(index(row, 0), index(row, columns - 1)); }

QuoteBook::QuoteBook() : model_(rows_) {
    rows_.reserve(bookRows);
    index_.reserve(bookRows);
    for (int i = 0; i < bookRows; ++i) {
        auto row = std::make_shared<ScriptData>();
        // Numbers are padded to four digits, so row 7 is SYM0007FUT; row 500 has the quoted symbol
        // instead of SYM0500FUT.
        row->symbol = i == quoteRow ? quoteSymbol() : QStringLiteral("SYM%1FUT").arg(i, 4, 10, QLatin1Char('0'));
        row->exchange = QStringLiteral("MCX");
        row->name = row->symbol;
        index_.insert(row->symbol, i);
        rows_.push_back(std::move(row));
    }
    QObject::connect(&model_, &QAbstractItemModel::dataChanged, &model_, [this] { ++changes_; });
}

bool QuoteBook::take(const getScriptFromSocket::GetScriptFromSocket& message) {
    if (!message.isLive() || !message.data) return false;
    const auto found = index_.constFind(message.data->symbol);
    if (found == index_.cend()) return false;
    // The copy comes before the signal because directly connected listeners run inside it and
    // would otherwise read the old values.
    rows_[static_cast<std::size_t>(*found)]->copyObject(*message.data);
    model_.rowChanged(*found);
    return true;
}

}  // namespace bench
