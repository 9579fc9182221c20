/*
 * Exercises the fixed-size command pool and the stored form of a command. The pool test takes
 * slots until it is refused and then gives them back, because the pool outlives the test. The
 * others write a command's bytes, through Store or word by word, and hand them to LoadCommand,
 * which reads them as an archive of a chosen version. The templates read in SetUp let a stored
 * template id resolve again.
 */
#include "gamecore/Gameplay/Command.h"

#include <gtest/gtest.h>

#include <vector>

#include "3dengineex/Entity/FastContainer.h"
#include "common/ArchiveBytes.h"
#include "common/ErrorCapture.h"
#include "enginecore/StdLib/ElementStream.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "tools/lib/ParWriter.h"
#include "tools/lib/WorldParams.h"

namespace {

// 36 in the top byte and 1 in the next, 0x24010000; the older archives below put 5 and 33 in the
// top byte.
constexpr uint32_t SAVE_VERSION = (36u << 24) | (1u << 16);

// Loads a command from the bytes as an archive of the given version; null (released) when the archive
// failed.
CCommand* LoadCommand(CArchiveBytes& bytes, uint32_t nVersion)
{
    // The one reference made here passes to the caller, who has to release the command when the
    // load succeeds.
    CCommand* pCommand = new CCommand();
    bool bOk = false;
    bytes.Read([&](CSArchive& archive) {
        // The version must be set before Load, which picks the layout by it.
        archive.SetVersion(nVersion);
        pCommand->Load(archive);
        bOk = archive.IsOk();
    });
    if (!bOk) {
        pCommand->Release();
        return nullptr;
    }
    return pCommand;
}

} // namespace

class CommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CParFileWriter writer;
        AddDemoWorldTemplates(writer);
        ASSERT_EQ(ReadParBytes(ParContent(writer)), 1);
    }
    void TearDown() override { FreeParameters(); }
};

TEST_F(CommandTest, PoolHandsOutTheMostRecentlyFreedSlotAndRefusesBeyondItsTable)
{
    std::vector<CCommand*> arrTaken;
    // The remainder keeps the type below COMMAND_TYPE_COUNT, and 300 is enough to pass the first
    // block of 256.
    for (int i = 0; i < 300; ++i)
        arrTaken.push_back(new CCommand(i % COMMAND_TYPE_COUNT));
    EXPECT_GE(GetCommandPoolBlockCount(), 2) << "the 257th live command opens a second block";
    CCommand* pFreed = arrTaken[10];
    pFreed->Release();
    CCommand* pAgain = new CCommand(7);
    EXPECT_EQ(pAgain, pFreed) << "a freed slot is the next its block hands out";
    EXPECT_EQ(pAgain->GetType(), 7);
    arrTaken[10] = pAgain;

    // Fill every slot of the 256 blocks: the next command is refused, not written past the table.
    {
        CErrorCapture errors;
        // A full pool makes new yield null, which ends the loop; the null is never stored, so
        // every entry can be released below.
        while (CCommand* pMore = new CCommand(5))
            arrTaken.push_back(pMore);
        EXPECT_TRUE(errors.Contains("is full"));
    }
    // 256 blocks of 256 slots hold 65536 commands.
    EXPECT_EQ(GetCommandPoolBlockCount(), 256);
    for (CCommand* pCommand : arrTaken)
        pCommand->Release();
    CFastContainerBase::ReleaseAllFreeBlocks();
    CCommand* pFresh = new CCommand(5);
    EXPECT_NE(pFresh, nullptr);
    pFresh->Release();
}

