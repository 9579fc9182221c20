#pragma once
// A mounted data folder with a campaign file and two small levels of the demo's objects, and the
// parameter file those objects need, for tests of games that run on levels.
#include "core/enginecore/ResourceSystem/VfsTestFixture.h"
#include "core/gamecore/Session/ParTestSupport.h"
#include "gamecore/App/Game/GameSession.h"
#include "gamecore/Gameplay/ObjectIdText.h"
#include "gamecore/Gameplay/World/GameLevels.h"
#include "gamecore/Session/ScriptSession.h"
#include "gamecore/Session/ParamFile.h"
#include "tools/lib/LevelWriter.h"
#include "tools/lib/WorldParams.h"

class CGameLevelsTest : public CVfsTest {
protected:
    static constexpr const char* CAMPAIGN = "Scripts\\Campaign.zco";

    void SetUp() override
    {
        CVfsTest::SetUp();
        CParFileWriter writer;
        AddDemoWorldTemplates(writer);
        ASSERT_EQ(ReadParBytes(ParContent(writer)), 1);
        WriteHostFile("data/Scripts/Campaign.zco", "unit");
        WriteHostFile("data/Levels/Damaged.lnd", "not a level");
        CLevelFileBuilder west(8, 8);
        CLevelFileBuilder east(8, 8);
        west.Object(Line("Signpost", 1100, 900)).Object(Line("Herb", 700, 1500)).Object(Line("Herb", 300, 300));
        east.Object(Line("Signpost", 600, 600)).Object(Line("Herb", 1200, 1200));
        std::filesystem::create_directories(m_dir.Path() / "data" / "Levels");
        ASSERT_TRUE(west.WriteFile(Host("data/Levels/West.lnd").c_str()));
        ASSERT_TRUE(east.WriteFile(Host("data/Levels/East.lnd").c_str()));
        Mount(Vfs("data"));
    }
    void TearDown() override
    {
        EndCurrentGame(0, 0, 0);
        FreeParameters();
        CVfsTest::TearDown();
    }

    // The campaign running with the west level loaded and current.
    void StartOnWestLevel()
    {
        ASSERT_EQ(StartCampaign(CAMPAIGN, 0, 0, ""), 1);
        GetScriptSession().LoadLevel("Levels\\West.lnd", "", 0);
        ASSERT_EQ(GetGameLevels().GetSize(), 1);
        SetCurrentLevel(GetGameLevels()[0]);
    }

    static SStoreableLine Line(const char* szName, int x, int y)
    {
        SStoreableLine line;
        line.m_strName = szName;
        line.m_nX = x;
        line.m_nY = y;
        line.m_nZ = 4096;
        return line;
    }
};
