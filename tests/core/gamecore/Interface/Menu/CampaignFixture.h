#pragma once
// The menu fixture with campaign scripts: units written to "Scripts\Campaigns" in the data folder
// with a difficulty table of their own, mounted when a test opens its screen.
#include "MenuFixture.h"
#include "core/gamecore/ZarnoC/ZarnoCTestUnits.h"
#include "gamecore/Interface/Menu/CampaignList.h"
#include "gamecore/ScriptRuntime/ScriptObject.h"
#include "gamecore/ScriptRuntime/ZarnoCVM.h"

#include <cstring>
#include <filesystem>

constexpr int INSTANCE_BYTES = 16;
// A selector beyond the private data: no level is preselected.
constexpr uint32_t SELECTOR_OUTSIDE = 64;

// The private data word the creation code and the start command write.
constexpr int32_t SELECTOR_WORD = 8;

// A campaign unit whose difficulty command lists the given keys, the row chosen by the private data
// word at nSelector; no keys gives a unit without the command. Its creation code writes 2 into word 8
// and its start command then 1, so a listing that initialises the instance finds row 1 there.
inline void BuildCampaignUnit(CZCAsmGen& unit, std::initializer_list<const char*> keys, uint32_t nSelector)
{
    unit.SetInstanceSize(INSTANCE_BYTES);
    unit.GetCommands().SetSize(CZarnoCVM::DIFFICULTY_COMMAND + 1);
    zctest::CUnitAsm a(unit);
    for (const auto& [nCommand, nValue] : {std::pair{0, 2}, std::pair{SCRIPT_COMMAND_START, 1}}) {
        a.Command(nCommand);
        a.Op(ASM_MOV, zctest::R(REG_ECX), zctest::M(REG_ESP, 4));
        a.Op(ASM_MOV, zctest::M(REG_ECX, SELECTOR_WORD), zctest::I(nValue));
        a.Ret(4);
    }
    if (keys.size() == 0)
        return;
    a.Command(CZarnoCVM::DIFFICULTY_COMMAND);
    a.Ret(4);

    // Table header, one 12-byte row per key (value offset, text offset, 0), then the texts.
    const uint32_t nRows = keys.size() == 1 ? 0 : uint32_t(keys.size());
    const uint32_t nSelect = nRows == 0 ? 0 : nSelector;
    const uint32_t nTexts = 16 + 12 * uint32_t(keys.size());
    CSArray<uint8_t>& data = unit.GetDataBlock();
    data.SetSize(int(nTexts + 32 * keys.size()));
    std::memset(data.GetData(), 0, size_t(data.GetSize()));
    const uint32_t anHeader[] = {nRows, nSelect, 0, 0};
    std::memcpy(data.GetData(), anHeader, sizeof(anHeader));
    uint32_t nRow = 0;
    for (const char* szKey : keys) {
        const uint32_t anRow[] = {0, nTexts + 32 * nRow, 0};
        std::memcpy(data.GetData() + 16 + 12 * nRow, anRow, sizeof(anRow));
        std::memcpy(data.GetData() + nTexts + 32 * nRow, szKey, std::strlen(szKey) + 1);
        ++nRow;
    }
    unit.GetCommands()[CZarnoCVM::DIFFICULTY_COMMAND].m_nParamTable = 0;
}

class CCampaignMenuTest : public CMenuTest {
protected:
    void SetUp() override
    {
        CMenuTest::SetUp();
        std::filesystem::create_directories(m_dir.Path() / "data" / "Scripts" / "Campaigns");
    }
    void TearDown() override
    {
        EXPECT_EQ(GetScriptUnitCacheCount(), 0) << "listing keeps no unit loaded";
        CMenuTest::TearDown();
    }

    // Writes "Scripts\Campaigns\<file>" as a unit of that script kind and display name key.
    void WriteCampaign(const char* szFile, std::initializer_list<const char*> keys, uint32_t nSelector,
                       int nKind = CAMPAIGN_SCRIPT_KIND, const char* szNameKey = nullptr)
    {
        CZCAsmGen unit;
        BuildCampaignUnit(unit, keys, nSelector);
        const SGuid guid = {0xca3a1900u + m_nNextGuid++, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
        const std::string strPath = m_dir.File(std::string("data/Scripts/Campaigns/") + szFile);
        ASSERT_TRUE(WriteZcoUnit(strPath.c_str(), unit, guid, nKind, 0, szNameKey));
    }
    uint32_t m_nNextGuid = 0;
};
