/*
 * Reads positions and sends the two writes that roll them over or square them off. The reads pass
 * their filter ids through idRules::idFor, with a rule for each key that differs between the list
 * and the tree. The writes add the address, device id and computer name held in the shared state,
 * and hand over records of the user and symbols concerned, along with the caller's words.
 */
#include <type_traits>

#include "core/WritesInFlight.h"
#include "model/positionModelClass.h"
#include "model/symbolRequestModelClass.h"
#include "net/AllApiCallService.h"
#include "net/calls/BodyText.h"
#include "net/calls/IdRules.h"
#include "net/calls/Reads.h"
#include "net/calls/Writes.h"

// The net-position list, the position tree of one symbol, roll-over and square-off.

using bodyText::utf8;
using idRules::Empty;
using idRules::idFor;
using nlohmann::ordered_json;

// The service names this reply without its header; it must stay the model file's own.
static_assert(std::is_same_v<AllApiCallService::PositionModel, positionModelClass::PositionModel>);

void AllApiCallService::positionListCall(std::int64_t page, const std::optional<Num>& exchangeId,
                                         const std::optional<Num>& symbolId, const std::optional<Num>& userId,
                                         QObject* context, Done<PositionModel> done) {
    // With all three ids at -1 this sends userId -1 and the empty text for the other two. With
    // none chosen it sends the empty text for userId and exchangeId, and null for symbolId.
    ordered_json body = {
        {"page", page},
        // The grid shows every position at once; it does not page.
        {"limit", 200000},
        {"search", ""},
        {"userId", idFor(userId, Empty::None)},
        {"exchangeId", idFor(exchangeId, Empty::MinusOneOrNone)},
        {"symbolId", idFor(symbolId, Empty::MinusOne)},
    };
    post<PositionModel>(reads::positions(), std::move(body), context, std::move(done), {.logRequestBody = true});
}

void AllApiCallService::netPositionTreeListCall(const std::optional<Num>& exchangeId,
                                                const std::optional<Num>& symbolId, const std::optional<Num>& userId,
                                                QObject* context, Done<PositionModel> done) {
    // The rules differ from the list above: with all three ids at -1 each goes as the empty text,
    // and with none chosen userId is the empty text while symbolId and exchangeId are null.
    ordered_json body = {
        {"search", ""},
        {"userId", idFor(userId, Empty::MinusOneOrNone)},
        {"symbolId", idFor(symbolId, Empty::MinusOne)},
        {"exchangeId", idFor(exchangeId, Empty::MinusOne)},
    };
    post<PositionModel>(reads::positionTree(), std::move(body), context, std::move(done), {.logRequestBody = true});
}

void AllApiCallService::rollOverTradeCall(const QStringList& symbolIds, const std::optional<Num>& userId,
                                          QObject* context, Done<CommonModel> done, const WriteWords& words) {
    const MainState& state = core().state();
    ordered_json body = {
        {"symbolId", idRules::idTexts(symbolIds)}, {"userId", json::orNull(userId)},
        {"ipAddress", utf8(state.publicIp)},       {"deviceId", utf8(state.deviceId)},
        {"orderMethod", utf8(state.computerName)},
    };
    // The records come from the same user and symbol ids as the body, so both describe one set of
    // positions.
    post<CommonModel>(writes::rollOver(), std::move(body), context, std::move(done),
                      {.records = writeRecords::positions(userId, symbolIds), .words = words});
}

void AllApiCallService::squareOffPositionCall(const std::vector<SymbolRequestData>& positions,
                                              const std::optional<Num>& userId, QObject* context,
                                              Done<CommonModel> done, const WriteWords& words) {
    const MainState& state = core().state();
    ordered_json body = {
        {"userId", json::orNull(userId)},
        // An empty list still goes out: the server answers it like any other.
        {"symbolData", json::listToJson(positions)},
        {"ipAddress", utf8(state.publicIp)},
        {"deviceId", utf8(state.deviceId)},
        {"orderMethod", utf8(state.computerName)},
    };
    // Only positions that have a symbolId count towards the records, while the body keeps the
    // whole list: ids 5, none and 9 send three entries but give the records 5 and 9.
    std::vector<Num> symbolIds;
    for (const SymbolRequestData& p : positions)
        if (p.symbolId) symbolIds.push_back(*p.symbolId);
    post<CommonModel>(writes::squareOff(), std::move(body), context, std::move(done),
                      {.records = writeRecords::positions(userId, symbolIds), .words = words});
}
