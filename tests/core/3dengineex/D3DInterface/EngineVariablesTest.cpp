/*
 * Checks the engine's console variables from two sides: that names in the console lead to their
 * values, and that reader functions keep out-of-range values within limits. The tests share the
 * global console and the one set of engine variables, so a test that changes values has to put
 * them back.
 */
#include "3dengineex/D3DInterface/EngineVariables.h"

#include "common/ErrorCapture.h"
#include "enginecore/Misc/Console.h"

#include <gtest/gtest.h>

namespace {

TEST(EngineVariables, EveryEntryIsRegisteredAndTwoNamesReachOneValue)
{
    CConsole& console = GetConsole();
    for (const char* szName : {"Engine.CameraFov", "Engine.PresentAtStart", "Engine.TShadowFocus",
                               "Engine.ApplyCameraFov", "Engine.ParticleDrawLayers", "Engine.TextureListQuery",
                               "Engine.DistantLandParam0", "Engine.DistantLandParam4", "Engine.TerrainLightScale1",
                               "Engine.TerrainLightScale2", "Engine.TerrainNodeParam", "Engine.TerrainQualityFactor"})
        EXPECT_GE(console.FindCommand(szName), 0) << szName;
    EXPECT_EQ(console.GetCommand(console.FindCommand("Engine.PostSetA5")).GetVariable(),
              console.GetCommand(console.FindCommand("Engine.PostSetA5Alt")).GetVariable());
}

TEST(EngineVariables, ADuplicateNameIsReportedAndTheRestStillRegister)
{
    // Registering the table a second time finds every name taken: each is reported, none stops the rest.
    CErrorCapture errors;
    // The console already holds the table at this point, so every refusal comes from a name that
    // is taken, and the returned count must match the captured reports one for one.
    const int nRefused = RegisterEngineVariables();
    EXPECT_GT(nRefused, 100);
    EXPECT_EQ(errors.Count(), size_t(nRefused));
    EXPECT_TRUE(errors.Contains("Engine variable [Engine.HpBlend] is already registered !"));
}

TEST(EngineVariables, ReadersClampConsoleValues)
{
    SEngineVariables& vars = EngineVars();
    // A whole copy is kept because later tests read the same global object.
    const SEngineVariables saved = vars;
    vars.WorkerIdleSleep = -250;
    vars.WorkerWaitSleep = 1000000;
    vars.TextureLodBias = 40;
    EXPECT_EQ(ReadWorkerIdleSleep(), 0);
    EXPECT_EQ(ReadWorkerWaitSleep(), 100);
    EXPECT_EQ(ReadTextureLodBias(), 16);
    vars = saved;
}

} // namespace
