#include "enginecore/ResourceSystem/ImageReader.h"

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/StdLib/Hash.h"
#include "enginecore/StdLib/Stream.h"
#include "platform/io/LittleEndian.h"

#include <cstring>

namespace {

// Sane limits for any image the engine loads; beyond them a header is taken as corrupt.
constexpr int kMaxDimension = 16384;
constexpr int64_t kMaxPixelCount = 64ll * 1024 * 1024;
// A stream is read up to this many bytes: the largest image the limits allow plus its headers.
constexpr int kMaxImageFileBytes = static_cast<int>(kMaxPixelCount * 4 + 1024);

constexpr int kBmpFileHeaderSize = 14;
constexpr int kBmpHeadersSize = kBmpFileHeaderSize + static_cast<int>(sizeof(SBmpInfoHeader));
constexpr int kTgaHeaderSize = 18;

enum class EDecode { Ok, Refused, Corrupt };

// Little-endian cursor over a memory image; every read is bounded by the bytes left.
class CByteCursor {
public:
    CByteCursor(const void* pData, int nSize) : m_p(static_cast<const uint8_t*>(pData)), m_nLeft(pData ? nSize : 0) {}

    int64_t Left() const { return m_nLeft > 0 ? m_nLeft : 0; }
    const uint8_t* Here() const { return m_p; }
    bool Skip(int64_t n)
    {
        if (n > Left())
            return false;
        m_p += n;
        m_nLeft -= static_cast<int>(n);
        return true;
    }
    uint8_t U8() { return Take(1) ? m_p[-1] : 0; }
    uint16_t U16() { return Take(2) ? LoadLE16(m_p - 2) : 0; }
    uint32_t U32() { return Take(4) ? LoadLE32(m_p - 4) : 0; }

private:
    bool Take(int n) { return Skip(n); }

