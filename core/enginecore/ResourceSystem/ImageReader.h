#pragma once
#include <cstdint>

class CSStream;

// Readers of uncompressed 24-bit BMP and 24/32-bit true-colour TGA images into 32-bit pixel arrays:
// width x height pixels, top row first, each pixel the bytes blue, green, red, alpha (255 without alpha).
//
// pPixels in/out: null asks for a new MemAlloc block (the caller frees it with ThreadFree); an array of
// the caller's requires the image to have exactly the width and height passed in, and is left untouched
// when it does not. Every reader returns 1 or 0; a truncated or corrupt image is reported, a valid image
// outside the accepted layouts is refused quietly.

#pragma pack(push, 1)
// The 40-byte info header of a BMP file, little-endian on disk.
struct SBmpInfoHeader {
    uint32_t nSize;
    int32_t nWidth;
    int32_t nHeight;  // positive: rows stored bottom first
    uint16_t nPlanes;
    uint16_t nBitCount;
    uint32_t nCompression;  // 0: uncompressed
    uint32_t nSizeImage;
    int32_t nXPelsPerMeter;
    int32_t nYPelsPerMeter;
    uint32_t nClrUsed;
    uint32_t nClrImportant;
};
#pragma pack(pop)
static_assert(sizeof(SBmpInfoHeader) == 40);

// A 24-bit BMP held in memory.
int LoadBmpImage(const void* pData, int nSize, uint32_t*& pPixels, int& nWidth, int& nHeight);
int LoadBmpImage(CSStream& stream, uint32_t*& pPixels, int& nWidth, int& nHeight);

// A 24- or 32-bit uncompressed, bottom-up TGA; bHasAlpha = 1 for 32 bits.
int LoadTgaImage(int& nWidth, const void* pData, int nSize, uint32_t*& pPixels, int& nHeight, int& bHasAlpha);
int LoadTgaImage(int& nWidth, CSStream& stream, uint32_t*& pPixels, int& nHeight, int& bHasAlpha);

// The BMP as stored: fills the caller's info header and returns its padded rows, bottom row first, in a
// new MemAlloc block.
int LoadBmpPixels(const void* pData, int nSize, SBmpInfoHeader& header, uint8_t*& pRows);
int LoadBmpPixels(CSStream& stream, SBmpInfoHeader& header, uint8_t*& pRows);

// Chooses the reader by the extension of szName without regard to case ("tga", "bmp"); 0 for any other
// extension, none, or a null name.
int LoadImageFile(int& nWidth, const char* szName, const void* pData, int nSize, uint32_t*& pPixels, int& nHeight,
                  int& bHasAlpha);
int LoadImageFile(int& nWidth, const char* szName, CSStream& stream, uint32_t*& pPixels, int& nHeight,
                  int& bHasAlpha);
