#pragma once
// Textures of the interface by name: ".tga" names in A8R8G8B8, others in their file's format; a name
// missing from "Textures\" gives the placeholder "Interface\XXDefault.bmp". The device layer counts
// the uses; every texture is given back once. Main thread only.
#include "enginecore/StdLib/Array.h"

class c_D3DTEXTURE;

c_D3DTEXTURE* LoadInterfaceTexture(const char* szName);
// Whether the texture's file lies in "Textures\" (loading it would not give the placeholder).
bool InterfaceTextureExists(const char* szName);
// Releases the texture (kept cached by the device layer) and clears the pointer.
void ReleaseInterfaceTexture(c_D3DTEXTURE*& pTexture);
// Releases every texture of the list and empties it.
void ReleaseTextureList(CSArray<c_D3DTEXTURE*>& arrTextures);
