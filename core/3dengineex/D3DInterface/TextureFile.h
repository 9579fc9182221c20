#pragma once
// Texture files decoded into device textures: DDS (uncompressed and DXT1/3/5, mip chains, cube maps,
// top levels skipped for quality), TGA and BMP through the engine core's image readers, and PNG and JPEG
// through stb_image. Damaged files (truncated data, absurd sizes or level counts) are refused with a
// report. Screenshots and pixel dumps are written as BMP, TGA or DDS.
#include "platform/gfx/GfxDevice.h"

struct SImageInfo {
    uint32_t nWidth = 0;
    uint32_t nHeight = 0;
    uint32_t nMipLevels = 0;
    uint32_t nFormat = GFXFMT_UNKNOWN;
};

// Makes a texture from a file held in memory. nLevels 0 asks for a full chain (levels the file lacks are
// made by point sampling); nFormat GFXFMT_UNKNOWN keeps the file's format, GFXFMT_A8R8G8B8 or
// GFXFMT_X8R8G8B8 converts. nSkip top levels of a DDS chain are dropped (never the last). The info
// describes the file's image. GFXERR_INVALIDDATA for a file that cannot be decoded.
GfxResult CreateTextureFromFileInMemory(CGfxDevice& device, const void* pData, int nSize, uint32_t nLevels,
                                        uint32_t nUsage, uint32_t nFormat, uint32_t nPool, uint32_t nSkip,
                                        SImageInfo* pInfo, CGfxTexture** ppTexture);
// The same for a DDS cube map (six faces).
GfxResult CreateCubeTextureFromFileInMemory(CGfxDevice& device, const void* pData, int nSize, uint32_t nLevels,
                                            uint32_t nUsage, uint32_t nFormat, uint32_t nPool, SImageInfo* pInfo,
                                            CGfxCubeTexture** ppTexture);

enum EImageFileFormat { IMAGE_FILE_BMP, IMAGE_FILE_TGA, IMAGE_FILE_DDS };
// Writes an A8R8G8B8 or X8R8G8B8 surface (BMP: 24-bit, TGA: 32-bit, DDS: 32-bit), or an L8 surface as an
// 8-bit luminance DDS; false on failure.
bool SaveSurfaceToFile(const char* szPath, EImageFileFormat eFormat, CGfxSurface& surface);
