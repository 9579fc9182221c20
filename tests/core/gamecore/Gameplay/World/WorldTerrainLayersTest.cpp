/*
 * Checks two fallbacks of a level's terrain layers: the texture list that is filled up with
 * default names, and the refresh of the layers when the level has no terrain. In the second case
 * the errors and the load progress are observed through objects set up by the test.
 */
#include "gamecore/Gameplay/World/World.h"

#include <gtest/gtest.h>

#include <string>

#include "common/ErrorCapture.h"
#include "gamecore/Gameplay/World/LevelLoadSteps.h"
#include "gamecore/Session/GameLoadProgress.h"

TEST(WorldTerrainLayers, TheTextureSetIsCompletedWithTheDefaultOfEachKind)
{
    // Lists shorter than 44 names are filled up to 44 and longer ones keep their size. With 20
    // names read, slots 20 to 23 get the grass default, 24 to 27 the liquid one and 28 to 43 the
    // mesh.
    const struct {
        int nNamesRead;
        int nSize;
    } cases[] = {{20, 44}, {0, 44}, {43, 44}, {50, 50}};
    for (const auto& c : cases) {
        CArray<CSStringA> arrNames;
        // Slot 3 is read as an empty name and must stay empty: only slots past the end of the list
        // are filled.
        for (int i = 0; i < c.nNamesRead; ++i)
            arrNames.Add(CSStringA(i == 3 ? "" : ("read" + std::to_string(i)).c_str()));
        CWorld::FillDefaultTextureSet(arrNames);
        ASSERT_EQ(arrNames.GetSize(), c.nSize) << c.nNamesRead;
        for (int i = 0; i < c.nSize; ++i) {
            const std::string strExpected = i < c.nNamesRead ? (i == 3 ? "" : "read" + std::to_string(i))
                                            : i < 16         ? "terrains/default.dds"
                                            : i < 24         ? "grasses/default.dds"
                                            : i < 28         ? "liquids/default.dds"
                                                             : "SPECIAL/DEFAULTMESH.vdf";
            EXPECT_EQ(std::string(arrNames[i].GetText()), strExpected) << c.nNamesRead << " names, slot " << i;
        }
    }
}

TEST(WorldTerrainLayers, WithoutATerrainEachLayerSaysWhatWasMissingAndTheLoadStillAdvances)
{
    CErrorCapture errors;
    CRef<CGameLoadProgress> progress(new CGameLoadProgress("Bkg"));
    // Just these three steps carry weight, so the fraction reaches 1 only when all of them are
    // reported.
    for (const char* szStep : {LOAD_STEP_LEVEL_MANAGER_WATER, LOAD_STEP_LEVEL_MANAGER_GRASS, LOAD_STEP_LEVEL_MANAGER_FOG})
        progress->SetLoadStepWeight(szStep, 1.0f, 1.0f);
    SetGameLoadProgress(progress.Get());
    CWorld level;
    level.RefreshLevelManagerData(false, false);
    EXPECT_FLOAT_EQ(progress->GetFraction(), 0.0f) << "nothing reported without the progress flag";
    level.RefreshLevelManagerData(false, true);
    EXPECT_FLOAT_EQ(progress->GetFraction(), 1.0f);
    // The global progress is cleared before the local reference that keeps the object alive ends.
    SetGameLoadProgress(nullptr);
    for (const char* szLayer : {"its water", "its grass", "its texture weights", "its fog"})
        EXPECT_TRUE(errors.Contains(szLayer)) << szLayer;
    for (const std::string& strReport : errors.Reports())
        EXPECT_NE(strReport.find("has no terrain"), std::string::npos) << strReport;
}
