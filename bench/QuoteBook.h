#pragma once

#include <QAbstractTableModel>
#include <QByteArray>
#include <QHash>
#include <QString>

#include <cstddef>
#include <memory>
#include <vector>

#include "model/getScriptFromSocket.h"

namespace bench {

using Rows = std::vector<std::shared_ptr<getScriptFromSocket::ScriptData>>;

// One stream message of about 900 bytes, five depth levels a side, for quoteSymbol().
QByteArray quoteMessage();
// The symbol the quote message carries; it sits at `quoteRow` of every book.
QString quoteSymbol();
inline constexpr int bookRows = 1000;
inline constexpr int quoteRow = 500;

// The smallest grid model a quote screen has: enough for dataChanged to reach its listeners.
class QuoteTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit QuoteTableModel(const Rows& rows, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // Every cell of the row changed: one signal, as the watch sends per quote.
    void rowChanged(int row);

private:
    const Rows& rows_;
};

// What a quote screen holds: its rows, the symbol index into them and its grid model.
class QuoteBook {
public:
    QuoteBook();

    // Find, copy in place and notify; false when the quote is not live or not one of ours.
    bool take(const getScriptFromSocket::GetScriptFromSocket& message);

    // How many rows were notified since the book was made.
    std::size_t changes() const { return changes_; }
    const Rows& rows() const { return rows_; }

private:
    Rows rows_;
    QHash<QString, int> index_;
    QuoteTableModel model_;
    std::size_t changes_ = 0;
};

}  // namespace bench
