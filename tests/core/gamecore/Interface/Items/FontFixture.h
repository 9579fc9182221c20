#pragma once
// Interface fonts on the null device: a data folder with the font file "Fonts\\Sans.dat" (made from
// Debian's DejaVu Sans by the font file writer) and a damaged "Fonts\\Broken.dat", a user folder for
// width cache files, a settings store, and FreeType held for the test.
#include "../../../3dengineex/D3DInterface/NullInterfaceFixture.h"
#include "3dengineex/D3DInterface/FreeTypeLibrary.h"
#include "common/TempDir.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "enginecore/StdLib/Buffer.h"
#include "gamecore/Interface/Items/InterfaceFont.h"
#include "gamecore/Session/InterfaceScale.h"
#include "platform/registry/RegistryStore.h"
#include "tools/lib/InterfaceFontWriter.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

constexpr const char* FACE_FILE = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class CInterfaceFontTest : public CNullInterfaceTest {
protected:
    void SetUp() override
    {
        CNullInterfaceTest::SetUp();
        GetRegistryStore().Close();
        GetRegistryStore().Open("", m_dir.Path().string());
        std::string strError;
        ASSERT_TRUE(WriteInterfaceFontFile(FACE_FILE, m_dir.File("data"), "Sans", strError)) << strError;
        std::ofstream(m_dir.File("data/Fonts/Broken.dat"), std::ios::binary) << std::string(3000, 'x');
        std::filesystem::create_directories(m_dir.Path() / "user");
        CFileManager::Mount(Vfs(m_dir.File("data")).c_str(), Vfs(m_dir.File("user")).c_str(), nullptr);
        SetInterfaceScale(1.0f, 1.0f);
        ASSERT_NE(AcquireFreeType(), nullptr);
    }
    void TearDown() override
    {
        ReleaseFreeType();
        FreeFontFiles();
        CFileManager::Unmount();
        GetRegistryStore().Close();
        SetInterfaceScale(1.0f, 1.0f);
        CNullInterfaceTest::TearDown();
    }
    static std::string Vfs(std::string strPath)
    {
        for (char& c : strPath)
            c = c == '/' ? '\\' : c;
        return strPath;
    }
    // Loads a font from its set file record, as the set reader does.
    bool LoadRecord(CInterfaceFont& font, const SFontRecordFields& fields, size_t nCut = 0)
    {
        std::vector<uint8_t> arrRecord;
        AppendFontRecord(arrRecord, fields);
        arrRecord.resize(arrRecord.size() - nCut);
        uint8_t* pData = arrRecord.data();
        int nSize = int(arrRecord.size());
        CSBuffer stream(&pData, &nSize, STREAM_READ);
        uint8_t nLength = 0;
        return stream.ReadU8(nLength) && font.Load(nLength, stream);
    }
    std::vector<std::filesystem::path> CacheFiles() const
    {
        std::vector<std::filesystem::path> arrFiles;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(m_dir.Path() / "user" / "FontsCache", error))
            arrFiles.push_back(entry.path());
        return arrFiles;
    }

    CTempDir m_dir;
};

