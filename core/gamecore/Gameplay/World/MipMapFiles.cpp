/*
 * Turns a texture path into the names of its numbered mip pictures, looks up which of them exist
 * and loads one as an engine texture. Counting and finding share the same path split and the same
 * DDS-before-BMP lookup, so they agree on what a level's picture is. Loading stands apart: it
 * takes a finished name and reads it below the engine's data root.
 */
#include "gamecore/Gameplay/World/MipMapFiles.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "enginecore/ResourceSystem/VfsPath.h"
#include "enginecore/StdLib/StringA.h"

#include <cstring>
#include <string>

namespace {

// "<folder>MipMaps\<name without extension>", or false when the path has no folder or no extension
// after it.
bool MipMapBase(const char* szPath, CSStringA& strBase)
{
    const char* pSlash = std::strrchr(szPath, '\\');
    // The dot is looked for only after the last backslash, so a dot in a folder name does not
    // count as an extension. "Maps\a.b.dds" gives the base "Maps\MipMaps\a.b".
    const char* pDot = pSlash ? std::strrchr(pSlash, '.') : nullptr;
    if (!pDot)
        return false;
    strBase = CSStringA(szPath, int(pSlash + 1 - szPath));
    strBase += "MipMaps\\";
    strBase += CSStringA(pSlash + 1, int(pDot - pSlash - 1));
    return true;
}

bool Exists(const CSStringA& strName)
{
    return CFileManager::GetFileTime(strName.GetText()) != 0;
}

CSStringA Picture(const CSStringA& strBase, int nLevel, const char* szExtension)
{
    CSStringA strName;
    strName.Format("%s@%d.%s", strBase.GetText(), nLevel, szExtension);
    return strName;
}

// The level's DDS picture, else its BMP picture; empty when neither exists.
CSStringA ExistingPicture(const CSStringA& strBase, int nLevel)
{
    for (const char* szExtension : {"dds", "bmp"}) {
        CSStringA strName = Picture(strBase, nLevel, szExtension);
        if (Exists(strName))
            return strName;
    }
    return CSStringA();
}

} // namespace

int CountMipMapFiles(const char* szTexturePath)
{
    CSStringA strBase;
    if (!szTexturePath || !MipMapBase(szTexturePath, strBase))
        return 0;
    int nLevel = 0;
    while (!ExistingPicture(strBase, nLevel).IsEmpty())
        ++nLevel;
    // The loop stops at the first gap, so nLevel is the length of the run: pictures 0, 1 and 2
    // give 3 and the answer 2, while picture 0 alone gives 0, the same as no picture.
    return nLevel > 1 ? nLevel - 1 : 0;
}

bool FindMipMapFile(const char* szTexturePath, int nLevel, CSStringA& strOut)
{
    CSStringA strBase;
    if (!szTexturePath || !MipMapBase(szTexturePath, strBase))
        return false;
    CSStringA strFound = ExistingPicture(strBase, nLevel);
    if (strFound.IsEmpty() && nLevel >= 1)
        strFound = ExistingPicture(strBase, 0);
    if (strFound.IsEmpty()) {
        // MipMapBase has accepted this path, so a dot exists and pDot is not null.
        const char* pDot = std::strrchr(szTexturePath, '.');
        CSStringA strBmp(szTexturePath, int(pDot - szTexturePath));
        strBmp += ".bmp";
        if (Exists(strBmp))
            strFound = strBmp;
    }
    if (strFound.IsEmpty())
        return false;
    strOut = strFound;
    return true;
}

c_D3DTEXTURE* LoadMipMapPicture(const CSStringA& strName)
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    if (!pInterface)
        return nullptr;
    // A level's name comes from the data or a save: its picture must stay inside the data folder.
    if (!IsSafeRelativeName(strName.GetText())) {
        REPORT_ERROR("Map picture [%s] is not a name inside the data", strName.GetText());
        return nullptr;
    }
    const std::string strPath = std::string(GetEngineDataRoot()) + "/" + strName.GetText();
    int nSize = 0;
    void* pData = ReadTextureFile(strPath.c_str(), nSize, false);
    if (!pData) {
        REPORT_ERROR("Cannot read the map picture [%s]", strPath.c_str());
        return nullptr;
    }
    c_D3DTEXTURE* pTexture = pInterface->LoadTextureFromMemory(pData, nSize);
    // The buffer is freed whether or not a texture came out of it.
    FreeFileBuffer(pData, false);
    return pTexture;
}
