#pragma once
// The group of special updates a test's parameter file needs when it names templates there: the gold
// template, the game rules, the teleport markers.
#include <initializer_list>
#include <string>
#include <utility>

#include "gamecore/Session/ParamFile.h"
#include "tools/lib/ParWriter.h"

// Appends a group of special updates, entries 1 to 23, where the listed entries name templates (the gold
// template at 6, the game rules at 23, ...) and the others 0; templates added to the group afterwards
// follow them.
inline int AddSpecialUpdateGroup(CParFileWriter& writer, std::initializer_list<std::pair<int, uint32_t>> named)
{
    const int nGroup = writer.AddGroup();
    writer.AddTemplate(nGroup, "__SPECIAL_UPDATES_FIRST__").Int(0);
    for (int n = 1; n <= SPECIAL_UPDATE_GAME_RULES; ++n) {
        uint32_t nWord = 0;
        for (const auto& entry : named)
            nWord = entry.first == n ? entry.second : nWord;
        writer.AddTemplate(nGroup, ("Special" + std::to_string(n)).c_str()).Int(static_cast<int32_t>(nWord));
    }
    return nGroup;
}
