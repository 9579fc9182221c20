#include "gamecore/Gameplay/World/MipMapFiles.h"

#include "enginecore/ResourceSystem/FileManager.h"
#include "enginecore/StdLib/StringA.h"

#include <cstring>

namespace {

// "<folder>MipMaps\<name without extension>", or false when the path has no folder or no extension
// after it.
bool MipMapBase(const char* szPath, CSStringA& strBase)
{
    const char* pSlash = std::strrchr(szPath, '\\');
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
