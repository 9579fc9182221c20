/*
 * Turns texture names into device textures and gives them back. Loading picks format and levels
 * from the name, checks that the file exists and otherwise asks for the placeholder. Releasing
 * clears the caller's pointer, so a second release does nothing.
 */
#include "gamecore/Interface/Items/InterfaceTextures.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "enginecore/ResourceSystem/FileManager.h"

#include <string>

namespace {

constexpr uint32_t FORMAT_A8R8G8B8 = 21;
const char PLACEHOLDER_TEXTURE[] = "Interface\\XXDefault.bmp";

bool HasTgaName(const char* szName)
{
    // Case is folded for A to Z, and the match may lie anywhere in the name.
    std::string strLower(szName);
    for (char& c : strLower)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return strLower.find(".tga") != std::string::npos;
}

} // namespace

bool InterfaceTextureExists(const char* szName)
{
    // A file time of 0 counts as missing, as do null and empty names.
    return szName && *szName && CFileManager::GetFileTime((std::string("Textures\\") + szName).c_str()) != 0;
}

c_D3DTEXTURE* LoadInterfaceTexture(const char* szName)
{
    c_D3DINTERFACE* pD3D = GetD3DInterface();
    if (!pD3D || !szName)
        return nullptr;
    const bool bTga = HasTgaName(szName);
    const uint32_t nFormat = bTga ? FORMAT_A8R8G8B8 : 0;
    const int nLevels = bTga ? 0 : 1;
    if (InterfaceTextureExists(szName))
        return pD3D->LoadTexture(szName, 0, nLevels, nFormat, 1, 0, 0);
    return pD3D->LoadTexture(PLACEHOLDER_TEXTURE, 0, 1, 0, 1, 0, 0);
}

void ReleaseInterfaceTexture(c_D3DTEXTURE*& pTexture)
{
    // Without a device the pointer is only cleared.
    if (pTexture && GetD3DInterface())
        GetD3DInterface()->ReleaseTexture(pTexture, 1);
    pTexture = nullptr;
}

void ReleaseTextureList(CSArray<c_D3DTEXTURE*>& arrTextures)
{
    for (c_D3DTEXTURE*& pTexture : arrTextures)
        ReleaseInterfaceTexture(pTexture);
    arrTextures.RemoveAll();
}
