/*
 * Turns the bytes of a picture file into a device texture, and a locked surface back into a file.
 * Loading runs in three stages that share one SImage: DecodeImage picks a decoder by signature and
 * fills the faces and levels, PrepareImage drops, converts, trims or generates levels, and
 * CopyLevel writes each level into the texture the device made. The two Create functions note the
 * file's own format and size between the first two stages, because PrepareImage overwrites them.
 * Saving goes the other way in one function, which builds the whole file in memory before it opens
 * the path.
 */
#include "3dengineex/D3DInterface/TextureFile.h"

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/ResourceSystem/ImageReader.h"
#include "platform/gfx/DxtDecoder.h"
#include "platform/io/LittleEndian.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Bounds both edges in every decoder before the pixels are copied into an SImage. At the limit a
// 32-bit level takes 16384 * 16384 * 4 = 1,073,741,824 bytes, which still fits 32 bits, so pitch
// and size sums on one level do not wrap.
constexpr uint32_t MAX_TEXTURE_EDGE = 16384;
// The 4-byte signature plus the 124-byte header; the texels of the first level start here.
constexpr uint32_t DDS_HEADER_SIZE = 128;

// One mip level. nPitch is the byte distance between rows in arrBits, where a row of a compressed
// format is a row of blocks, so the number of rows comes from GfxRowCount and not from nHeight.
struct SLevel {
    uint32_t nWidth, nHeight, nPitch;
    std::vector<uint8_t> arrBits;
};

// A decoded file: faces (1 or 6) of level chains in one format.
struct SImage {
    uint32_t nFormat = GFXFMT_UNKNOWN;
    // Indexed by face, then by level, the largest level first. The decoders put at least one level
    // into each face before they succeed, and later code reads [0][0] and back() on that ground.
    std::vector<std::vector<SLevel>> arrFaces;
};


// Maps the pixel format block of a DDS header to a GFXFMT value. It reads flags at +4, the
// four-character code at +8, bits per texel at +12, the red mask at +16 and the alpha mask at +28.
// The red mask tells layouts of equal depth apart: at 16 bits, 0xF800 is 5-6-5 and 0x7C00 is
// 1-5-5-5.
uint32_t DdsFormat(const uint8_t* pFormat)
{
    const uint32_t nFlags = LoadLE32(pFormat + 4), nFourCC = LoadLE32(pFormat + 8), nBits = LoadLE32(pFormat + 12);
    const uint32_t nRed = LoadLE32(pFormat + 16), nAlpha = LoadLE32(pFormat + 28);
    // With the four-character-code flag set the masks are not consulted. The compressed GFXFMT
    // values equal the codes in the file, so the code itself is returned.
    if (nFlags & 0x4) {
        switch (nFourCC) {
        case GFXFMT_DXT1: case GFXFMT_DXT2: case GFXFMT_DXT3: case GFXFMT_DXT4: case GFXFMT_DXT5:
            return nFourCC;
        default:
            return GFXFMT_UNKNOWN;
        }
    }
    // Alpha counts only when the flag is set and the mask is not zero; a 32-bit file with the flag
    // but an empty mask becomes X8R8G8B8.
    const bool bAlpha = (nFlags & 0x1) && nAlpha;
    if (nBits == 32 && nRed == 0xFF0000)
        return bAlpha ? GFXFMT_A8R8G8B8 : GFXFMT_X8R8G8B8;
    if (nBits == 24 && nRed == 0xFF0000)
        return GFXFMT_R8G8B8;
    if (nBits == 16 && nRed == 0xF800)
        return GFXFMT_R5G6B5;
    if (nBits == 16 && nRed == 0x7C00)
        return bAlpha ? GFXFMT_A1R5G5B5 : GFXFMT_UNKNOWN;
    if (nBits == 16 && nRed == 0x0F00)
        return GFXFMT_A4R4G4B4;
    if (nBits == 8 && (nFlags & 0x20000))
        return GFXFMT_L8;
    if (nBits == 8 && (nFlags & 0x2))
        return GFXFMT_A8;
    return GFXFMT_UNKNOWN;
}

