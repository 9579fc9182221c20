#pragma once
// A loaded level whose parameter file holds the demo's world templates, a test's own templates and game
// rules with the given words (with the special templates that name them and the gold template).
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

#include "../LoadedLevelTest.h"
#include "../ActionUpdatesTestSupport.h"
#include "gamecore/Gameplay/Hero/HeroItems.h"
#include "gamecore/Session/ParamFile.h"
#include "tools/lib/ParWriter.h"
#include "tools/lib/WorldParams.h"

class CHeroRulesLevelTest : public CLoadedLevelTest {
protected:
    // addOwn adds the test's templates to the group and answers the gold template (0 for none).
    void LoadParameters(std::initializer_list<std::pair<int, int32_t>> rules,
                        const std::function<uint32_t(CParFileWriter&, int)>& addOwn = {})
    {
        FreeParameters();
        CParFileWriter writer;
        const int nGroup = AddDemoWorldTemplates(writer);
        const uint32_t nGold = addOwn ? addOwn(writer, nGroup) : 0;
        const uint32_t nRules = AddObjectTemplate(writer, nGroup, "Rules", 0, "", rules);
        AddSpecialUpdateGroup(writer, {{SPECIAL_UPDATE_GOLD, nGold}, {SPECIAL_UPDATE_GAME_RULES, nRules}});
        ASSERT_EQ(ReadParBytes(ParContent(writer)), 1);
    }
};
