/*
 * Starts the game data from temporary data folders and checks both outcomes. A complete folder
 * must load without an error and be freed again at shutdown; a folder that lacks a file or holds a
 * damaged one must make InitGameData return 0 and name the cause. The game data, the translator's
 * tables and the mounted folder are shared by the whole process, so a test writes its files,
 * mounts the folder and then loads, and the fixture undoes this in the reverse order.
 */
#include "gamecore/App/Game/SessionState.h"

#include "core/enginecore/ResourceSystem/VfsTestFixture.h"
#include "enginecore/Misc/Translator.h"
#include "gamecore/App/Game/NearbyCells.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/ParamsSimpleArray.h"
#include "tools/lib/LanguageFileWriter.h"
#include "tools/lib/ParWriter.h"

#include "common/ErrorCapture.h"

#include <gtest/gtest.h>

namespace {

class GameData : public CVfsTest {
protected:
    void TearDown() override
    {
        // Runs also after tests that have called DoneGameData themselves, so that call has to
        // accept data that is already freed.
        DoneGameData();
        CTranslator::FreeTables();
        // A loaded parameter file keeps later parameter data in the arena for the rest of the run; the
        // next test reads its own as a fresh process would.
        s_bParamsArena = false;
        CVfsTest::TearDown();
    }

    // A data folder holding the demo parameter file and a language file with the window title.
    void MountDemoData()
    {
        std::filesystem::create_directories(m_dir.Path() / "data" / "Parameters");
        ASSERT_TRUE(WriteDemoParFile(Host("data/Parameters/Quellmoor.par").c_str(), SGuid{1, 2, 3, {4}}));
        WriteLanguage("data");
        Mount(Vfs("data"));
    }

    // A language file with the window title in a data folder below the test folder.
    void WriteLanguage(const std::string& strFolder)
    {
        CLanguageFileWriter language;
        language.AddText("translateMainWndTitle", u"Quellmoor");
        std::filesystem::create_directories(m_dir.Path() / strFolder / "Language");
        ASSERT_TRUE(language.WriteFile(Host(strFolder + "/Language/English.lan")));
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
    // The list for the last radius is as long as the table of nearby cells itself, so the two
    // tables must be built from the same widest radius.
    EXPECT_EQ(s_arrSeeingPoints[NEARBY_CELL_RADII - 1].GetSize(), s_arrNearbyCells.GetSize());

    DoneGameData();
    EXPECT_EQ(GetItemGroups().GetSize(), 0);
    EXPECT_EQ(GetParFileContentHash(), 0u);
    EXPECT_EQ(s_arrNearbyCells.GetSize(), 0);
    for (const auto& list : s_arrSeeingPoints)
        EXPECT_EQ(list.GetSize(), 0);
}

TEST_F(GameData, DataTheGameCannotRunWithoutEndsStartUpWithTheReason)
{
    struct Case {
        const char* szName;
        bool bLanguage;
        std::string strParameters;  // empty: no parameter file
        const char* szReason;
    };
    std::string strDamaged = "PAR";
    strDamaged += std::string(40, '\x7F');
    // The first folder lacks both files and must still name the language file. The other two have
    // the language file, so there the parameter file has to be the reason.
    const Case cases[] = {
        {"no language file", false, "", "language file"},
        {"no parameter file", true, "", "Quellmoor.par"},
        {"a damaged parameter file", true, strDamaged, "Quellmoor.par"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        const std::string strFolder = std::string("data-") + c.szName;
        std::filesystem::create_directories(m_dir.Path() / strFolder / "Parameters");
        if (c.bLanguage)
            WriteLanguage(strFolder);
        if (!c.strParameters.empty())
            WriteHostFile(strFolder + "/Parameters/Quellmoor.par", c.strParameters);
        Mount(Vfs(strFolder));
        CErrorCapture errors;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(InitGameData(), 0);
        const std::string strStderr = ::testing::internal::GetCapturedStderr();
        // The reason has to appear on stderr and among the captured errors; one of the two alone
        // fails the case.
        EXPECT_NE(strStderr.find(c.szReason), std::string::npos) << strStderr;
        EXPECT_TRUE(errors.Contains(c.szReason));
        // Cleaned up inside the loop because the cases run in one process: tables or a mount left
        // by one case would hide what the next folder lacks.
        DoneGameData();
        CTranslator::FreeTables();
        CFileManager::Unmount();
    }
}

} // namespace