// Checks the header fields first and then slices the data into levels. On failure the image may be
// partly filled, so callers must discard it.
bool DecodeDds(const uint8_t* pData, uint32_t nSize, SImage& image)
{
    // The size test has to come first: it covers the header reads below, the furthest of which
    // ends at byte 116.
    if (nSize < DDS_HEADER_SIZE || std::memcmp(pData, "DDS ", 4) != 0 || LoadLE32(pData + 4) != 124) {
        REPORT_ERROR("Damaged DDS file: no header");
        return false;
    }
    const uint32_t nHeight = LoadLE32(pData + 12), nWidth = LoadLE32(pData + 16);
    // The level count field is valid only with flag 0x20000. A flagged count of 0 is taken as 1,
    // so a face never ends up without levels.
    uint32_t nLevels = (LoadLE32(pData + 8) & 0x20000) ? std::max(1u, LoadLE32(pData + 28)) : 1;
    image.nFormat = DdsFormat(pData + 76);
    const uint32_t nCaps2 = LoadLE32(pData + 112);
    if (nWidth == 0 || nHeight == 0 || nWidth > MAX_TEXTURE_EDGE || nHeight > MAX_TEXTURE_EDGE) {
        REPORT_ERROR("Damaged DDS file: size %u x %u", nWidth, nHeight);
        return false;
    }
    // Keeps the loop below from running past the 1 x 1 level. A 256 x 64 picture, for example, has
    // 9 levels down to 1 x 1.
    if (nLevels > GfxMipChainLength(nWidth, nHeight)) {
        REPORT_ERROR("Damaged DDS file: %u mip levels for %u x %u", nLevels, nWidth, nHeight);
        return false;
    }
    if (image.nFormat == GFXFMT_UNKNOWN) {
        REPORT_ERROR("DDS file of an unsupported format");
        return false;
    }
    // The cube map bit alone decides on six faces; the faces lie one after another, each with its
    // whole level chain.
    const uint32_t nFaces = (nCaps2 & 0x200) ? 6 : 1;
    // Kept in 64 bits so that offset plus level size cannot wrap and slip past the truncation
    // test.
    uint64_t nOffset = DDS_HEADER_SIZE;
    image.arrFaces.assign(nFaces, {});
    for (uint32_t nFace = 0; nFace < nFaces; ++nFace) {
        uint32_t w = nWidth, h = nHeight;
        for (uint32_t nLevel = 0; nLevel < nLevels; ++nLevel) {
            const uint32_t nPitch = GfxRowBytes(image.nFormat, w);
            const uint64_t nBytes = uint64_t(nPitch) * GfxRowCount(image.nFormat, h);
            // Tested before the copy, since the vector below is built straight from the range
            // pData + nOffset to pData + nOffset + nBytes.
            if (nOffset + nBytes > nSize) {
                REPORT_ERROR("Damaged DDS file: truncated at level %u", nLevel);
                return false;
            }
            image.arrFaces[nFace].push_back({w, h, nPitch, std::vector<uint8_t>(pData + nOffset, pData + nOffset + nBytes)});
            nOffset += nBytes;
            // Each edge halves on its own and stops at 1: 8 x 2 goes to 4 x 1, 2 x 1 and 1 x 1.
            w = std::max(1u, w / 2);
            h = std::max(1u, h / 2);
        }
    }
    return true;
}

// One level of 32-bit texels handed over by a reader (BGRA rows, top first).
void AdoptPixels(SImage& image, const uint8_t* pPixels, uint32_t nWidth, uint32_t nHeight, bool bAlpha)
{
    // The texels are the same four bytes either way; the format only records whether the fourth
    // one means alpha.
    image.nFormat = bAlpha ? GFXFMT_A8R8G8B8 : GFXFMT_X8R8G8B8;
    image.arrFaces.assign(1, {});
    // The rows are copied, so the caller still owns its buffer and may free it as soon as this
    // returns.
    image.arrFaces[0].push_back({nWidth, nHeight, nWidth * 4,
                                 std::vector<uint8_t>(pPixels, pPixels + size_t(nWidth) * nHeight * 4)});
}

bool HasSignature(const uint8_t* pData, int nSize, const char* szSignature, int nLength)
{
    return nSize >= nLength && std::memcmp(pData, szSignature, size_t(nLength)) == 0;
}

