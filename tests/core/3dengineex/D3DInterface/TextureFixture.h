#pragma once
// The interface on the null device with a data folder in a temporary directory: its textures folder
// holds the default texture and cube map, and tests write their own texture files beside them.
#include "NullInterfaceFixture.h"

#include "3dengineex/D3DInterface/D3DTexture.h"
#include "common/TempDir.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>


inline void Put32(std::vector<uint8_t>& arrFile, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        arrFile.push_back(uint8_t(v >> (8 * i)));
}

// An uncompressed 32-bit DDS of one colour; nDeclaredLevels goes into the header as it is, and
// nTruncate bytes are cut from the end.
inline std::vector<uint8_t> MakeDds(uint32_t nEdge, uint32_t nColor, uint32_t nDeclaredLevels = 1, bool bCube = false,
                             size_t nTruncate = 0)
{
    std::vector<uint8_t> arrFile = {'D', 'D', 'S', ' '};
    Put32(arrFile, 124);
    Put32(arrFile, 0x2100F);
    Put32(arrFile, nEdge);
    Put32(arrFile, nEdge);
    Put32(arrFile, nEdge * 4);
    Put32(arrFile, 0);
    Put32(arrFile, nDeclaredLevels);
    for (int i = 0; i < 11; ++i)
        Put32(arrFile, 0);
    for (uint32_t v : {32u, 0x41u, 0u, 32u, 0xFF0000u, 0xFF00u, 0xFFu, 0xFF000000u})
        Put32(arrFile, v);
    Put32(arrFile, 0x1000);
    Put32(arrFile, bCube ? 0xFE00 : 0);
    for (int i = 0; i < 3; ++i)
        Put32(arrFile, 0);
    for (int nFace = 0; nFace < (bCube ? 6 : 1); ++nFace)
        for (uint32_t nLevel = 0, nSize = nEdge; nLevel < nDeclaredLevels; ++nLevel, nSize = std::max(1u, nSize / 2))
            for (uint32_t i = 0; i < nSize * nSize; ++i)
                Put32(arrFile, nColor);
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