TEST_F(CommandTest, StoredCommandComesBackWithEveryFieldAndItsOwnCount)
{
    CRef<CCommand> pCommand(new CCommand(108));
    // Distinct values, 100, 101 and so on, make a skipped or swapped field show.
    for (int i = 0; i < COMMAND_PARAM_PARAMS_ID; ++i)
        pCommand->SetParam(i, 100 + i);
    pCommand->SetParam(COMMAND_PARAM_PARAMS_ID, static_cast<int32_t>(GetUpdateIdByName("Sword")));
    pCommand->SetParam(COMMAND_PARAM_PARAMS_ID2, 0x7FFF0001); // resolves to no template: stored as none
    pCommand->SetText(CSStringW(u"Goods"));
    const uint8_t aGoods[] = {1, 2, 3, 4, 5};
    pCommand->SetData(aGoods, sizeof(aGoods));
    pCommand->AddRef(); // a second holder: the stored count is 2

    CArchiveBytes bytes;
    bytes.Write([&](CSArchive& archive) { pCommand->Store(archive); });
    CCommand* pLoaded = LoadCommand(bytes, SAVE_VERSION);
    ASSERT_NE(pLoaded, nullptr);
    EXPECT_EQ(pLoaded->GetRefCount(), 1) << "holders count themselves; the stored count is not restored";
    EXPECT_EQ(pLoaded->GetType(), 108);
    for (int i = 0; i < COMMAND_PARAM_PARAMS_ID; ++i)
        EXPECT_EQ(pLoaded->GetParam(i), 100 + i) << i;
    EXPECT_EQ(pLoaded->GetParam(COMMAND_PARAM_PARAMS_ID), static_cast<int32_t>(GetUpdateIdByName("Sword")));
    EXPECT_EQ(pLoaded->GetParam(COMMAND_PARAM_PARAMS_ID2), 0);
    EXPECT_TRUE(pLoaded->GetText() == CSStringW(u"Goods"));
    EXPECT_EQ(pLoaded->GetData(), std::vector<uint8_t>(aGoods, aGoods + sizeof(aGoods)));
    pLoaded->Release();
    // Undoes the AddRef above; the CRef drops the remaining reference.
    pCommand->Release();
}

TEST_F(CommandTest, OlderArchivesLackTheExtraWordAndKeepANarrowText)
{
    struct Case {
        uint32_t nVersion;
        bool bExtra;
        bool bWide;
    } cases[] = {{(5u << 24) | (1u << 16), false, false},
                 {(33u << 24) | (1u << 16), true, false},
                 {SAVE_VERSION, true, true}};
    for (const Case& c : cases) {
        CArchiveBytes bytes;
        bytes.Write([&](CSArchive& archive) {
            archive.WriteI32(1);
            archive.WriteI32(14);
            // Word i holds i + 1, so the eighth word is 8 in both layouts and the ninth, 9, is
            // there only with the extra word.
            for (int i = 0; i < (c.bExtra ? 9 : 8); ++i)
                archive.WriteI32(i + 1);
            archive.WriteI32(0); // no params ids
            archive.WriteI32(0);
            archive.WriteObjectRef(nullptr);
            if (c.bWide)
                CSStringW(u"Nord").Write(archive);
            else
                CSStringA("Nord").Write(archive);
            archive.WriteI32(0);
        });
        CCommand* pLoaded = LoadCommand(bytes, c.nVersion);
        ASSERT_NE(pLoaded, nullptr) << std::hex << c.nVersion;
        // Without the extra word this reads 0, although the first word written is 1.
        EXPECT_EQ(pLoaded->GetParam(COMMAND_PARAM_NUMBER), c.bExtra ? 1 : 0);
        EXPECT_EQ(pLoaded->GetParam(COMMAND_PARAM_EXTRA), c.bExtra ? 9 : 0);
        EXPECT_EQ(pLoaded->GetValue(), 8);
        EXPECT_TRUE(pLoaded->GetText() == CSStringW(u"Nord"));
        pLoaded->Release();
    }
}

TEST_F(CommandTest, DamagedStoredCommandsFailTheArchive)
{
    // Two types outside the valid range, then the valid type 14 announcing 0x100000 data bytes
    // while only four follow.
    struct Case {
        int32_t nType;
        int32_t nDataSize;
    } cases[] = {{261, 0}, {-1, 0}, {14, 0x100000}};
    for (const Case& c : cases) {
        CArchiveBytes bytes;
        bytes.Write([&](CSArchive& archive) {
            archive.WriteI32(1);
            archive.WriteI32(c.nType);
            for (int i = 0; i < 9; ++i)
                archive.WriteI32(0);
            archive.WriteI32(0);
            archive.WriteI32(0);
            archive.WriteObjectRef(nullptr);
            archive.WriteI32(0);
            archive.WriteI32(c.nDataSize);
            archive.WriteI32(0);
        });
        // Made anew for each case, so the count covers this load alone.
        CErrorCapture errors;
        EXPECT_EQ(LoadCommand(bytes, SAVE_VERSION), nullptr) << c.nType;
        EXPECT_GT(errors.Count(), 0u);
    }
}