// PNG and JPEG through stb_image, their size checked before anything is decoded.
bool DecodeCompressedImage(const uint8_t* pData, int nSize, SImage& image)
{
    int w = 0, h = 0, nChannels = 0;
    // Reads only the file's header, so an oversized picture is turned away before memory for its
    // pixels is allocated.
    if (!stbi_info_from_memory(pData, nSize, &w, &h, &nChannels)) {
        REPORT_ERROR("Damaged PNG or JPEG texture file (%i bytes)", nSize);
        return false;
    }
    if (w <= 0 || h <= 0 || w > int(MAX_TEXTURE_EDGE) || h > int(MAX_TEXTURE_EDGE)) {
        REPORT_ERROR("Damaged PNG or JPEG texture file: size %i x %i", w, h);
        return false;
    }
    // The 4 asks for four bytes per texel whatever the file holds, while nChannels still receives
    // the file's own count. The unique_ptr releases the pixels through stbi_image_free on each way
    // out.
    std::unique_ptr<stbi_uc, void (*)(void*)> pDecoded(stbi_load_from_memory(pData, nSize, &w, &h, &nChannels, 4),
                                                      stbi_image_free);
    if (!pDecoded) {
        REPORT_ERROR("Damaged PNG or JPEG texture file (%i bytes): %s", nSize, stbi_failure_reason());
        return false;
    }
    // stb_image delivers red first, the image wants blue first: bytes 0 and 2 of each texel change
    // places, green and alpha stay.
    std::vector<uint8_t> arrBgra(size_t(w) * h * 4);
    for (size_t i = 0; i < arrBgra.size(); i += 4) {
        arrBgra[i] = pDecoded.get()[i + 2];
        arrBgra[i + 1] = pDecoded.get()[i + 1];
        arrBgra[i + 2] = pDecoded.get()[i];
        arrBgra[i + 3] = pDecoded.get()[i + 3];
    }
    // Two channels are grey with alpha and four are colour with alpha; with one or three, the
    // alpha byte was filled in by the decoder and the image is marked opaque.
    AdoptPixels(image, arrBgra.data(), uint32_t(w), uint32_t(h), nChannels == 2 || nChannels == 4);
    return true;
}

// BMP and TGA through the engine core's readers, which refuse a file whose pixels it cannot hold
// (TGA has no signature: whatever else is taken for one).
bool DecodeUncompressedImage(const uint8_t* pData, int nSize, SImage& image)
{
    // A BMP takes no alpha from its reader: bAlpha keeps its 0 and the image becomes X8R8G8B8.
    const bool bBmp = HasSignature(pData, nSize, "BM", 2);
    uint32_t* pPixels = nullptr;
    int nWidth = 0, nHeight = 0, bAlpha = 0;
    const int bLoaded = bBmp ? LoadBmpImage(pData, nSize, pPixels, nWidth, nHeight)
                             : LoadTgaImage(nWidth, pData, nSize, pPixels, nHeight, bAlpha);
    if (!bLoaded) {
        REPORT_ERROR("Texture file refused: %s that is damaged or of a layout not read (%i bytes)",
                     bBmp ? "a BMP" : "not a DDS, PNG or JPEG, nor a TGA", nSize);
        return false;
    }
    // The size is known only after the reader has allocated the pixels, so this refusal has to
    // free them as the normal path does.
    if (nWidth > int(MAX_TEXTURE_EDGE) || nHeight > int(MAX_TEXTURE_EDGE)) {
        REPORT_ERROR("Texture file refused: size %i x %i", nWidth, nHeight);
        ThreadFree(pPixels);
        return false;
    }
    AdoptPixels(image, reinterpret_cast<const uint8_t*>(pPixels), uint32_t(nWidth), uint32_t(nHeight), bAlpha != 0);
    ThreadFree(pPixels);
    return true;
}

// Chooses the decoder by the first bytes, never by a file name. The order matters: the TGA reader
// behind the last call has no signature to test, so each recognisable format must be sorted out
// before it.
bool DecodeImage(const uint8_t* pData, int nSize, SImage& image)
{
    // Must precede the dispatch: a negative size would turn into a huge one in the cast to
    // uint32_t for DecodeDds.
    if (!pData || nSize <= 0) {
        REPORT_ERROR("Texture file refused: empty");
        return false;
    }
    if (HasSignature(pData, nSize, "DDS ", 4))
        return DecodeDds(pData, uint32_t(nSize), image);
    if (HasSignature(pData, nSize, "\x89PNG", 4) || HasSignature(pData, nSize, "\xFF\xD8\xFF", 3))
        return DecodeCompressedImage(pData, nSize, image);
    return DecodeUncompressedImage(pData, nSize, image);
}

