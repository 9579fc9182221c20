#pragma once
// The pre-made mip-map pictures of a texture file: "<folder>MipMaps\<name>@<level>.dds" (or ".bmp")
// beside it. A texture path without a folder or an extension has none.

class CSStringA;
class c_D3DTEXTURE;

// The highest mip level whose picture exists in an unbroken run from level 0; 0 when there is none.
int CountMipMapFiles(const char* szTexturePath);
// The picture to use for a mip level: that level's DDS or BMP, then level 0's, then the texture itself
// as a BMP. False (out untouched) when none exists.
bool FindMipMapFile(const char* szTexturePath, int nLevel, CSStringA& strOut);
// A texture of the engine's list made from a picture FindMipMapFile named. Those names count from the
// data folder's top, as the level files they lie beside, where the engine's texture names count from
// its textures folder. Null without the engine, for a name that would leave the data folder and when the
// picture cannot be read.
c_D3DTEXTURE* LoadMipMapPicture(const CSStringA& strName);
