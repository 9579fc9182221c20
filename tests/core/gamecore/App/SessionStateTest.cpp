/*
 * Runs InitGameData and DoneGameData against a temporary data folder and checks the global tables
 * they fill and empty: parameters, texts and nearby cells. One test supplies a demo data set, the
 * other an empty mount. Since these tables outlive a test, the fixture clears them after each one.
 */
#include "gamecore/App/SessionState.h"

#include "core/enginecore/ResourceSystem/VfsTestFixture.h"
#include "enginecore/Misc/Translator.h"
#include "gamecore/App/NearbyCells.h"
#include "gamecore/App/ParamFile.h"
#include "tools/lib/LanguageFileWriter.h"
#include "tools/lib/ParWriter.h"

#include "common/ErrorCapture.h"

#include <gtest/gtest.h>

namespace {

class GameData : public CVfsTest {
protected:
    void TearDown() override
    {
        DoneGameData();
        CTranslator::FreeTables();
        CVfsTest::TearDown();
    }

    // A data folder holding the demo parameter file and a language file with the window title.
    void MountDemoData()
    {
        // The files are written before the folder is mounted, so that the mount finds them.
        std::filesystem::create_directories(m_dir.Path() / "data" / "Parameters");
        ASSERT_TRUE(WriteDemoParFile(Host("data/Parameters/Quellmoor.par").c_str(), SGuid{1, 2, 3, {4}}));
        CLanguageFileWriter language;
        language.AddText("translateMainWndTitle", u"Quellmoor");
        std::filesystem::create_directories(m_dir.Path() / "data" / "Language");
        ASSERT_TRUE(language.WriteFile(Host("data/Language/English.lan")));
        Mount(Vfs("data"));
    }
};

TEST_F(GameData, StartUpLoadsTheDataAndShutdownFreesIt)
{
    MountDemoData();
    CErrorCapture errors;
    ASSERT_EQ(InitGameData(), 1);
    EXPECT_EQ(errors.Count(), 0u);

    EXPECT_NE(GetParFileContentHash(), 0u);
    EXPECT_NE(GetUpdateIdByName("__SPECIAL_UPDATES_FIRST__"), 0u);
    EXPECT_TRUE(CTranslator::HasText("translateMainWndTitle"));
    EXPECT_GT(s_arrNearbyCells.GetSize(), 0);
    // The list for the largest radius must cover every nearby cell.
    EXPECT_EQ(s_arrSeeingPoints[NEARBY_CELL_RADII - 1].GetSize(), s_arrNearbyCells.GetSize());

    // TearDown calls this again, so a second call on tables that are already empty has to be
    // harmless.
    DoneGameData();
    EXPECT_EQ(GetItemGroups().GetSize(), 0);
    EXPECT_EQ(GetParFileContentHash(), 0u);
    EXPECT_EQ(s_arrNearbyCells.GetSize(), 0);
    for (const auto& list : s_arrSeeingPoints)
        EXPECT_EQ(list.GetSize(), 0);
}

TEST_F(GameData, AMissingParameterFileLeavesEmptyTablesWithoutAReport)
{
    // Nothing is written for this mount, so no parameter file can be found. Start-up still returns
    // 1, and the nearby cells are filled all the same because they do not depend on that file.
    Mount(Vfs("empty"));
    CErrorCapture errors;
    EXPECT_EQ(InitGameData(), 1);
    EXPECT_EQ(errors.Count(), 0u);
    EXPECT_EQ(GetItemGroups().GetSize(), 0);
    EXPECT_GT(s_arrNearbyCells.GetSize(), 0);
}

} // namespace