// Converts a level to 32-bit texels; false for a format without a conversion.
bool ToBgra(uint32_t nFormat, const SLevel& level, bool bOpaque, SLevel& out)
{
    // The output is packed without row padding. It is allocated before the format is known to be
    // convertible, so after a false result its contents mean nothing.
    out = {level.nWidth, level.nHeight, level.nWidth * 4, std::vector<uint8_t>(size_t(level.nWidth) * level.nHeight * 4)};
    if (GfxIsCompressed(nFormat)) {
        DecodeDxt(nFormat, level.arrBits.data(), level.nPitch, level.nWidth, level.nHeight, out.arrBits.data(), out.nPitch);
    } else {
        for (uint32_t y = 0; y < level.nHeight; ++y) {
            const uint8_t* s = level.arrBits.data() + size_t(y) * level.nPitch;
            uint8_t* d = out.arrBits.data() + size_t(y) * out.nPitch;
            for (uint32_t x = 0; x < level.nWidth; ++x, d += 4) {
                // The defaults matter for formats that lack a channel: an A8 texel comes out black
                // with its alpha, an L8 or R5G6B5 texel opaque.
                uint32_t b = 0, g = 0, r = 0, a = 255;
                switch (nFormat) {
                case GFXFMT_A8R8G8B8: case GFXFMT_X8R8G8B8:
                    b = s[x * 4]; g = s[x * 4 + 1]; r = s[x * 4 + 2];
                    a = nFormat == GFXFMT_A8R8G8B8 ? s[x * 4 + 3] : 255;
                    break;
                case GFXFMT_R8G8B8:
                    b = s[x * 3]; g = s[x * 3 + 1]; r = s[x * 3 + 2];
                    break;
                case GFXFMT_R5G6B5: {
                    // Texels of 16 bits are stored low byte first; the shift binds tighter than
                    // the bitwise or.
                    const uint32_t v = s[x * 2] | s[x * 2 + 1] << 8;
                    // Scales each field so that its maximum becomes 255: a 5-bit 31 gives 255 and
                    // 16 gives 131 (4080 / 31, rounded down), a 6-bit 32 gives 129.
                    r = (v >> 11 & 31) * 255 / 31; g = (v >> 5 & 63) * 255 / 63; b = (v & 31) * 255 / 31;
                    break;
                }
                case GFXFMT_A1R5G5B5: {
                    const uint32_t v = s[x * 2] | s[x * 2 + 1] << 8;
                    r = (v >> 10 & 31) * 255 / 31; g = (v >> 5 & 31) * 255 / 31; b = (v & 31) * 255 / 31;
                    a = v & 0x8000 ? 255 : 0;
                    break;
                }
                case GFXFMT_A4R4G4B4: {
                    const uint32_t v = s[x * 2] | s[x * 2 + 1] << 8;
                    // Multiplying by 17 repeats the four bits in both halves of the byte: 15
                    // becomes 255 and 8 becomes 136, or 0x88.
                    a = (v >> 12 & 15) * 17; r = (v >> 8 & 15) * 17; g = (v >> 4 & 15) * 17; b = (v & 15) * 17;
                    break;
                }
                case GFXFMT_L8:
                    r = g = b = s[x];
                    break;
                case GFXFMT_A8:
                    a = s[x];
                    break;
                default:
                    return false;
                }
                d[0] = uint8_t(b); d[1] = uint8_t(g); d[2] = uint8_t(r); d[3] = uint8_t(bOpaque ? 255 : a);
            }
        }
    }
    // Needed for the compressed branch, where DecodeDxt writes its own alpha; the loop above has
    // already written 255.
    if (bOpaque)
        for (size_t i = 3; i < out.arrBits.size(); i += 4)
            out.arrBits[i] = 255;
    return true;
}

// The next level of a 32-bit chain by point sampling.
SLevel HalveLevel(const SLevel& level)
{
    // An edge of 1 stays 1, and an odd edge rounds down, so 5 x 1 becomes 2 x 1. Each output texel
    // is a copy of the one at twice its coordinates: 4 x 2 gives 2 x 1 from texels (0,0) and
    // (2,0).
    SLevel out{std::max(1u, level.nWidth / 2), std::max(1u, level.nHeight / 2), 0, {}};
    out.nPitch = out.nWidth * 4;
    out.arrBits.resize(size_t(out.nPitch) * out.nHeight);
    for (uint32_t y = 0; y < out.nHeight; ++y)
        for (uint32_t x = 0; x < out.nWidth; ++x)
            std::memcpy(&out.arrBits[size_t(y) * out.nPitch + x * 4],
                        &level.arrBits[size_t(std::min(y * 2, level.nHeight - 1)) * level.nPitch +
                                       std::min(x * 2, level.nWidth - 1) * 4], 4);
    return out;
}

