/*
 * Builds small BMP and TGA images in memory, runs them through the image readers and compares the
 * 32-bit pixels with a computed pattern. The builders store rows bottom first while the pattern
 * counts y from the top, so a reader that fails to flip the rows is caught. A null pixel pointer
 * makes a reader allocate the array, which the test must free with ThreadFree; a pointer that is
 * set names the caller's own array, whose size goes in through the width and height. Refusals come
 * in two kinds: an unsupported layout returns 0 silently, while damaged data also reports one
 * error.
 */
#include "enginecore/ResourceSystem/ImageReader.h"

#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/StdLib/Buffer.h"

#include "common/ErrorCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Test pixel (x, y counted from the top): blue = x, green = y, red = x + y, alpha = 100 + x.
uint32_t Expected(int x, int y, bool bAlpha)
{
    // Pixel (2, 1) with alpha is 0x66030102: alpha 102, red 3, green 1, blue 2. Without alpha the
    // top byte is 255, as the readers must fill it in for 24-bit images.
    const uint32_t nAlpha = bAlpha ? (100 + x) & 0xFF : 255;
    return (x & 0xFF) | (y & 0xFF) << 8 | ((x + y) & 0xFF) << 16 | nAlpha << 24;
}

// Writes the low byte first and drops everything above 16 bits, whatever the machine's own byte
// order.
void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// The defaults describe a layout the reader accepts, so a test changes just the field it is about.
// A negative height stands for rows stored top first.
struct SBmpSpec {
    int nWidth = 3;
    int nHeight = 2;
    uint16_t nPlanes = 1;
    uint16_t nBitCount = 24;
    uint32_t nCompression = 0;
};

// A BMP with the test pattern, rows bottom first and padded to 4 bytes.
std::vector<uint8_t> MakeBmp(const SBmpSpec& s = {})
{
    std::vector<uint8_t> out = {'B', 'M'};
    // The file size and the reserved field stay zero; images built this way must load, so a reader
    // may not depend on them.
    Put32(out, 0);
    Put32(out, 0);
    // The pixels start at byte 54, after the 14-byte file header and the 40-byte info header.
    Put32(out, 54);
    Put32(out, 40);
    Put32(out, static_cast<uint32_t>(s.nWidth));
    // The cast keeps the bits of a negative height: -2 is stored as 0xFFFFFFFE.
    Put32(out, static_cast<uint32_t>(s.nHeight));
    Put16(out, s.nPlanes);
    Put16(out, s.nBitCount);
    Put32(out, s.nCompression);
    // Five zero fields of 4 bytes bring the info header from 20 to its full 40 bytes.
    for (int i = 0; i < 5; ++i)
        Put32(out, 0);
    const int nRows = s.nHeight < 0 ? -s.nHeight : s.nHeight;
    for (int nStored = 0; nStored < nRows; ++nStored) {
        // The first stored row is the bottom one: with 3 rows, nStored 0 gives y = 2.
        const int y = nRows - 1 - nStored;
        size_t nRowBytes = 0;
        // Three bytes a pixel are written whatever nBitCount says, so specs with another depth
        // differ in their header alone.
        for (int x = 0; x < s.nWidth; ++x, nRowBytes += 3)
            out.insert(out.end(), {static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(x + y)});
        // A row of 5 pixels has 15 bytes and gets 1 byte of padding. The filler is not zero, so a
        // reader that takes padding for pixels fails the comparison.
        for (; nRowBytes % 4 != 0; ++nRowBytes)
            out.push_back(0xEE);
    }
    return out;
}

// The defaults are an uncompressed true-colour image without colour map or ID, stored bottom row
// first.
struct STgaSpec {
    int nWidth = 3;
    int nHeight = 2;
    uint8_t nDepth = 32;
    uint8_t nImageType = 2;
    uint8_t nColourMapType = 0;
    uint8_t nDescriptor = 0;
    uint8_t nIdLength = 0;
};

