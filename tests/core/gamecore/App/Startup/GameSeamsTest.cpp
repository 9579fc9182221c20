// The shell's seams: each is filled by the start-up step its row names, by no earlier one, and is empty
// again once shutdown has taken its stage down.
#include "gamecore/App/Startup/GameSeams.h"

#include "gamecore/App/Startup/GameStartup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The names of the rows whose seam is set (bSet) or empty, among the stages given.
std::vector<std::string> RowsWhere(bool bSet, ESeamStage eFirst, ESeamStage eLast)
{
    int nCount = 0;
    const SSeamRow* pRows = GetSeamRows(nCount);
    std::vector<std::string> arrNames;
    for (int i = 0; i < nCount; ++i)
        if (pRows[i].m_eStage >= eFirst && pRows[i].m_eStage <= eLast && pRows[i].m_pfnIsSet() == bSet)
            arrNames.push_back(pRows[i].m_szInterface);
    return arrNames;
}

std::vector<std::string> EmptyRows(ESeamStage eFirst, ESeamStage eLast = SEAM_STAGE_INTERFACE_ENGINE)
{
    return RowsWhere(false, eFirst, eLast);
}

std::vector<std::string> SetRows(ESeamStage eFirst, ESeamStage eLast = SEAM_STAGE_INTERFACE_ENGINE)
{
    return RowsWhere(true, eFirst, eLast);
}

ESeamStage Next(ESeamStage eStage)
{
    return ESeamStage(eStage + 1);
}

TEST(GameSeams, EachStageFillsItsOwnSeamsAndShutdownEmptiesThemInReverse)
{
    const std::vector<std::string> arrNone;
    ASSERT_EQ(SetRows(SEAM_STAGE_GAME_OBJECTS), arrNone) << "a seam is set before start-up";
    for (int i = 0; i < SEAM_STAGE_COUNT; ++i) {
        const ESeamStage eStage = ESeamStage(i);
        InstallSeams(eStage);
        EXPECT_EQ(EmptyRows(SEAM_STAGE_GAME_OBJECTS, eStage), arrNone) << "after stage " << i;
        if (eStage + 1 < SEAM_STAGE_COUNT) {
            EXPECT_EQ(SetRows(Next(eStage)), arrNone) << "set early, by stage " << i;
        }
    }
    for (int i = SEAM_STAGE_COUNT - 1; i >= 0; --i) {
        const ESeamStage eStage = ESeamStage(i);
        RemoveSeams(eStage);
        EXPECT_EQ(SetRows(eStage), arrNone) << "left after removing stage " << i;
        if (eStage > 0) {
            EXPECT_EQ(EmptyRows(SEAM_STAGE_GAME_OBJECTS, ESeamStage(eStage - 1)), arrNone)
                << "removed early, by stage " << i;
        }
    }
}

template <class TStep>
const TStep& FindStep(const TStep* pSteps, int nCount, const char* szName)
{
    for (int i = 0; i < nCount; ++i)
        if (std::strcmp(pSteps[i].m_szName, szName) == 0)
            return pSteps[i];
    ADD_FAILURE() << "no step " << szName;
    return pSteps[0];
}

// The program's own tables run the stages: the steps that need no device, window or sound output are run
// here as start-up and shutdown run them.
TEST(GameSeams, TheStartUpAndShutdownStepsFillAndEmptyTheirStages)
{
    const struct {
        const char* szStep;
        ESeamStage eStage;
    } STEPS[] = {
        {"game interface objects", SEAM_STAGE_GAME_OBJECTS},
        {"menu and message-box hosts", SEAM_STAGE_MENU_HOSTS},
        {"interface engine", SEAM_STAGE_INTERFACE_ENGINE},
    };
    const std::vector<std::string> arrNone;
    int nStartup = 0;
    int nShutdown = 0;
    const SStartupStep* pStartup = GetStartupSteps(nStartup);
    const SShutdownStep* pShutdown = GetShutdownSteps(nShutdown);
    for (const auto& step : STEPS) {
        EXPECT_EQ(FindStep(pStartup, nStartup, step.szStep).m_pfnRun(""), 1) << step.szStep;
        EXPECT_EQ(EmptyRows(step.eStage, step.eStage), arrNone) << step.szStep;
    }
    for (const auto& step : STEPS) {
        EXPECT_EQ(FindStep(pShutdown, nShutdown, step.szStep).m_pfnRun(), 1) << step.szStep;
        EXPECT_EQ(SetRows(step.eStage, step.eStage), arrNone) << step.szStep;
    }
}

} // namespace