// Brings every face of the image to the wanted format and level count.
bool PrepareImage(SImage& image, uint32_t nFormat, uint32_t nLevels, uint32_t nSkip)
{
    // The order of the steps saves work and sets the result: levels are dropped before any is
    // converted, and the wanted count is measured from the level that is then on top.
    for (auto& arrLevels : image.arrFaces) {
        // Keeps at least the smallest level: a chain of 4 with nSkip 6 loses 3. The subtraction
        // relies on no face being empty.
        const uint32_t nDrop = std::min<uint32_t>(nSkip, uint32_t(arrLevels.size()) - 1);
        arrLevels.erase(arrLevels.begin(), arrLevels.begin() + nDrop);
    }
    const bool bConvert = nFormat != GFXFMT_UNKNOWN && nFormat != image.nFormat;
    // R8G8B8 is widened to 32 bits even when no conversion was asked for. Otherwise only the two
    // 32-bit formats trigger a conversion; any other wanted format leaves the image as it was
    // decoded, so callers must create the texture with image.nFormat and not with nFormat.
    const bool bToBgra = image.nFormat == GFXFMT_R8G8B8 || (bConvert && (nFormat == GFXFMT_A8R8G8B8 || nFormat == GFXFMT_X8R8G8B8));
    if (bToBgra) {
        const uint32_t nTarget = (nFormat == GFXFMT_X8R8G8B8 || (image.nFormat == GFXFMT_R8G8B8 && !bConvert))
                                     ? GFXFMT_X8R8G8B8 : GFXFMT_A8R8G8B8;
        for (auto& arrLevels : image.arrFaces)
            for (SLevel& level : arrLevels) {
                SLevel converted;
                if (!ToBgra(image.nFormat, level, nTarget == GFXFMT_X8R8G8B8, converted))
                    return false;
                level = std::move(converted);
            }
        // Set only after all levels of all faces are converted, because ToBgra reads the old
        // format for each of them.
        image.nFormat = nTarget;
    }
    // Refers into a vector that the loop below may shrink or reallocate, so it must not be used
    // after nWanted is computed.
    const SLevel& top = image.arrFaces[0][0];
    const uint32_t nWanted = nLevels == 0 ? GfxMipChainLength(top.nWidth, top.nHeight) : nLevels;
    for (auto& arrLevels : image.arrFaces) {
        if (arrLevels.size() > nWanted)
            arrLevels.resize(nWanted);
        // HalveLevel works on four-byte texels. An image in another format keeps the levels it
        // has, even if fewer than wanted: a DXT1 file with one level stays at one.
        const bool bCanGenerate = image.nFormat == GFXFMT_A8R8G8B8 || image.nFormat == GFXFMT_X8R8G8B8;
        while (bCanGenerate && arrLevels.size() < nWanted)
            arrLevels.push_back(HalveLevel(arrLevels.back()));
    }
    return true;
}

void CopyLevel(const SLevel& level, CGfxSurface& surface)
{
    SGfxLockedRect locked;
    // A failed lock leaves the level unfilled and is not passed on to the caller.
    if (surface.LockRect(locked, nullptr, 0) != GFX_OK)
        return;
    const uint32_t nRows = GfxRowCount(surface.GetDesc().nFormat, level.nHeight);
    // The two pitches may differ, so rows are copied one by one and only as far as both reach.
    const uint32_t nBytes = std::min<uint32_t>(level.nPitch, uint32_t(locked.nPitch));
    for (uint32_t y = 0; y < nRows; ++y)
        std::memcpy(static_cast<uint8_t*>(locked.pBits) + size_t(y) * locked.nPitch,
                    level.arrBits.data() + size_t(y) * level.nPitch, nBytes);
    surface.UnlockRect();
}

void FillInfo(uint32_t nFileFormat, uint32_t nFileLevels, uint32_t nWidth, uint32_t nHeight, SImageInfo* pInfo)
{
    if (pInfo)
        *pInfo = {nWidth, nHeight, nFileLevels, nFileFormat};
}

} // namespace

