// After a load, listed units that the update archive serves are exchanged for its files in place.
#include "gamecore/App/Saves/ScriptUnitRefresh.h"

#include "core/gamecore/ZarnoC/ScriptHostTestUnits.h"
#include "gamecore/App/Game/GameSession.h"
#include "gamecore/Session/ScriptSession.h"
#include "gamecore/ScriptRuntime/ZarnoCVM.h"
#include "tools/lib/StreamEncode.h"
#include "tools/lib/WdArchiveWriter.h"
#include "tools/lib/ZcoUnitWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

using namespace zctest;

namespace {

// "Scripts\Units\Unit.zco" in the list.
constexpr int UNIT_ENTRY = 30;
// Differs from the identifier of the released unit, so the GUID of a running unit tells which of
// the two versions it has.
const SGuid GUID_UPDATED = {0x0bd47e, 1, 2, {9}};

bool SameGuid(const SGuid& a, const SGuid& b)
{
    return std::memcmp(&a, &b, sizeof(SGuid)) == 0;
}

class ScriptUnitRefresh : public CScriptHostTest {
protected:
    void TearDown() override
    {
        // The game is ended while the fixture is still intact, before the base class takes its
        // parts down.
        EndCurrentGame(0, 0, 0);
        CScriptHostTest::TearDown();
    }

    // A global script object running the released unit of the list's entry, with an archive of the given
    // name that serves the entry's path as an updated unit.
    CGlobalScriptObject* StartWithArchive(const char* szArchive)
    {
        // Both versions are built from this one unit and carry the same code; they differ in their
        // GUID. The released one is stored under a path that is not the entry's, so the refresh
        // has to recognise it by its GUID.
        CZCAsmGen unit;
        BuildHostUnit(unit);
        EXPECT_TRUE(WriteZcoUnit(Host("data/Scripts/Released.zco").c_str(), unit,
                                 GetScriptUnitRefreshGuid(UNIT_ENTRY), SCRIPT_KIND_GLOBAL));
        CEncodedBlock image;
        EXPECT_TRUE(EncodeUnitImage(image, unit));
        const std::string strArchive = Host(std::string("data/") + szArchive);
        std::filesystem::create_directories(std::filesystem::path(strArchive).parent_path());
        CWdArchiveWriter writer;
        SWdEntryOptions options;
        options.nId = SCRIPT_KIND_GLOBAL;
        options.pGuid = &GUID_UPDATED;
        EXPECT_TRUE(writer.Open(strArchive.c_str(), true));
        EXPECT_TRUE(writer.AddEntry(GetScriptUnitRefreshPath(UNIT_ENTRY), image.GetData(), image.GetSize(), options));
        EXPECT_TRUE(writer.Close());
        // The mount is renewed after the unit and the archive have been written, so that the new
        // archive is among the mounted files.
        CFileManager::Unmount();
        Mount(Vfs("data"));
        return GetScriptSession().CreateGlobalScriptObject("Scripts\\Released.zco");
    }
};

} // namespace

TEST_F(ScriptUnitRefresh, OnlyTheUpdateArchiveReplacesAListedUnitAndItsInstanceKeepsRunning)
{
    // The same updated unit under another archive name is the counter-check: the refresh must
    // return 0 and leave the released GUID in place.
    CGlobalScriptObject* pObject = StartWithArchive("WDFiles/Other.wd");
    ASSERT_NE(pObject, nullptr);
    ASSERT_NE(pObject->GetInstance(), nullptr);
    EXPECT_EQ(RefreshUpdatedScriptUnits(), 0) << "another archive updates nothing";
    EXPECT_TRUE(SameGuid(pObject->GetInstance()->m_pUnit->GetGuid(), GetScriptUnitRefreshGuid(UNIT_ENTRY)));
    // The first game and its archive are removed, so in the second half only Update16.wd serves
    // the entry's path.
    EndCurrentGame(0, 0, 0);
    std::filesystem::remove(Host("data/WDFiles/Other.wd"));

    pObject = StartWithArchive("WDFiles/Update16.wd");
    ASSERT_NE(pObject, nullptr);
    ASSERT_NE(pObject->GetInstance(), nullptr);
    // One update runs before the exchange and one after it. A count of 2 shows that the instance
    // kept its data; a newly created one would have counted only 1.
    pObject->Update(true, false);
    EXPECT_EQ(RefreshUpdatedScriptUnits(), 1);
    EXPECT_TRUE(SameGuid(pObject->GetInstance()->m_pUnit->GetGuid(), GUID_UPDATED));
    pObject->Update(true, false);
    EXPECT_EQ(Ticks(*pObject), 2) << "the instance keeps its data under the new code";
}
