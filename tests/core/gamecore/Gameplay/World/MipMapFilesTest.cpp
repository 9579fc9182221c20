/*
 * Checks how the map pictures of a level are counted, found by detail level and loaded as
 * textures. The counting and searching tests mount a folder of one-byte files, since only the
 * names matter there. The loading test needs a real DDS picture, so it runs on the null device
 * with a temporary folder as the engine's data root.
 */
#include "gamecore/Gameplay/World/MipMapFiles.h"

#include "MapPictureFolder.h"
#include "core/3dengineex/D3DInterface/NullInterfaceFixture.h"
#include "core/enginecore/ResourceSystem/VfsTestFixture.h"
#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "enginecore/StdLib/StringA.h"

#include <memory>
#include <string>
#include <vector>

namespace {

class MipMapFiles : public CVfsTest {
protected:
    // Writes the given files under "data" and mounts it.
    void Lay(const std::vector<std::string>& arrFiles)
    {
        for (const std::string& strFile : arrFiles)
            WriteHostFile("data/" + strFile, "x");
        Mount(Vfs("data"));
    }
};

} // namespace

TEST_F(MipMapFiles, TheCountStopsAtTheFirstMissingLevel)
{
    struct SCase {
        std::vector<std::string> arrFiles;
        int nCount;
    };
    // A bitmap does not extend the count: @0.dds followed by @1.bmp gives 1, and @0.bmp alone
    // gives 0.
    const SCase cases[] = {
        {{"Levels/MipMaps/Map@0.dds", "Levels/MipMaps/Map@1.bmp"}, 1},
        {{}, 0},
        {{"Levels/MipMaps/Map@3.bmp"}, 0},
        {{"Levels/MipMaps/Map@0.bmp"}, 0},
    };
    for (const SCase& c : cases) {
        // The previous case's mount and files have to go first, or they would still be there when
        // the next case counts.
        CFileManager::Unmount();
        std::filesystem::remove_all(Host("data"));
        Lay(c.arrFiles);
        EXPECT_EQ(CountMipMapFiles("Levels\\Map.lnd"), c.nCount) << c.arrFiles.size();
    }
}

TEST_F(MipMapFiles, APictureIsFoundAtItsLevelThenLevelZeroThenAsTheTexturesBitmap)
{
    // Level 2 exists in both formats, so the first search also shows that the DDS is preferred to
    // the bitmap. Level 1 has no file and falls back to level 0.
    Lay({"Levels/MipMaps/Map@0.bmp", "Levels/MipMaps/Map@2.dds", "Levels/MipMaps/Map@2.bmp", "Levels/Other.bmp"});
    CSStringA strFound;
    ASSERT_TRUE(FindMipMapFile("Levels\\Map.lnd", 2, strFound));
    EXPECT_STREQ(strFound.GetText(), "Levels\\MipMaps\\Map@2.dds");
    ASSERT_TRUE(FindMipMapFile("Levels\\Map.lnd", 1, strFound));
    EXPECT_STREQ(strFound.GetText(), "Levels\\MipMaps\\Map@0.bmp");
    ASSERT_TRUE(FindMipMapFile("Levels\\Other.lnd", 0, strFound));
    EXPECT_STREQ(strFound.GetText(), "Levels\\Other.bmp");
    // A marker value, to show that a failed search leaves the output string as it was.
    strFound = "untouched";
    EXPECT_FALSE(FindMipMapFile("Levels\\Missing.lnd", 0, strFound));
    EXPECT_FALSE(FindMipMapFile("Map.lnd", 0, strFound));
    EXPECT_STREQ(strFound.GetText(), "untouched");
}

namespace {

// A picture beside a level, in the data folder's top, with the engine on the null device.
class MipMapPictures : public CNullInterfaceTest {
protected:
    void SetUp() override
    {
        CNullInterfaceTest::SetUp();
        // The base SetUp has to run first, because the folder's constructor reads and replaces the
        // data root in the engine settings.
        m_pFolder = std::make_unique<CMapPictureFolder>();
        m_pFolder->AddPicture("Levels/MipMaps/Map@0.dds", 2, 0xFF3060A0);
    }
    void TearDown() override
    {
        // The folder's destructor puts the previous data root back, so it goes before the base
        // fixture is torn down.
        m_pFolder.reset();
        CNullInterfaceTest::TearDown();
    }
    std::unique_ptr<CMapPictureFolder> m_pFolder;
};

} // namespace

TEST_F(MipMapPictures, APictureIsReadFromTheDataFoldersTopAndNeverFromOutsideIt)
{
    c_D3DTEXTURE* pPicture = LoadMipMapPicture(CSStringA("Levels\\MipMaps\\Map@0.dds"));
    ASSERT_NE(pPicture, nullptr);
    pPicture->WaitReady();
    EXPECT_EQ(pPicture->m_nSrcWidth, 2);
    m_pInterface->ReleaseTexture(pPicture, 0);

    const struct {
        const char* szName;
    } CASES[] = {{"Levels\\MipMaps\\Missing@0.dds"}, {"..\\Levels\\MipMaps\\Map@0.dds"}, {"\\etc\\x.dds"}};
    for (const auto& c : CASES) {
        // Clearing on each pass ties the error count below to this name alone.
        m_errors.Clear();
        EXPECT_EQ(LoadMipMapPicture(CSStringA(c.szName)), nullptr) << c.szName;
        EXPECT_GT(m_errors.Count(), 0u) << c.szName << ": the failure is reported";
    }
}
