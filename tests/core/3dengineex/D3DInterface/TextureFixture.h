#pragma once
// The interface on the null device with a data folder in a temporary directory: its textures folder
// holds the default texture and cube map, and tests write their own texture files beside them.
#include "NullInterfaceFixture.h"

#include "3dengineex/D3DInterface/D3DTexture.h"
#include "common/TempDir.h"
#include "tools/lib/DdsWriter.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>


// A 32-bit square DDS of one colour, nTruncate bytes cut from its end.
inline std::vector<uint8_t> MakeDds(uint32_t nEdge, uint32_t nColor, uint32_t nLevels = 1, bool bCube = false,
                                    size_t nTruncate = 0)
{
    SDdsLayout layout;
    layout.nWidth = layout.nHeight = nEdge;
    layout.nLevels = std::min(nLevels, 32u);
    layout.bCube = bCube;
    std::vector<uint8_t> arrFile = BuildSolidDds(layout, nColor);
    arrFile[28] = uint8_t(nLevels);  // the level count as declared, even an absurd one
    arrFile.resize(arrFile.size() - nTruncate);
    return arrFile;
}

class CTextureFolderTest : public CNullInterfaceTest {
protected:
    void SetUp() override
    {
        CNullInterfaceTest::SetUp();
        std::filesystem::create_directories(m_dir.Path() / "textures" / "SYSTEM");
        std::filesystem::create_directories(m_dir.Path() / "textures" / "system");
        SetEngineDataPaths(m_dir.Path().string().c_str());
        Write("SYSTEM/DEFAULTTEXTURE.DDS", MakeDds(8, 0xFF00FF00));
        Write("system/defaulttexture.dds", MakeDds(8, 0xFF00FF00));
        Write("system/defaultcube.dds", MakeDds(4, 0xFF0000FF, 1, true));
    }
    void Write(const std::string& strName, const std::vector<uint8_t>& arrData)
    {
        std::filesystem::create_directories(std::filesystem::path(m_dir.File("textures/" + strName)).parent_path());
        std::ofstream file(m_dir.File("textures/" + strName), std::ios::binary);
        file.write(reinterpret_cast<const char*>(arrData.data()), std::streamsize(arrData.size()));
    }
    c_D3DTEXTURE* Load(const char* szName, int nExtraSkip = 0)
    {
        return m_pInterface->LoadTexture(szName, 1, 1, GFXFMT_UNKNOWN, 0, 0, nExtraSkip);
    }

    CTempDir m_dir;
};
