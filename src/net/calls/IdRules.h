#pragma once

#include <QStringList>
#include <nlohmann/json.hpp>
#include <optional>

#include "model/Num.h"

// How a list body writes a filter id that a screen holds as -1 ("ALL") or as none. The server reads
// each key of each list its own way, so every key names its rule; they differ between lists on purpose.
namespace idRules {

enum class Empty {
    MinusOne,        // -1 goes as the empty text, none as null, any other id as it is
    MinusOneOrNone,  // -1 and none both go as the empty text
    None,            // none goes as the empty text, every id as it is (-1 included)
};

// -1.0 is "ALL" as much as -1: a screen may hold an id read as a real.
bool isAll(const Num& id);
// The id a filter box narrows by: none for "ALL" or no choice.
std::optional<Num> chosenId(const std::optional<Num>& id);

nlohmann::ordered_json idFor(const std::optional<Num>& id, Empty rule);

// A list of trade or symbol ids goes as texts, as the screens hold them.
nlohmann::ordered_json idTexts(const QStringList& ids);

}  // namespace idRules
