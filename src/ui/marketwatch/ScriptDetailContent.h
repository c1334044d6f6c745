#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "model/getScriptFromSocket.h"

// What the market picture shows of a quote, as texts: its title, the direction of its change, its
// depth cards and its price box. The window draws exactly this.
namespace scriptDetailContent {

using Quote = getScriptFromSocket::ScriptData;

struct DepthLine {
    QString price;
    QString orders;
    QString quantity;
    friend bool operator==(const DepthLine&, const DepthLine&) = default;
};

struct DepthCard {
    QString head;  // "Bid" or "Offer", over the price column
    std::vector<DepthLine> lines;
    QString total;  // tbq or tsq
};

struct PriceLine {
    QString label;
    QString value;
    friend bool operator==(const PriceLine&, const PriceLine&) = default;
};

struct Content {
    QString title;
    bool isDown = false;  // ch below 0
    DepthCard bid;
    DepthCard offer;
    std::vector<PriceLine> left;
    std::vector<PriceLine> right;
};

inline const QString absentValue = QStringLiteral("--");

// A number as received (2450 -> "2450", 2450.0 -> "2450.0"), or `absent` when there is none.
QString plain(const std::optional<Num>& n, const QString& absent);

// Both cards always: a side nobody quotes (or a quote without depth) shows its head and total over no
// levels, so the picture keeps its halves where they were.
Content of(const Quote& quote);

}  // namespace scriptDetailContent
