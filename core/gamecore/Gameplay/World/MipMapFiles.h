#pragma once
// The pre-made mip-map pictures of a texture file: "<folder>MipMaps\<name>@<level>.dds" (or ".bmp")
// beside it. A texture path without a folder or an extension has none.

class CSStringA;

// The highest mip level whose picture exists in an unbroken run from level 0; 0 when there is none.
int CountMipMapFiles(const char* szTexturePath);
// The picture to use for a mip level: that level's DDS or BMP, then level 0's, then the texture itself
// as a BMP. False (out untouched) when none exists.
bool FindMipMapFile(const char* szTexturePath, int nLevel, CSStringA& strOut);
