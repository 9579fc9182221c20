#pragma once
// A temporary folder that is the engine's data folder while it lives (the engine's settings must be
// initialised first), and solid-colour DDS pictures written into it under data names, as the levels'
// map pictures lie beside the level files.
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "common/TempDir.h"
#include "tools/lib/DdsWriter.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

class CMapPictureFolder {
public:
    CMapPictureFolder() : m_strPreviousRoot(GetEngineDataRoot()) { SetEngineDataPaths(m_dir.Path().string().c_str()); }
    ~CMapPictureFolder() { SetEngineDataPaths(m_strPreviousRoot.c_str()); }
    CMapPictureFolder(const CMapPictureFolder&) = delete;
    CMapPictureFolder& operator=(const CMapPictureFolder&) = delete;

    // A picture of nSide x nSide texels of nColour (0xAARRGGBB) at the host name below the folder.
    void AddPicture(const std::string& strHostName, int nSide, uint32_t nColour) const
    {
        const std::filesystem::path path = m_dir.Path() / strHostName;
        std::filesystem::create_directories(path.parent_path());
        SDdsLayout layout;
        layout.nWidth = layout.nHeight = uint32_t(nSide);
        const std::vector<uint8_t> arrDds = BuildSolidDds(layout, nColour);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(arrDds.data()), std::streamsize(arrDds.size()));
    }

private:
    CTempDir m_dir;
    std::string m_strPreviousRoot;
};
