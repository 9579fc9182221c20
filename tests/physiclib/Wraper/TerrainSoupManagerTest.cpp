#include "physiclib/Wraper/TerrainSoupManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "PhysicsCharacterTestWorld.h"
#include "enginecore/ResourceSystem/EngineHooks.h"
#include "physiclib/Wraper/TerrainSoupFile.h"
#include "physiclib/Wraper/TerrainSoupFragment.h"
#include "tests/common/ErrorCapture.h"
#include "tests/common/TempDir.h"

namespace {

// Levels of 8192 world units: 2 x 2 fragments of 16 x 16 squares.
constexpr int LEVEL_SIZE = 8192;

// Flat ground at world height 4096 (physics height 0), with a step of 640 world units (physics 100)
// in the fragments whose column is 1.
SPhxGround StepGround()
{
    SPhxGround ground;
    ground.nLevelSize = LEVEL_SIZE;
    ground.nSpacing = 256;
    ground.nSamples = LEVEL_SIZE / 256 + 1;
    ground.arrHeights.assign(size_t(ground.nSamples) * size_t(ground.nSamples), 4096.0f);
    for (int y = 0; y < ground.nSamples; ++y)
        for (int x = 17; x < ground.nSamples; ++x)
            ground.arrHeights[size_t(y * ground.nSamples + x)] = 4096.0f + 640.0f;
    return ground;
}

class TerrainSoupManagerTest : public CPhysicsCharacterWorldTest {
protected:
    void SetUp() override
    {
        CPhysicsCharacterWorldTest::SetUp();
        m_oldFolder = std::filesystem::current_path();
        std::filesystem::current_path(m_dir.Path());
        std::filesystem::create_directories(m_dir.Path() / "levels" / "physic");
        SetPhysicsLevelSize(LEVEL_SIZE);
    }
    void TearDown() override
    {
        Soup().Clear();
        std::filesystem::current_path(m_oldFolder);
        SetPhysicsLevelSize(32768);
        CPhysicsCharacterWorldTest::TearDown();
    }
    static CTerrainSoupManager& Soup() { return CTerrainSoupManager::GetInstance(); }
    void WriteLevel(const char* szName, const std::vector<uint8_t>& arrBytes) const
    {
        std::ofstream(m_dir.File("levels/physic/" + std::string(szName) + ".phx"), std::ios::binary)
            .write(reinterpret_cast<const char*>(arrBytes.data()), std::streamsize(arrBytes.size()));
    }
    static bool HasNode(const std::string& strName)
    {
        return GetMainPhysicsWorld()->FindNode(strName.c_str()) != nullptr;
    }
    std::vector<std::string> HeldNames() const
    {
        std::vector<std::string> arrNames;
        for (int i = 0; i < Soup().GetFragmentCount(); ++i)
            arrNames.push_back(Soup().GetFragment(i).GetName());
        return arrNames;
    }

