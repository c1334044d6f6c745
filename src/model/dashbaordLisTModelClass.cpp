/*
 * Reads the dashboard reply's lists of best and worst users, masters and symbols, and writes them
 * back under the same keys. dashboardData handles the eight lists, while Top5 and Top5Symbol each
 * convert a single row. Every list key appears once in fromJson and once in toJson, and the two
 * must stay in step.
 */
#include "model/dashbaordLisTModelClass.h"

#include "model/NumText.h"

namespace dashbaordLisTModelClass {

using json::listToJson;
using json::orNull;
using nlohmann::ordered_json;

namespace {

// The server sends ids as numbers or numeric text; they go back as text.
ordered_json idText(const std::optional<Num>& id) {
    // A row without an id keeps its key, with null as the value.
    if (!id) return nullptr;
    return json::toJson(numText::asReceived(*id));
}

}  // namespace

Top5 Top5::fromJson(const json::Object& o) {
    // The values fill the members by position, so they must follow the declaration order. userName
    // and name have the same type, so swapping them would still compile.
    return {o.lenientNumber("totalProfitLoss"), o.text("userName"), o.text("name"), o.lenientNumber("userId")};
}

ordered_json Top5::toJson() const {
    // The braces make a JSON object only because each inner pair starts with a string; otherwise
    // nlohmann would build an array.
    return {{"totalProfitLoss", orNull(totalProfitLoss)},
            {"userName", orNull(userName)},
            {"name", orNull(name)},
            {"userId", idText(userId)}};
}

Top5Symbol Top5Symbol::fromJson(const json::Object& o) {
    // Also positional: symbolTitle comes before symbolName, as in the struct.
    return {o.lenientNumber("totalProfitLoss"), o.text("symbolTitle"), o.text("symbolName"),
            o.lenientNumber("symbolId")};
}

ordered_json Top5Symbol::toJson() const {
    return {{"totalProfitLoss", orNull(totalProfitLoss)},
            {"symbolTitle", orNull(symbolTitle)},
            {"symbolName", orNull(symbolName)},
            {"symbolId", idText(symbolId)}};
}

dashboardData dashboardData::fromJson(const json::Object& o) {
    dashboardData d;
    // User and master lists share the Top5 row; only the two symbol lists take Top5Symbol, whose
    // keys differ.
    d.top5ProfitUser = o.list<Top5>("top5ProfitUser");
    d.top5LossUser = o.list<Top5>("top5LossUser");
    d.top5LossSymbol = o.list<Top5Symbol>("top5LossSymbol");
    d.top5ProfitSymbol = o.list<Top5Symbol>("top5ProfitSymbol");
    d.top5LossMaster = o.list<Top5>("top5LossMaster");
    d.top5ProfitMaster = o.list<Top5>("top5ProfitMaster");
    d.top5WeekWiseLossMaster = o.list<Top5>("top5WeekWiseLossMaster");
    d.top5WeekWiseProfitMaster = o.list<Top5>("top5WeekWiseProfitMaster");
    return d;
}

ordered_json dashboardData::toJson() const {
    ordered_json out = ordered_json::object();
    out["top5ProfitUser"] = listToJson(top5ProfitUser);
    out["top5LossUser"] = listToJson(top5LossUser);
    out["top5LossSymbol"] = listToJson(top5LossSymbol);
    out["top5ProfitSymbol"] = listToJson(top5ProfitSymbol);
    out["top5LossMaster"] = listToJson(top5LossMaster);
    out["top5ProfitMaster"] = listToJson(top5ProfitMaster);
    out["top5WeekWiseLossMaster"] = listToJson(top5WeekWiseLossMaster);
    out["top5WeekWiseProfitMaster"] = listToJson(top5WeekWiseProfitMaster);
    return out;
}

}  // namespace dashbaordLisTModelClass