// A TGA with the test pattern, rows bottom first.
std::vector<uint8_t> MakeTga(const STgaSpec& s = {})
{
    // These 12 bytes, then width and height at 2 bytes each, depth and descriptor make up the
    // 18-byte TGA header.
    std::vector<uint8_t> out = {s.nIdLength, s.nColourMapType, s.nImageType, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Put16(out, static_cast<uint32_t>(s.nWidth));
    Put16(out, static_cast<uint32_t>(s.nHeight));
    out.push_back(s.nDepth);
    out.push_back(s.nDescriptor);
    // The ID field lies between header and pixels, so a reader has to skip nIdLength bytes to find
    // the first pixel.
    out.insert(out.end(), s.nIdLength, 0x77);
    for (int nStored = 0; nStored < s.nHeight; ++nStored) {
        const int y = s.nHeight - 1 - nStored;
        // Unlike BMP rows, TGA rows follow each other without padding.
        for (int x = 0; x < s.nWidth; ++x) {
            out.insert(out.end(), {static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(x + y)});
            if (s.nDepth == 32)
                out.push_back(static_cast<uint8_t>(100 + x));
        }
    }
    return out;
}

// The image with its stored width and height replaced (a header that claims more than the data holds).
std::vector<uint8_t> WithStoredSize(std::vector<uint8_t> data, uint32_t nWidth, uint32_t nHeight)
{
    // The first byte tells the formats apart. In a TGA it is the ID length, so an image with an ID
    // of 66 bytes ('B') would be taken for a BMP here and in LoadsIntoNewArray.
    const bool bBmp = data[0] == 'B';
    std::vector<uint8_t> size;
    if (bBmp) {
        Put32(size, nWidth);
        Put32(size, nHeight);
    } else {
        Put16(size, nWidth);
        Put16(size, nHeight);
    }
    // Width and height sit at byte 18 in a BMP (14-byte file header plus the 4-byte size field)
    // and at byte 12 in a TGA. The data keeps its length; just the claim changes.
    std::copy(size.begin(), size.end(), data.begin() + (bBmp ? 18 : 12));
    return data;
}

std::vector<uint8_t> Truncated(std::vector<uint8_t> data, size_t nSize)
{
    data.resize(nSize);
    return data;
}

int Size(const std::vector<uint8_t>& data)
{
    return static_cast<int>(data.size());
}

void ExpectPattern(const uint32_t* pPixels, int nWidth, int nHeight, bool bAlpha)
{
    // ASSERT_EQ leaves this helper at the first wrong pixel, so a broken image gives one failure
    // and not one for every pixel.
    for (int y = 0; y < nHeight; ++y)
        for (int x = 0; x < nWidth; ++x)
            ASSERT_EQ(pPixels[y * nWidth + x], Expected(x, y, bAlpha)) << x << "," << y;
}

// Reads a BMP or TGA (told by its first byte) into a new array; false when refused, and then nothing
// may have been allocated.
bool LoadsIntoNewArray(const std::vector<uint8_t>& data)
{
    uint32_t* pPixels = nullptr;
    int nWidth = 0, nHeight = 0, bHasAlpha = 0;
    const int nResult = data[0] == 'B' ? LoadBmpImage(data.data(), Size(data), pPixels, nWidth, nHeight)
                                       : LoadTgaImage(nWidth, data.data(), Size(data), pPixels, nHeight, bHasAlpha);
    if (pPixels != nullptr)
        ThreadFree(pPixels);
    // A block handed out despite a refusal also counts as loaded, so the callers' EXPECT_FALSE
    // catches a leftover allocation too.
    return nResult != 0 || pPixels != nullptr;
}

// Owns a pixel block the readers allocated.
struct SPixels {
    // Starts as null so that the reader allocates. The destructor frees the block even when a
    // failed ASSERT leaves the test early.
    uint32_t* p = nullptr;
    ~SPixels()
    {
        if (p)
            ThreadFree(p);
    }
};

}  // namespace

TEST(ImageReader, BmpWithPaddedRowsReadsTopRowFirst)
{
    const std::vector<uint8_t> bmp = MakeBmp({.nWidth = 5, .nHeight = 3});
    SPixels pixels;
    int nWidth = 0, nHeight = 0;
    ASSERT_EQ(LoadBmpImage(bmp.data(), Size(bmp), pixels.p, nWidth, nHeight), 1);
    EXPECT_EQ(nWidth, 5);
    EXPECT_EQ(nHeight, 3);
    ExpectPattern(pixels.p, 5, 3, false);
}

