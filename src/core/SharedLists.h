#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

#include "model/allSymbolListModelClass.h"
#include "model/constantModelClass.h"
#include "model/exchangeListModelClass.h"
#include "model/myUserListModelClass.h"

// The option lists the filter panels of many windows share. The server-backed ones are replaced
// whole by their loaders; a generation per list lets a loader drop a reply that a newer load of the
// same list has overtaken.
struct SharedLists {
    std::vector<exchangeListModelClass::ExchangeData> arrExchange;
    std::vector<allSymbolListModelClass::GlobalSymbolData> arrAllScript;
    std::vector<myUserListModelClass::UserData> arrUserList;
    std::vector<constantModelClass::AddMaster> arrLeverageList;
    std::vector<constantModelClass::AddMaster> arrStatuslist;
    std::vector<constantModelClass::Type> arrTradeStatus;
    QStringList arrPLTypeforAccount = {QStringLiteral("All"), QStringLiteral("Only M2M"), QStringLiteral("Only Release")};
    QStringList arrCustomDateSelection;

    std::uint64_t exchangeGeneration = 0;
    std::uint64_t scriptGeneration = 0;
    std::uint64_t userGeneration = 0;

    // Sign-in and both logouts start from empty lists, so nothing of another session shows.
    void resetServerLists() {
        arrExchange.clear();
        arrAllScript.clear();
        arrUserList.clear();
        arrLeverageList.clear();
        arrStatuslist.clear();
        arrTradeStatus.clear();
        ++exchangeGeneration;
        ++scriptGeneration;
        ++userGeneration;
    }
};