    const uint8_t* m_p;
    int m_nLeft;
};

bool DimensionsSane(int64_t nWidth, int64_t nHeight)
{
    return nWidth > 0 && nHeight > 0 && nWidth <= kMaxDimension && nHeight <= kMaxDimension &&
           nWidth * nHeight <= kMaxPixelCount;
}

EDecode ReportCorrupt(const char* szKind, const char* szWhat)
{
    REPORT_ERROR("%s image: %s", szKind, szWhat);
    return EDecode::Corrupt;
}

int64_t BmpRowSize(int nWidth)
{
    return (static_cast<int64_t>(nWidth) * 3 + 3) & ~int64_t{3};
}

// Reads and checks the BMP headers; on Ok the cursor stands at the pixel rows, which are all present.
EDecode DecodeBmpHeader(CByteCursor& in, SBmpInfoHeader& h)
{
    if (in.Left() < kBmpHeadersSize)
        return ReportCorrupt("BMP", "headers truncated");
    in.Skip(kBmpFileHeaderSize);
    h.nSize = in.U32();
    h.nWidth = static_cast<int32_t>(in.U32());
    h.nHeight = static_cast<int32_t>(in.U32());
    h.nPlanes = in.U16();
    h.nBitCount = in.U16();
    h.nCompression = in.U32();
    h.nSizeImage = in.U32();
    h.nXPelsPerMeter = static_cast<int32_t>(in.U32());
    h.nYPelsPerMeter = static_cast<int32_t>(in.U32());
    h.nClrUsed = in.U32();
    h.nClrImportant = in.U32();

    // Only uncompressed 24-bit rows stored bottom first are read; top-down files have a negative height.
    if (h.nPlanes != 1 || h.nCompression != 0 || h.nBitCount != 24 || h.nHeight < 0)
        return EDecode::Refused;
    if (!DimensionsSane(h.nWidth, h.nHeight))
        return ReportCorrupt("BMP", "bad dimensions");
    if (BmpRowSize(h.nWidth) * h.nHeight > in.Left())
        return ReportCorrupt("BMP", "pixel data truncated");
    return EDecode::Ok;
}

struct STgaHeader {
    int nWidth;
    int nHeight;
    int nBytesPerPixel;
};

// Reads and checks the TGA header and skips the image id; on Ok the pixels are all present.
EDecode DecodeTgaHeader(CByteCursor& in, STgaHeader& h)
{
    if (in.Left() < kTgaHeaderSize)
        return ReportCorrupt("TGA", "header truncated");
    const uint8_t nIdLength = in.U8();
    const uint8_t nColourMapType = in.U8();
    const uint8_t nImageType = in.U8();
    in.Skip(5 + 4);  // colour-map description, origin
    h.nWidth = in.U16();
    h.nHeight = in.U16();
    const uint8_t nDepth = in.U8();
    const uint8_t nDescriptor = in.U8();

    // Uncompressed true colour, rows bottom to top, pixels left to right.
    if (nColourMapType != 0 || nImageType != 2 || (nDepth != 24 && nDepth != 32) || (nDescriptor & 0x30) != 0)
        return EDecode::Refused;
    if (!DimensionsSane(h.nWidth, h.nHeight))
        return ReportCorrupt("TGA", "bad dimensions");
    h.nBytesPerPixel = nDepth / 8;
    if (!in.Skip(nIdLength) ||
        static_cast<int64_t>(h.nWidth) * h.nHeight * h.nBytesPerPixel > in.Left())
        return ReportCorrupt("TGA", "pixel data truncated");
    return EDecode::Ok;
}

// The caller's array must match the image; a new one is allocated when the caller passed none.
bool PrepareOutput(uint32_t*& pPixels, int& nWidth, int& nHeight, int nImageWidth, int nImageHeight)
{
    if (pPixels != nullptr)
        return nWidth == nImageWidth && nHeight == nImageHeight;
    pPixels = static_cast<uint32_t*>(MEM_ALLOC(nImageWidth * nImageHeight * 4));
    if (pPixels == nullptr)
        return false;
    nWidth = nImageWidth;
    nHeight = nImageHeight;
    return true;
}

// Widens stored rows (bottom first) into blue, green, red, alpha pixels, top row first.
void CopyRowsFlipped(uint32_t* pPixels, const uint8_t* pRows, int nWidth, int nHeight, int nBytesPerPixel,
                     int64_t nRowSize)
{
    auto* pOut = reinterpret_cast<uint8_t*>(pPixels);
    for (int y = 0; y < nHeight; ++y) {
        const uint8_t* pIn = pRows + (nHeight - 1 - y) * nRowSize;
        uint8_t* pRow = pOut + static_cast<int64_t>(y) * nWidth * 4;
        for (int x = 0; x < nWidth; ++x, pIn += nBytesPerPixel, pRow += 4) {
            pRow[0] = pIn[0];
            pRow[1] = pIn[1];
            pRow[2] = pIn[2];
            pRow[3] = nBytesPerPixel == 4 ? pIn[3] : 255;
        }
    }
}

// The stream's bytes (up to the largest image allowed) in a new block that grows with the data that
// arrives, so a header cannot force a large allocation by itself. Null when nothing could be read.
uint8_t* ReadStreamBytes(CSStream& stream, int& nSize)
{
    nSize = 0;
    int nCapacity = 64 * 1024;
    auto* pBlock = static_cast<uint8_t*>(MEM_ALLOC(nCapacity));
    while (pBlock != nullptr && stream.IsOk() && nSize < kMaxImageFileBytes) {
        if (nSize == nCapacity) {
            const int nGrown = nCapacity > kMaxImageFileBytes / 2 ? kMaxImageFileBytes : nCapacity * 2;
            auto* pGrown = static_cast<uint8_t*>(MEM_REALLOC(pBlock, nGrown));
            if (pGrown == nullptr) {
                ThreadFree(pBlock);
                return nullptr;
            }
            pBlock = pGrown;
            nCapacity = nGrown;
        }
        const int nRead = stream.Read(pBlock + nSize, nCapacity - nSize);
        if (nRead <= 0)
            break;
        nSize += nRead;
    }
    return pBlock;
}

// Runs a memory reader over the whole content of a stream.
template <typename TReader>
int ReadFromStream(CSStream& stream, TReader reader)
{
    int nSize = 0;
    uint8_t* pData = ReadStreamBytes(stream, nSize);
    if (pData == nullptr)
        return 0;
    const int nResult = reader(pData, nSize);
    ThreadFree(pData);
    return nResult;
}

}  // namespace