// Accepts single-face images only; a DDS cube map is refused as invalid data. The output pointer
// is written on success alone, and pInfo may be null.
GfxResult CreateTextureFromFileInMemory(CGfxDevice& device, const void* pData, int nSize, uint32_t nLevels,
                                        uint32_t nUsage, uint32_t nFormat, uint32_t nPool, uint32_t nSkip,
                                        SImageInfo* pInfo, CGfxTexture** ppTexture)
{
    SImage image;
    if (!DecodeImage(static_cast<const uint8_t*>(pData), nSize, image) || image.arrFaces.size() != 1)
        return GFXERR_INVALIDDATA;
    // Must be taken before PrepareImage, which may change the format, the level count and the top
    // level.
    const uint32_t nFileFormat = image.nFormat, nFileLevels = uint32_t(image.arrFaces[0].size());
    const uint32_t nFileWidth = image.arrFaces[0][0].nWidth, nFileHeight = image.arrFaces[0][0].nHeight;
    if (!PrepareImage(image, nFormat, nLevels, nSkip))
        return GFXERR_INVALIDDATA;
    const auto& arrLevels = image.arrFaces[0];
    CGfxTexture* pTexture = nullptr;
    const GfxResult nResult = device.CreateTexture(arrLevels[0].nWidth, arrLevels[0].nHeight, uint32_t(arrLevels.size()),
                                                   nUsage, image.nFormat, nPool, &pTexture);
    if (nResult != GFX_OK)
        return nResult;
    // Runs over the levels the texture really has; the create call asked for exactly the prepared
    // number, so the index matches arrLevels.
    for (uint32_t i = 0; i < pTexture->GetLevelCount(); ++i)
        CopyLevel(arrLevels[i], *pTexture->Level(i));
    FillInfo(nFileFormat, nFileLevels, nFileWidth, nFileHeight, pInfo);
    *ppTexture = pTexture;
    return GFX_OK;
}

GfxResult CreateCubeTextureFromFileInMemory(CGfxDevice& device, const void* pData, int nSize, uint32_t nLevels,
                                            uint32_t nUsage, uint32_t nFormat, uint32_t nPool, SImageInfo* pInfo,
                                            CGfxCubeTexture** ppTexture)
{
    SImage image;
    // The face count is tested before arrFaces[0][0] is read, since a failed decode may leave no
    // faces. Faces must also be square, as the device call takes one edge.
    if (!DecodeImage(static_cast<const uint8_t*>(pData), nSize, image) || image.arrFaces.size() != 6 ||
        image.arrFaces[0][0].nWidth != image.arrFaces[0][0].nHeight)
        return GFXERR_INVALIDDATA;
    const uint32_t nFileFormat = image.nFormat, nFileLevels = uint32_t(image.arrFaces[0].size());
    const uint32_t nEdge = image.arrFaces[0][0].nWidth;
    // Cube maps pass 0 for nSkip, so nEdge, taken beforehand, remains the edge of the top level.
    if (!PrepareImage(image, nFormat, nLevels, 0))
        return GFXERR_INVALIDDATA;
    CGfxCubeTexture* pCube = nullptr;
    const GfxResult nResult = device.CreateCubeTexture(nEdge, uint32_t(image.arrFaces[0].size()), nUsage, image.nFormat,
                                                       nPool, &pCube);
    if (nResult != GFX_OK)
        return nResult;
    for (uint32_t nFace = 0; nFace < 6; ++nFace)
        for (uint32_t i = 0; i < pCube->GetLevelCount(); ++i)
            CopyLevel(image.arrFaces[nFace][i], *pCube->Face(nFace, i));
    FillInfo(nFileFormat, nFileLevels, nEdge, nEdge, pInfo);
    *ppTexture = pCube;
    return GFX_OK;
}