TEST(ImageReader, TgaKeepsAlphaAtDepth32AndSkipsTheId)
{
    // 255 is the longest ID that the length byte can hold.
    struct Case {
        uint8_t nDepth;
        uint8_t nIdLength;
    } cases[] = {{32, 0}, {24, 0}, {32, 9}, {24, 255}};
    for (const Case& c : cases) {
        const std::vector<uint8_t> tga = MakeTga({.nWidth = 4, .nHeight = 3, .nDepth = c.nDepth, .nIdLength = c.nIdLength});
        SPixels pixels;
        // -1 is neither of the valid answers, so the check below proves that the reader set the
        // flag.
        int nWidth = 0, nHeight = 0, bHasAlpha = -1;
        ASSERT_EQ(LoadTgaImage(nWidth, tga.data(), Size(tga), pixels.p, nHeight, bHasAlpha), 1);
        EXPECT_EQ(bHasAlpha, c.nDepth == 32 ? 1 : 0);
        ExpectPattern(pixels.p, 4, 3, c.nDepth == 32);
    }
}

TEST(ImageReader, LayoutsOutsideTheAcceptedOnesAreRefusedQuietly)
{
    // One capture spans all the images, as none of them may report anything.
    CErrorCapture errors;
    const std::vector<uint8_t> refused[] = {
        MakeTga({.nDescriptor = 0x20}),  // stored top to bottom
        MakeTga({.nDescriptor = 0x10}),  // right to left
        MakeTga({.nImageType = 10}),     // run-length encoded
        MakeTga({.nDepth = 16}),
        MakeTga({.nColourMapType = 1}),
        MakeBmp({.nBitCount = 8}),
        MakeBmp({.nBitCount = 32}),
        MakeBmp({.nCompression = 1}),
        MakeBmp({.nPlanes = 2}),
        MakeBmp({.nHeight = -2}),  // top-down
    };
    for (const std::vector<uint8_t>& data : refused)
        EXPECT_FALSE(LoadsIntoNewArray(data));
    EXPECT_EQ(errors.Count(), 0u);
}

TEST(ImageReader, TruncatedOrCorruptImagesAreReported)
{
    const std::vector<uint8_t> bmp = MakeBmp({.nWidth = 5, .nHeight = 3});
    const std::vector<uint8_t> tga = MakeTga();
    // The sizes lie right at the limits: 53 and 17 bytes are one short of a full header, and the 5
    // x 3 BMP needs all of its 102 bytes. A 4 x 3 TGA would need 18 + 48 = 66 bytes where the data
    // has 42. 60000 x 60000 pixels of 4 bytes come to 14.4 billion bytes, which no 32-bit size can
    // hold, so the claim must be checked against the data without overflowing.
    const std::vector<uint8_t> corrupt[] = {
        Truncated(bmp, bmp.size() - 1),  // the last row's padding is needed too
        Truncated(tga, tga.size() - 1),
        Truncated(MakeTga({.nIdLength = 200}), 18 + 100),
        Truncated(MakeBmp(), 53),
        Truncated(MakeTga(), 17),
        MakeBmp({.nWidth = 0}),
        MakeTga({.nWidth = 3, .nHeight = 0}),
        WithStoredSize(MakeBmp(), 1, 0x7FFFFFFF),  // the count alone must not size an allocation
        WithStoredSize(MakeBmp(), 0x7FFFFFFF, 1),
        WithStoredSize(MakeTga(), 60000, 60000),
        WithStoredSize(MakeTga(), 4, 3),
    };
    for (const std::vector<uint8_t>& data : corrupt) {
        // A new capture for each image makes the count of 1 apply to that image alone.
        CErrorCapture errors;
        EXPECT_FALSE(LoadsIntoNewArray(data));
        EXPECT_EQ(errors.Count(), 1u);
    }
}

TEST(ImageReader, CallerArrayMustMatchTheImage)
{
    const std::vector<uint8_t> tga = MakeTga({.nWidth = 128, .nHeight = 128});
    std::vector<uint32_t> arrSmall(64 * 64, 0x12345678);
    uint32_t* pPixels = arrSmall.data();
    // With an array passed in, width and height are inputs that tell its size. The image has 16384
    // pixels and the array 4096, so writing before comparing would run past its end.
    int nWidth = 64, nHeight = 64, bHasAlpha = 0;
    EXPECT_EQ(LoadTgaImage(nWidth, tga.data(), Size(tga), pPixels, nHeight, bHasAlpha), 0);
    EXPECT_EQ(pPixels, arrSmall.data());
    // A refused image must leave the array as it was, hence the fill value in each element.
    for (uint32_t v : arrSmall)
        ASSERT_EQ(v, 0x12345678u);

    const std::vector<uint8_t> bmp = MakeBmp({.nWidth = 6, .nHeight = 2});
    std::vector<uint32_t> arrExact(6 * 2);
    pPixels = arrExact.data();
    nWidth = 6;
    nHeight = 2;
    ASSERT_EQ(LoadBmpImage(bmp.data(), Size(bmp), pPixels, nWidth, nHeight), 1);
    EXPECT_EQ(pPixels, arrExact.data());
    ExpectPattern(arrExact.data(), 6, 2, false);
}