int LoadBmpImage(const void* pData, int nSize, uint32_t*& pPixels, int& nWidth, int& nHeight)
{
    CByteCursor in(pData, nSize);
    SBmpInfoHeader h{};
    if (DecodeBmpHeader(in, h) != EDecode::Ok || !PrepareOutput(pPixels, nWidth, nHeight, h.nWidth, h.nHeight))
        return 0;
    CopyRowsFlipped(pPixels, in.Here(), h.nWidth, h.nHeight, 3, BmpRowSize(h.nWidth));
    return 1;
}

int LoadBmpImage(CSStream& stream, uint32_t*& pPixels, int& nWidth, int& nHeight)
{
    return ReadFromStream(stream, [&](const uint8_t* p, int n) { return LoadBmpImage(p, n, pPixels, nWidth, nHeight); });
}

int LoadTgaImage(int& nWidth, const void* pData, int nSize, uint32_t*& pPixels, int& nHeight, int& bHasAlpha)
{
    CByteCursor in(pData, nSize);
    STgaHeader h{};
    if (DecodeTgaHeader(in, h) != EDecode::Ok || !PrepareOutput(pPixels, nWidth, nHeight, h.nWidth, h.nHeight))
        return 0;
    CopyRowsFlipped(pPixels, in.Here(), h.nWidth, h.nHeight, h.nBytesPerPixel,
                    static_cast<int64_t>(h.nWidth) * h.nBytesPerPixel);
    bHasAlpha = h.nBytesPerPixel == 4 ? 1 : 0;
    return 1;
}

int LoadTgaImage(int& nWidth, CSStream& stream, uint32_t*& pPixels, int& nHeight, int& bHasAlpha)
{
    return ReadFromStream(
        stream, [&](const uint8_t* p, int n) { return LoadTgaImage(nWidth, p, n, pPixels, nHeight, bHasAlpha); });
}

int LoadBmpPixels(const void* pData, int nSize, SBmpInfoHeader& header, uint8_t*& pRows)
{
    header = {};
    CByteCursor in(pData, nSize);
    SBmpInfoHeader h{};
    if (DecodeBmpHeader(in, h) != EDecode::Ok)
        return 0;
    const int64_t nBytes = BmpRowSize(h.nWidth) * h.nHeight;
    auto* pBlock = static_cast<uint8_t*>(MEM_ALLOC(static_cast<int>(nBytes)));
    if (pBlock == nullptr)
        return 0;
    std::memcpy(pBlock, in.Here(), static_cast<size_t>(nBytes));
    header = h;
    pRows = pBlock;
    return 1;
}

int LoadBmpPixels(CSStream& stream, SBmpInfoHeader& header, uint8_t*& pRows)
{
    return ReadFromStream(stream, [&](const uint8_t* p, int n) { return LoadBmpPixels(p, n, header, pRows); });
}

namespace {

enum class EImageKind { None, Tga, Bmp };

EImageKind ImageKindOfName(const char* szName)
{
    const char* pDot = szName ? std::strrchr(szName, '.') : nullptr;
    if (pDot == nullptr)
        return EImageKind::None;
    if (EqualsNoCaseA(pDot + 1, "tga"))
        return EImageKind::Tga;
    if (EqualsNoCaseA(pDot + 1, "bmp"))
        return EImageKind::Bmp;
    return EImageKind::None;
}

}  // namespace

int LoadImageFile(int& nWidth, const char* szName, const void* pData, int nSize, uint32_t*& pPixels, int& nHeight,
                  int& bHasAlpha)
{
    switch (ImageKindOfName(szName)) {
    case EImageKind::Tga:
        return LoadTgaImage(nWidth, pData, nSize, pPixels, nHeight, bHasAlpha);
    case EImageKind::Bmp:
        bHasAlpha = 0;
        return LoadBmpImage(pData, nSize, pPixels, nWidth, nHeight);
    case EImageKind::None:
        break;
    }
    return 0;
}

int LoadImageFile(int& nWidth, const char* szName, CSStream& stream, uint32_t*& pPixels, int& nHeight,
                  int& bHasAlpha)
{
    if (ImageKindOfName(szName) == EImageKind::None)
        return 0;
    return ReadFromStream(stream, [&](const uint8_t* p, int n) {
        return LoadImageFile(nWidth, szName, p, n, pPixels, nHeight, bHasAlpha);
    });
}
