#pragma once

#include <QFont>
#include <QString>

// What a list grid's column shows, so that its default width holds the widest text of that kind in
// the grid's cell font: a width worked out from the font and the text's format, never from the rows
// loaded, so every list opens with the same widths.
namespace columnKinds {

enum class Kind {
    text,      // names, statuses, addresses: the default table's width
    quantity,  // a quantity with 2 decimals: up to the order box's 10 digits, and a sign
    amount,    // a price or an amount with 2 decimals: up to 9 digits before the point, and a sign
    dateTime,  // "dd/MM/yyyy hh:mm:ss AP"
    contract,  // a contract's name: an underlying of up to 10 capitals, an expiry month, a strike, CE/PE
};

// The font every list grid draws its cells in, and the room the cell keeps on each side of its text.
QFont cellFont();
constexpr int cellInset = 5;

// The kind of a list column by its title (the titles are shared by the screens that show them).
Kind of(const QString& title);

// The widest text of a kind in the cell font, and the width a cell needs to show it whole (0 for
// plain text, whose width the default table gives).
QString widestText(Kind kind);
double width(Kind kind);

}  // namespace columnKinds