    CTempDir m_dir;
    std::filesystem::path m_oldFolder;
};

TEST(TerrainSoupFile, EntriesRunAlongXAndSmallLevelsHaveOneFragment)
{
    struct Case {
        int nCol, nRow, nSize, nEntry;
    } const aCases[] = {{3, 5, 32768, 43}, {0, 0, 32768, 0}, {9, 9, 32768, 63}, {-1, 0, 32768, 0},
                        {1, 1, 2048, 0}, {1, 0, 8192, 1}, {0, 1, 8192, 2}};
    for (const Case& c : aCases)
        EXPECT_EQ(GetPhxEntryIndex(c.nCol, c.nRow, c.nSize), c.nEntry) << c.nCol << "," << c.nRow << " of " << c.nSize;
    EXPECT_EQ(GetPhxFragmentsPerSide(2048), 1);
    EXPECT_EQ(GetTerrainFragmentName("West", 1, 6), "West_0106");
    EXPECT_EQ(GetPhxFileName("West"), "levels\\physic\\West.phx");
}

TEST_F(TerrainSoupManagerTest, TheHeroStandsOnItsFragmentAndTheNextOneComesWhenItNearsIt)
{
    WriteLevel("Step", BuildPhxFile(StepGround()));
    Soup().SetCurrentLevel("Step");
    // Square (14, 3): near the +x edge of fragment (0, 0) and the -y edge of the level.
    EXPECT_EQ(Soup().UpdateAroundPosition(14, 3), 1);
    EXPECT_TRUE(HasNode("Step_0000"));
    EXPECT_TRUE(HasNode("Step_0100"));
    EXPECT_EQ(HeldNames(), (std::vector<std::string>{"Step_0000", "Step_0100"}));

    // The hero comes to rest on the ground of its fragment, and is stopped by the step of the next one.
    PlaceHero(14 * 40.0f, 3 * 40.0f, 30);
    for (int i = 0; i < 20; ++i)
        Tick({0, 0, -4.8f, 0});
    EXPECT_NEAR(HeroZ(), REST_Z, 1.0f);
    for (int i = 0; i < 40; ++i)
        Tick({10, 0, 0, 0});
    EXPECT_LT(m_pHero->GetController()->GetPosition()[0], 17 * 40.0);
}

TEST_F(TerrainSoupManagerTest, RequestsComeInTheirOrderOneQueuedLoadAtATime)
{
    // No files: every record fails to open, counts as not loading and stays held.
    SetPhysicsLevelSize(32768);
    CErrorCapture errors;
    Soup().SetCurrentLevel("Gone");
    Soup().UpdateAroundPosition(20, 100);
    EXPECT_EQ(HeldNames(), (std::vector<std::string>{"Gone_0106", "Gone_0005", "Gone_0006", "Gone_0105"}));
    EXPECT_TRUE(errors.Contains("PhysX: Cannot open phx file [levels\\physic\\Gone.phx] !"));
    // At x = 16 the -x request stays in this level; a fifth fragment drops the least recently used.
    Soup().UpdateAroundPosition(16, 40);
    EXPECT_EQ(Soup().GetFragmentCount(), CTerrainSoupManager::MAX_FRAGMENTS);
    EXPECT_EQ(HeldNames().front(), "Gone_0102");
    EXPECT_EQ(HeldNames()[1], "Gone_0002");
}

TEST_F(TerrainSoupManagerTest, DamagedFilesAreRefusedWithAReportAndMakeNoNode)
{
    std::vector<uint8_t> arrGood = BuildPhxFile(StepGround());
    struct Case {
        const char* szName;
        size_t nOffset;
        uint8_t nValue;
        const char* szReport;
    } const aCases[] = {
        {"Magic", 0, 'X', "not a valid physX collision file!!!\n Frags: 4"},
        {"Count", 5, 4, "Frags: 1028"},
        {"Size", 8 + 11, 0x7F, "PhysX: Bad Size Values:"},
        {"Negative", 8 + 15, 0x80, "PhysX: Bad Size Values:"},
        {"Data", 8 + 4 * 16 + 20, 0x55, "does not unpack"},
    };
    for (const Case& c : aCases) {
        std::vector<uint8_t> arrBytes = arrGood;
        arrBytes[c.nOffset] = c.nValue;
        WriteLevel(c.szName, arrBytes);
        CErrorCapture errors;
        EXPECT_EQ(Soup().LoadFragmentImmediately_(c.szName, 0, 0), 0) << c.szName;
        EXPECT_TRUE(errors.Contains(c.szReport)) << c.szName;
        EXPECT_FALSE(HasNode(std::string(c.szName) + "_0000")) << c.szName;
        Soup().DropAllFragments();
    }
    // A truncated file is refused too.
    WriteLevel("Short", std::vector<uint8_t>(arrGood.begin(), arrGood.begin() + 200));
    CErrorCapture errors;
    EXPECT_EQ(Soup().LoadFragmentImmediately_("Short", 1, 1), 0);
    EXPECT_FALSE(HasNode("Short_0101"));
}

TEST_F(TerrainSoupManagerTest, ADamagedFragmentIsReportedOnceAndNotReadAgainOnLaterUpdates)
{
    std::vector<uint8_t> arrBytes = BuildPhxFile(StepGround());
    arrBytes[8 + 4 * 16 + 20] = 0x55; // the first fragment's packed bytes
    WriteLevel("Data", arrBytes);
    Soup().SetCurrentLevel("Data");
    CErrorCapture errors;
    // The hero stands on the damaged fragment for several updates.
    for (int i = 0; i < 4; ++i)
        Soup().UpdateAroundPosition(2, 2);
    size_t nUnpackReports = 0;
    for (const std::string& strReport : errors.Reports())
        nUnpackReports += strReport.find("Data_0000") != std::string::npos ? 1 : 0;
    EXPECT_EQ(nUnpackReports, 1u);
    EXPECT_FALSE(HasNode("Data_0000"));
}

TEST_F(TerrainSoupManagerTest, CrossingABorderMovesTheGridAndClearForgetsTheLevel)
{
    WriteLevel("Step", BuildPhxFile(StepGround()));
    Soup().SetGridPosition(0, 0);
    EXPECT_EQ(Soup().CrossLevelBorder(LEVEL_SIZE - 1, 5), 0);
    EXPECT_EQ(Soup().CrossLevelBorder(LEVEL_SIZE, -1), 1);
    EXPECT_EQ(Soup().GetGridX(), 1);
    EXPECT_EQ(Soup().GetGridY(), -1);
    // Fragments are placed one level further along x and one back along y: the hero stands on the raised
    // ground of fragment (1, 0) there.
    EXPECT_EQ(Soup().LoadFragmentImmediately_("Step", 1, 0), 1);
    PlaceHero(LEVEL_SIZE * 0.15625f + 720, -LEVEL_SIZE * 0.15625f + 100, 130);
    for (int i = 0; i < 20; ++i)
        Tick({0, 0, -4.8f, 0});
    EXPECT_NEAR(HeroZ(), 100 + REST_Z, 1.0f);

    Soup().SetCurrentLevel("Step");
    Soup().Clear();
    EXPECT_EQ(Soup().GetFragmentCount(), 0);
    EXPECT_FALSE(HasNode("Step_0100"));
    EXPECT_EQ(Soup().UpdateAroundPosition(3, 3), 0);
    Soup().SetGridPosition(0, 0);
}

} // namespace