bool SaveSurfaceToFile(const char* szPath, EImageFileFormat eFormat, CGfxSurface& surface)
{
    const SGfxSurfaceDesc desc = surface.GetDesc();
    // 8-bit luminance only as DDS (masks baked for the shaders).
    const bool bLuminance = desc.nFormat == GFXFMT_L8;
    // L8 goes only to DDS, and every other surface must be one of the two 32-bit formats, because
    // the writers below copy four-byte texels.
    if (bLuminance ? eFormat != IMAGE_FILE_DDS : desc.nFormat != GFXFMT_A8R8G8B8 && desc.nFormat != GFXFMT_X8R8G8B8)
        return false;
    SGfxLockedRect locked;
    if (surface.LockRect(locked, nullptr, GFXLOCK_READONLY) != GFX_OK)
        return false;
    std::vector<uint8_t> arrFile;
    auto put32 = [&arrFile](uint32_t v) { for (int i = 0; i < 4; ++i) arrFile.push_back(uint8_t(v >> (8 * i))); };
    auto put16 = [&arrFile](uint32_t v) { arrFile.push_back(uint8_t(v)); arrFile.push_back(uint8_t(v >> 8)); };
    const uint32_t w = desc.nWidth, h = desc.nHeight;
    // Points into the locked surface, so it may be called only until UnlockRect below.
    auto row = [&](uint32_t y) { return static_cast<const uint8_t*>(locked.pBits) + size_t(y) * locked.nPitch; };
    if (eFormat == IMAGE_FILE_BMP) {
        // BMP rows are padded to a multiple of 4 bytes: a width of 5 needs 15 and takes 16.
        const uint32_t nRowBytes = (w * 3 + 3) & ~3u;
        arrFile.push_back('B');
        arrFile.push_back('M');
        // The file size: 14 bytes of file header, 40 of info header, then the rows. For 5 x 2 that
        // is 54 + 32 = 86.
        put32(54 + nRowBytes * h);
        put32(0);
        put32(54);
        put32(40); put32(w); put32(h); put16(1); put16(24); put32(0); put32(nRowBytes * h); put32(2835); put32(2835);
        put32(0); put32(0);
        // A positive BMP height means the bottom row comes first. The test before the decrement
        // lets the unsigned counter reach row 0 and stop, and skips the loop when h is 0.
        for (uint32_t y = h; y-- > 0;) {
            for (uint32_t x = 0; x < w; ++x)
                arrFile.insert(arrFile.end(), row(y) + x * 4, row(y) + x * 4 + 3);
            arrFile.resize(arrFile.size() + (nRowBytes - w * 3), 0);
        }
    } else if (eFormat == IMAGE_FILE_TGA) {
        // Type 2 is uncompressed true colour. The last descriptor byte, 8, declares 8 alpha bits
        // and an origin at the bottom, hence the rows in reverse.
        const uint8_t arrHeader[12] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        arrFile.assign(arrHeader, arrHeader + 12);
        put16(w); put16(h);
        arrFile.push_back(32);
        arrFile.push_back(8);
        for (uint32_t y = h; y-- > 0;)
            arrFile.insert(arrFile.end(), row(y), row(y) + size_t(w) * 4);
    } else {
        const uint32_t nTexel = bLuminance ? 1 : 4;
        arrFile.assign({'D', 'D', 'S', ' '});
        // Height comes before width in a DDS header. The fields add up to the full 128 bytes: 4 +
        // 28 here, 44 of zeros, 32 of pixel format and 20 of caps.
        put32(124); put32(0x100F); put32(h); put32(w); put32(w * nTexel); put32(0); put32(1);
        for (int i = 0; i < 11; ++i)
            put32(0);
        // Both pixel format blocks are ones DdsFormat recognises: the first reads back as L8, the
        // second as A8R8G8B8.
        if (bLuminance) {
            put32(32); put32(0x20000); put32(0); put32(8); put32(0xFF); put32(0); put32(0); put32(0);
        } else {
            put32(32); put32(0x41); put32(0); put32(32); put32(0xFF0000); put32(0xFF00); put32(0xFF); put32(0xFF000000);
        }
        put32(0x1000); put32(0); put32(0); put32(0); put32(0);
        for (uint32_t y = 0; y < h; ++y)
            arrFile.insert(arrFile.end(), row(y), row(y) + size_t(w) * nTexel);
    }
    // The bytes are all in arrFile by now, so the surface is not kept locked during the disk
    // write.
    surface.UnlockRect();
    std::FILE* pFile = std::fopen(szPath, "wb");
    if (!pFile)
        return false;
    const bool bOk = std::fwrite(arrFile.data(), 1, arrFile.size(), pFile) == arrFile.size();
    // fclose stands first so that the file is closed even after a short write. Its result counts
    // too, as buffered bytes may fail to reach the disk only then.
    return std::fclose(pFile) == 0 && bOk;
}
