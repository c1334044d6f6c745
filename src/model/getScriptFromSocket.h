#pragma once

#include <QString>
#include <QVarLengthArray>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "model/DateTime.h"
#include "model/Json.h"
#include "model/Num.h"

// The live quote of one symbol, as the quote stream delivers it, and its market depth.
namespace getScriptFromSocket {

// One depth level (either side).
struct Buy {
    std::optional<Num> orders;
    std::optional<Num> price;
    std::optional<Num> quantity;

    static constexpr json::Keys<3> keys{{"orders", "price", "quantity"}};
    static Buy fromFields(const json::FieldSet& f);
    static Buy fromJson(const json::Object& o);
    nlohmann::ordered_json toJson() const;
};

struct Depth {
    // Five levels a side is what the stream sends: held inline, so a depth is one allocation.
    using Levels = QVarLengthArray<Buy, 5>;
    Levels buy;
    Levels sell;

    static constexpr json::Keys<2> keys{{"buy", "sell"}};
    static Depth fromFields(const json::FieldSet& f);
    static Depth fromJson(const json::Object& o);
    nlohmann::ordered_json toJson() const;
};

struct ScriptData {
    Num bid = Num::real(0);
    Num ask = Num::real(0);
    Num ch = Num::real(0);
    Num chp = Num::real(0);
    Num ltp = Num::real(0);
    Num open = Num::real(0);
    Num high = Num::real(0);
    Num low = Num::real(0);
    Num close = Num::real(0);
    // A quote made here (a placeholder row) holds 0.0; one read from the stream may lack them.
    std::optional<Num> volume = Num::real(0);
    std::optional<Num> oi = Num::real(0);
    std::optional<Num> tbq = Num::real(0);
    std::optional<Num> tsq = Num::real(0);
    std::optional<Num> ts = Num::real(0);
    std::optional<Num> ls = Num::real(0);
    std::optional<Num> lc = Num::real(0);
    std::optional<Num> uc = Num::real(0);
    std::optional<Num> strikePrice = Num::real(0);
    std::optional<DateTime> expiry;
    QString exchange;
    QString name;
    QString masterName;
    QString instrumentType;
    QString symbol;  // the key rows are matched by
    // Never changed in place once read, so quotes may share it.
    std::shared_ptr<const Depth> depth;
    std::optional<DateTime> ltt;
    std::optional<DateTime> tickTime;  // set by the market watch, never on the wire

    // In the order the stream writes them.
    static constexpr json::Keys<26> keys{{"bid",
                                          "ask",
                                          "ch",
                                          "chp",
                                          "ltp",
                                          "open",
                                          "high",
                                          "low",
                                          "close",
                                          "volume",
                                          "oi",
                                          "tbq",
                                          "tsq",
                                          "ts",
                                          "ls",
                                          "lc",
                                          "uc",
                                          "strikePrice",
                                          "expiry",
                                          "exchange",
                                          "name",
                                          "masterName",
                                          "instrumentType",
                                          "symbol",
                                          "depth",
                                          "ltt"}};
    static ScriptData fromFields(const json::FieldSet& f);
    static ScriptData fromJson(const json::Object& o);
    nlohmann::ordered_json toJson() const;

    // Takes a newer quote in place, keeping this row's own strike price, master name, instrument
    // type and last trade time. The depth is shared with `other`.
    void copyObject(const ScriptData& other);

    // Quotes are the same when they are for the same symbol.
    friend bool operator==(const ScriptData& a, const ScriptData& b) { return a.symbol == b.symbol; }
};

// One stream message.
struct GetScriptFromSocket {
    std::optional<bool> status;
    std::optional<QString> message;
    std::optional<ScriptData> data;

    // Never on the wire: set by the quote stream when this live message stands for several of its
    // symbol that waited together. The live quote received just before it (the previous quote of
    // the colour rules), and whether the last price changed anywhere among them (a last-price log
    // then records a change even when the price is back where it was).
    std::shared_ptr<const ScriptData> previousData;
    bool ltpChangedMeanwhile = false;
    // Never on the wire: the number (symbolIds) of data's symbol, given as the stream read it, so the
    // stream's own steps do not look the text up again; -1 when not given.
    int symbolNumber = -1;

    // Receivers act only on a message whose status is true.
    bool isLive() const { return status == true; }

    static constexpr json::Keys<3> keys{{"status", "message", "data"}};
    static GetScriptFromSocket fromFields(const json::FieldSet& f);
    static GetScriptFromSocket fromJson(const json::Object& o);
    nlohmann::ordered_json toJson() const;
};

}  // namespace getScriptFromSocket