namespace {

// A loader thread that only collects its work: the test runs each item when it chooses.
std::vector<c_ASYNCTASK_ITEM*>& HeldTasks()
{
    static std::vector<c_ASYNCTASK_ITEM*> s_arrTasks;
    return s_arrTasks;
}
bool HoldTask(c_ASYNCTASK_ITEM* pItem)
{
    HeldTasks().push_back(pItem);
    return true;
}
// Runs the oldest held item; false when none waits.
bool RunHeldTask()
{
    if (HeldTasks().empty())
        return false;
    c_ASYNCTASK_ITEM* pItem = HeldTasks().front();
    HeldTasks().erase(HeldTasks().begin());
    pItem->Run();
    return true;
}

class CHeldLoaderThread {
public:
    CHeldLoaderThread() { SetAsyncTaskQueue(&HoldTask); }
    ~CHeldLoaderThread()
    {
        SetAsyncTaskQueue(nullptr);
        HeldTasks().clear();
    }
};

} // namespace

// A queued fragment reads its directory and then its bytes on the loader thread; each request advances
// it as far as the reads that ended allow, and the node comes once the bytes are in.
TEST_F(TerrainSoupManagerTest, AQueuedFragmentIsReadInTheBackgroundOneReadAfterTheOther)
{
    WriteLevel("Step", BuildPhxFile(StepGround()));
    CHeldLoaderThread loader;
    EXPECT_EQ(Soup().LoadFragment_("Step", 0, 0), 1);
    ASSERT_EQ(Soup().GetFragmentCount(), 1);
    EXPECT_EQ(Soup().GetFragment(0).GetState(), CTerrainSoupFragment::STATE_DIRECTORY);
    EXPECT_TRUE(Soup().GetFragment(0).IsReadPending());
    EXPECT_EQ(Soup().LoadFragment_("Step", 0, 0), 1);
    EXPECT_EQ(Soup().GetFragment(0).GetState(), CTerrainSoupFragment::STATE_DIRECTORY) << "the read has not ended";

    ASSERT_TRUE(RunHeldTask());
    EXPECT_EQ(Soup().LoadFragment_("Step", 0, 0), 1);
    EXPECT_EQ(Soup().GetFragment(0).GetState(), CTerrainSoupFragment::STATE_DATA);
    EXPECT_FALSE(HasNode("Step_0000"));
    ASSERT_TRUE(RunHeldTask());
    EXPECT_EQ(Soup().LoadFragment_("Step", 0, 0), 1);
    EXPECT_EQ(Soup().GetFragment(0).GetState(), CTerrainSoupFragment::STATE_LOADED);
    EXPECT_TRUE(HasNode("Step_0000"));
    EXPECT_FALSE(RunHeldTask()) << "the directory and the fragment: two reads";

    // A fragment loaded at once reads on the caller, even with a loader thread.
    EXPECT_EQ(Soup().LoadFragmentImmediately_("Step", 1, 0), 1);
    EXPECT_TRUE(HasNode("Step_0100"));
    EXPECT_FALSE(RunHeldTask());
}

// A record dropped while its read is under way waits for the read to end before it goes.
TEST_F(TerrainSoupManagerTest, ARecordDroppedDuringItsReadWaitsForTheRead)
{
    WriteLevel("Step", BuildPhxFile(StepGround()));
    CHeldLoaderThread loader;
    EXPECT_EQ(Soup().LoadFragment_("Step", 0, 0), 1);
    ASSERT_EQ(HeldTasks().size(), 1u);
    c_ASYNCTASK_ITEM* pRead = HeldTasks().front();
    HeldTasks().clear();
    std::thread reader([pRead] { pRead->Run(); });
    Soup().DropAllFragments();
    reader.join();
    EXPECT_EQ(Soup().GetFragmentCount(), 0);
}
