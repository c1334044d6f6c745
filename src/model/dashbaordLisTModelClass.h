#pragma once

#include <QString>

#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "model/Envelope.h"
#include "model/Json.h"
#include "model/Meta.h"
#include "model/Num.h"

// The dashboard's eight top-five lists, in one reply. Rows stay in the server's order and are not
// cut to five.
namespace dashbaordLisTModelClass {

using Meta = meta::MessageMeta;

// A user or master row.
struct Top5 {
    std::optional<Num> totalProfitLoss;
    std::optional<QString> userName;
    std::optional<QString> name;
    std::optional<Num> userId;  // written back as decimal text

    static Top5 fromJson(const json::Object& o);
    nlohmann::ordered_json toJson() const;
};

struct Top5Symbol {
    std::optional<Num> totalProfitLoss;
    std::optional<QString> symbolTitle;
    std::optional<QString> symbolName;
    std::optional<Num> symbolId;  // written back as decimal text

    static Top5Symbol fromJson(const json::Object& o);
    nlohmann::ordered_json toJson() const;
};

struct dashboardData {
    std::vector<Top5> top5ProfitUser;
    std::vector<Top5> top5LossUser;
    std::vector<Top5Symbol> top5LossSymbol;
    std::vector<Top5Symbol> top5ProfitSymbol;
    std::vector<Top5> top5LossMaster;
    std::vector<Top5> top5ProfitMaster;
    std::vector<Top5> top5WeekWiseLossMaster;
    std::vector<Top5> top5WeekWiseProfitMaster;

    static dashboardData fromJson(const json::Object& o);
    nlohmann::ordered_json toJson() const;
};

using DashboardListModel = envelope::RecordReply<Meta, dashboardData>;

}  // namespace dashbaordLisTModelClass
