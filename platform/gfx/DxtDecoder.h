#pragma once
// Expands DXT1, DXT3 and DXT5 (also DXT2 and DXT4, read as 3 and 5) blocks into 32-bit texels in the
// A8R8G8B8 layout (bytes blue, green, red, alpha).
#include <cstdint>

// Decodes a level of nWidth x nHeight texels stored as rows of 4x4 blocks (nSourcePitch bytes a block
// row) into nDestPitch-byte rows. False for a format that is not a DXT format.
bool DecodeDxt(uint32_t nFormat, const uint8_t* pSource, uint32_t nSourcePitch, uint32_t nWidth, uint32_t nHeight,
               uint8_t* pDest, uint32_t nDestPitch);
