/*
 * Checks the list of mounted mods that goes into a save: how it is collected, written and skipped
 * again on reading. The fixture writes small mod archives to a temporary data folder and switches
 * them on in the registry. Mounting the folder then makes them visible to the collecting and
 * writing calls. Mods therefore have to be written before the mount.
 */
#include "gamecore/Session/ModRecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "core/enginecore/ResourceSystem/VfsTestFixture.h"
#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/ResourceSystem/DataFileHeader.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/Buffer.h"
#include "tools/lib/WdArchiveWriter.h"

namespace {

std::vector<uint8_t> WrittenList()
{
    uint8_t* pData = nullptr;
    int nSize = 0;
    {
        // The buffer reports its memory and size through pData and nSize. The scope ends the
        // archive before they are read.
        CSArchiveOnStream archive(new CSBuffer(&pData, &nSize, STREAM_WRITE));
        WriteModSaveInfos(archive);
        archive.Close();
    }
    std::vector<uint8_t> arrBytes(pData, pData + nSize);
    // The written block belongs to the caller, who frees it once the bytes are copied.
    ThreadFree(pData);
    return arrBytes;
}

} // namespace

class ModRecords : public CVfsTest {
protected:
    void WriteMod(const char* szFile, const SGuid* pGuid)
    {
        std::filesystem::create_directories(m_dir.Path() / "data" / "Mods");
        CWdArchiveWriter writer;
        // With a null pGuid the archive carries no identity, and the list then shows 16 zero bytes
        // for it.
        ASSERT_TRUE(writer.Open(Host(std::string("data/Mods/") + szFile).c_str(), false, nullptr, pGuid));
        ASSERT_TRUE(writer.AddEntry("Mod\\File.txt", "x", 1));
        ASSERT_TRUE(writer.Close());
        // Mod archives are mounted only when switched on.
        GetRegistryStore().OpenKeyPair("Software\\Ostrel Works\\Quellmoor").OpenSubKey("Mods").WriteDword(szFile, 1);
    }
};

TEST_F(ModRecords, WithoutModsTheListIsEightBytes)
{
    std::filesystem::create_directories(m_dir.Path() / "data");
    Mount(Vfs("data"));
    // Count 0 and step 0, four bytes each.
    EXPECT_EQ(WrittenList(), std::vector<uint8_t>(8, 0));
}

TEST_F(ModRecords, ModsAreListedByFileNameWithTheirIdentity)
{
    const SGuid guid = ParseGuid("01234567-89ab-cdef-0123-456789abcdef");
    WriteMod("Forest.wd", &guid);
    WriteMod("Plain.wd", nullptr);
    Mount(Vfs("data"));

    CModSaveInfoArray arrMods;
    CollectModSaveInfos(arrMods);
    ASSERT_EQ(arrMods.GetSize(), 2);
    for (const CModSaveInfo& mod : arrMods) {
        // The order of the two mods is left open, so each entry is matched by its name.
        const bool bForest = mod.m_strName == "Forest.wd";
        EXPECT_TRUE(bForest || mod.m_strName == "Plain.wd") << mod.m_strName.GetText();
        const SGuid expected = bForest ? guid : SGuid{};
        EXPECT_EQ(std::memcmp(&mod.m_identity, &expected, 16), 0) << mod.m_strName.GetText();
    }

    // Written form: count, step 0, then per mod its name and 16 bytes; read back and dropped.
    std::vector<uint8_t> arrBytes = WrittenList();
    // Each mod takes a 4-byte length, its name and 16 bytes. "Forest.wd" has 9 characters and
    // "Plain.wd" 8, hence the -1: 65 bytes in all.
    EXPECT_EQ(arrBytes.size(), 8u + 2 * (4 + 9 + 16) - 1);
    // A marker behind the list shows where reading stands after the skip.
    arrBytes.push_back(0x5A);
    int nSize = static_cast<int>(arrBytes.size());
    auto* pData = static_cast<uint8_t*>(MEM_ALLOC(nSize));
    std::memcpy(pData, arrBytes.data(), arrBytes.size());
    // At SAVE_VERSION_MOD_LIST the whole list is passed over and the marker comes next. At the
    // other version nothing is consumed, so the next byte is the list's own first one.
    struct Case {
        uint32_t nVersion;
        uint8_t nNextByte;
    } const cases[] = {{SAVE_VERSION_MOD_LIST, 0x5A}, {0x23015653, arrBytes[0]}};
    for (const Case& c : cases) {
        CSArchiveOnStream archive(new CSBuffer(&pData, &nSize, STREAM_READ));
        archive.SetVersion(c.nVersion);
        EXPECT_TRUE(SkipModSaveInfos(archive));
        uint8_t nNext = 0;
        EXPECT_TRUE(archive.ReadU8(nNext));
        EXPECT_EQ(nNext, c.nNextByte) << std::hex << c.nVersion;
    }
    // Both passes read the same block, so it is freed only after the loop.
    ThreadFree(pData);
}