TEST(ImageReader, LoadImageFileChoosesByExtension)
{
    const std::vector<uint8_t> tga = MakeTga();
    const std::vector<uint8_t> bmp = MakeBmp();
    // The text after the last dot decides, without regard to case, so "x.tga.bmp" is read as a
    // BMP. bHasAlpha keeps its -1 when no reader was chosen; "wrong.bmp" gets as far as the BMP
    // reader, which refuses the TGA data, and so ends with 0.
    struct Case {
        const char* szName;
        const std::vector<uint8_t>* pData;
        int nResult;
        int bHasAlpha;
    } cases[] = {
        {"Textures\\A.TGA", &tga, 1, 1},
        {"b.Bmp", &bmp, 1, 0},
        {"x.tga.bmp", &bmp, 1, 0},
        {"c.png", &tga, 0, -1},
        {"noext", &tga, 0, -1},
        {nullptr, &tga, 0, -1},
        {"wrong.bmp", &tga, 0, 0},
    };
    for (const Case& c : cases) {
        SPixels pixels;
        int nWidth = 0, nHeight = 0, bHasAlpha = -1;
        EXPECT_EQ(LoadImageFile(nWidth, c.szName, c.pData->data(), Size(*c.pData), pixels.p, nHeight, bHasAlpha),
                  c.nResult)
            << (c.szName ? c.szName : "null");
        EXPECT_EQ(bHasAlpha, c.bHasAlpha) << (c.szName ? c.szName : "null");
    }
}

TEST(ImageReader, BmpPixelsAreKeptAsStored)
{
    const std::vector<uint8_t> bmp = MakeBmp({.nWidth = 5, .nHeight = 3});
    SBmpInfoHeader header;
    // LoadBmpPixels allocates the rows, and the caller frees them with ThreadFree.
    uint8_t* pRows = nullptr;
    ASSERT_EQ(LoadBmpPixels(bmp.data(), Size(bmp), header, pRows), 1);
    EXPECT_EQ(header.nSize, 40u);
    EXPECT_EQ(header.nWidth, 5);
    EXPECT_EQ(header.nHeight, 3);
    EXPECT_EQ(header.nBitCount, 24);
    // The rows come back unflipped and with their padding: 5 pixels make 15 bytes, padded to 16,
    // times 3 rows, which is everything after the 54 header bytes.
    EXPECT_EQ(std::vector<uint8_t>(pRows, pRows + 16 * 3), std::vector<uint8_t>(bmp.begin() + 54, bmp.end()));
    ThreadFree(pRows);
}

TEST(ImageReader, StreamsReadLikeMemory)
{
    // Large enough that the stream is read in more than one growth step.
    const std::vector<uint8_t> tga = MakeTga({.nWidth = 200, .nHeight = 100});
    // The image takes 18 + 200 * 100 * 4 = 80018 bytes.
    int nSize = Size(tga);
    auto* pData = static_cast<uint8_t*>(MEM_ALLOC(nSize));
    std::copy(tga.begin(), tga.end(), pData);
    {
        // The stream works on the test's own block. The inner scope ends the stream before the
        // block is used again, and the block is freed once, after both streams are gone.
        CSBuffer stream(&pData, &nSize, STREAM_READ);
        SPixels pixels;
        int nWidth = 0, nHeight = 0, bHasAlpha = 0;
        ASSERT_EQ(LoadImageFile(nWidth, "big.tga", stream, pixels.p, nHeight, bHasAlpha), 1);
        EXPECT_EQ(nWidth, 200);
        ExpectPattern(pixels.p, 200, 100, true);
    }
    {
        // One byte less than the header promises must count as truncated, just as it does for data
        // in memory.
        int nShort = nSize - 1;
        CErrorCapture errors;
        CSBuffer stream(&pData, &nShort, STREAM_READ);
        SPixels pixels;
        int nWidth = 0, nHeight = 0, bHasAlpha = 0;
        EXPECT_EQ(LoadTgaImage(nWidth, stream, pixels.p, nHeight, bHasAlpha), 0);
        EXPECT_EQ(errors.Count(), 1u);
    }
    ThreadFree(pData);
}
