/*
 * Turns shape data into a checksummed byte block and back, and hands decoded data to the shape
 * builders. CookShape validates, writes the payload, takes its CRC, deflates it on request and
 * puts the header in front. ReadCookedShape goes the other way: header checks, inflation, CRC,
 * then ReadPayload, which ends in the same IsValid that CookShape starts with. Header and payload
 * fields are read through CBoundedReader, and counts are compared with the bytes left before
 * arrays are sized by them.
 */
#include "platform/physics/CookedShape.h"

#include "platform/io/LittleEndian.h"

#include <zlib.h>

#include <bit>
#include <cmath>
#include <cstring>

namespace {

constexpr uint8_t MAGIC[4] = {'Q', 'M', 'C', 'K'};
constexpr uint32_t FLAG_DEFLATED = 1;

// Little-endian reads that never pass the end of their block; a read past it fails and every later
// read fails too.
class CBoundedReader {
public:
    CBoundedReader(const uint8_t* pBytes, size_t nSize) : m_pBytes(pBytes), m_nSize(nSize) {}

    bool U16(uint16_t& nValue)
    {
        uint8_t b[2];
        if (!Bytes(b, 2))
            return false;
        nValue = uint16_t(b[0] | b[1] << 8);
        return true;
    }
    bool U32(uint32_t& nValue)
    {
        uint8_t b[4];
        if (!Bytes(b, 4))
            return false;
        nValue = LoadLE32(b);
        return true;
    }
    bool F32(float& fValue)
    {
        uint32_t nBits;
        if (!U32(nBits))
            return false;
        std::memcpy(&fValue, &nBits, 4);
        // A NaN or infinity is refused here, although its four bytes have been consumed.
        return std::isfinite(fValue);
    }
    bool Bytes(void* pOut, size_t nCount)
    {
        // The count is compared with what is left, not added to the position, so a huge count
        // cannot wrap around: with 10 bytes and position 8, U32 asks for 4, finds 2 and fails for
        // good.
        if (m_bFailed || nCount > m_nSize - m_nPosition) {
            m_bFailed = true;
            return false;
        }
        std::memcpy(pOut, m_pBytes + m_nPosition, nCount);
        m_nPosition += nCount;
        return true;
    }
    size_t Remaining() const { return m_nSize - m_nPosition; }

private:
    const uint8_t* m_pBytes;
    size_t m_nSize;
    size_t m_nPosition = 0;
    bool m_bFailed = false;
};

// Appends little-endian values to a growing byte vector; the counterpart of CBoundedReader.
class CByteWriter {
public:
    void U16(uint16_t n) { Bytes({uint8_t(n), uint8_t(n >> 8)}); }
    void U32(uint32_t n) { Bytes({uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)}); }
    void F32(float f)
    {
        uint32_t nBits;
        std::memcpy(&nBits, &f, 4);
        U32(nBits);
    }
    void Bytes(std::initializer_list<uint8_t> bytes) { m_arrBytes.insert(m_arrBytes.end(), bytes); }
    void Reserve(size_t nBytes) { m_arrBytes.reserve(nBytes); }
    // 32-bit values (floats or integers), little-endian, in one copy where the host already is.
    template <class T>
    void Words(const std::vector<T>& arrValues)
    {
        static_assert(sizeof(T) == 4);
        if constexpr (std::endian::native == std::endian::little) {
            const size_t nAt = m_arrBytes.size();
            m_arrBytes.resize(nAt + arrValues.size() * 4);
            // With no values nAt equals the vector's size, so indexing there would be out of
            // range.
            if (!arrValues.empty())
                std::memcpy(&m_arrBytes[nAt], arrValues.data(), arrValues.size() * 4);
        } else {
            for (const T& value : arrValues) {
                uint32_t nBits;
                std::memcpy(&nBits, &value, 4);
                U32(nBits);
            }
        }
    }
    std::vector<uint8_t>& Data() { return m_arrBytes; }

private:
    std::vector<uint8_t> m_arrBytes;
};

bool AllFinite(const std::vector<float>& arrValues)
{
    for (float f : arrValues)
        if (!std::isfinite(f))
            return false;
    return true;
}

// The checks both directions share; false with a reason.
bool IsValid(const SCookedShapeData& data, std::string& strError)
{
    switch (data.eKind) {
    case ECookedKind::TriangleMesh: {
        const size_t nPoints = data.mesh.arrPoints.size() / 3;
        if (data.mesh.arrPoints.size() % 3 || data.mesh.arrIndices.size() % 3 || data.mesh.arrIndices.empty() ||
            nPoints == 0 || nPoints > COOKED_SHAPE_MAX_COUNT || data.mesh.arrIndices.size() / 3 > COOKED_SHAPE_MAX_COUNT) {
            strError = "bad triangle mesh counts";
            return false;
        }
        // Indices count from zero: with 4 points, 3 is the largest allowed.
        for (uint32_t nIndex : data.mesh.arrIndices) {
            if (nIndex >= nPoints) {
                strError = "triangle index out of range";
                return false;
            }
        }
        break;
    }
    case ECookedKind::ConvexHull:
        if (data.mesh.arrPoints.size() % 3 || data.mesh.arrPoints.size() / 3 < 4 ||
            data.mesh.arrPoints.size() / 3 > COOKED_SHAPE_MAX_COUNT) {
            strError = "bad convex hull point count";
            return false;
        }
        break;
    case ECookedKind::HeightField: {
        const SPhysicsHeightGrid& g = data.grid;
        // Sizes below 2 are refused first, so negative ones never reach the unsigned product,
        // which is taken in 64 bits to keep it from overflowing.
        if (g.nColumns < 2 || g.nRows < 2 || uint64_t(g.nColumns) * uint64_t(g.nRows) > COOKED_SHAPE_MAX_COUNT ||
            g.arrHeights.size() != size_t(g.nColumns) * size_t(g.nRows)) {
            strError = "bad height field size";
            return false;
        }
        if (!std::isfinite(g.fCellX) || !std::isfinite(g.fCellY) || !std::isfinite(g.fOriginX) ||
            !std::isfinite(g.fOriginY) || g.fCellX <= 0 || g.fCellY <= 0 || !AllFinite(g.arrHeights)) {
            strError = "bad height field values";
            return false;
        }
        // A height field has no mesh points, so it skips the check after the switch.
        return true;
    }
    default:
        strError = "unknown shape kind";
        return false;
    }
    if (!AllFinite(data.mesh.arrPoints)) {
        strError = "point is not a finite number";
        return false;
    }
    return true;
}

// Expects data that passed IsValid, since the counts come from dividing the array sizes. A mesh of
// 4 points and 4 triangles takes 8 + 48 + 48 = 104 bytes.
std::vector<uint8_t> WritePayload(const SCookedShapeData& data)
{
    CByteWriter writer;
    // 24 is the largest fixed part, a height field's two counts and four floats; a mesh has 8
    // bytes there and a hull 4.
    writer.Reserve(24 + 4 * (data.grid.arrHeights.size() + data.mesh.arrPoints.size() + data.mesh.arrIndices.size()));
    if (data.eKind == ECookedKind::HeightField) {
        const SPhysicsHeightGrid& g = data.grid;
        writer.U32(uint32_t(g.nColumns));
        writer.U32(uint32_t(g.nRows));
        for (float f : {g.fCellX, g.fCellY, g.fOriginX, g.fOriginY})
            writer.F32(f);
        writer.Words(g.arrHeights);
        // Data returns a reference, so without the move the whole payload would be copied.
        return std::move(writer.Data());
    }
    writer.U32(uint32_t(data.mesh.arrPoints.size() / 3));
    if (data.eKind == ECookedKind::TriangleMesh)
        writer.U32(uint32_t(data.mesh.arrIndices.size() / 3));
    writer.Words(data.mesh.arrPoints);
    if (data.eKind == ECookedKind::TriangleMesh)
        writer.Words(data.mesh.arrIndices);
    return std::move(writer.Data());
}

bool ReadFloats(CBoundedReader& reader, uint64_t nCount, std::vector<float>& arrOut)
{
    // A count the bytes cannot hold is refused before anything is allocated.
    if (nCount > reader.Remaining() / 4)
        return false;
    arrOut.resize(size_t(nCount));
    for (float& f : arrOut)
        if (!reader.F32(f))
            return false;
    return true;
}

bool ReadPayload(CBoundedReader& reader, ECookedKind eKind, SCookedShapeData& data, std::string& strError)
{
    data.eKind = eKind;
    // Set before the reads, so an early return below already has its reason.
    strError = "payload is truncated or holds a bad value";
    if (eKind == ECookedKind::HeightField) {
        uint32_t nColumns, nRows;
        SPhysicsHeightGrid& g = data.grid;
        // Both sizes are limited before they are multiplied or cast: the product stays within 2^48
        // and each fits an int.
        if (!reader.U32(nColumns) || !reader.U32(nRows) || nColumns > COOKED_SHAPE_MAX_COUNT ||
            nRows > COOKED_SHAPE_MAX_COUNT || !reader.F32(g.fCellX) || !reader.F32(g.fCellY) ||
            !reader.F32(g.fOriginX) || !reader.F32(g.fOriginY) ||
            !ReadFloats(reader, uint64_t(nColumns) * nRows, g.arrHeights))
            return false;
        g.nColumns = int(nColumns);
        g.nRows = int(nRows);
    } else {
        uint32_t nPoints, nTriangles = 0;
        if (!reader.U32(nPoints) || (eKind == ECookedKind::TriangleMesh && !reader.U32(nTriangles)) ||
            !ReadFloats(reader, uint64_t(nPoints) * 3, data.mesh.arrPoints))
            return false;
        // A hull leaves nTriangles at 0, so it passes here and gets no indices. For a mesh the
        // index bytes must be present before the array is sized.
        if (uint64_t(nTriangles) * 3 > reader.Remaining() / 4)
            return false;
        data.mesh.arrIndices.resize(size_t(nTriangles) * 3);
        for (uint32_t& n : data.mesh.arrIndices)
            if (!reader.U32(n))
                return false;
    }
    if (reader.Remaining()) {
        strError = "payload is longer than its counts";
        return false;
    }
    return IsValid(data, strError);
}

} // namespace

std::vector<uint8_t> CookShape(const SCookedShapeData& data, bool bDeflate)
{
    std::string strError;
    if (!IsValid(data, strError))
        return {};
    std::vector<uint8_t> arrPayload = WritePayload(data);
    // The CRC covers the payload before compression, so it is the same with or without bDeflate
    // and also checks the inflated result on reading.
    const uint32_t nCrc = uint32_t(crc32(0, arrPayload.data(), uInt(arrPayload.size())));
    std::vector<uint8_t> arrStored;
    if (bDeflate) {
        // nBound goes in as the buffer's size and comes back as the bytes written, to which
        // arrStored is then cut.
        uLongf nBound = compressBound(uLong(arrPayload.size()));
        arrStored.resize(nBound);
        if (compress2(arrStored.data(), &nBound, arrPayload.data(), uLong(arrPayload.size()), Z_BEST_SPEED) != Z_OK)
            return {};
        arrStored.resize(nBound);
    }
    const std::vector<uint8_t>& stored = bDeflate ? arrStored : arrPayload;

    CByteWriter writer;
    writer.Bytes({MAGIC[0], MAGIC[1], MAGIC[2], MAGIC[3]});
    writer.U16(COOKED_SHAPE_VERSION);
    writer.U16(uint16_t(data.eKind));
    writer.U32(bDeflate ? FLAG_DEFLATED : 0);
    writer.U32(uint32_t(arrPayload.size()));
    writer.U32(uint32_t(stored.size()));
    writer.U32(nCrc);
    std::vector<uint8_t>& arrBlock = writer.Data();
    arrBlock.insert(arrBlock.end(), stored.begin(), stored.end());
    return std::move(arrBlock);
}

bool ReadCookedShape(const uint8_t* pBytes, size_t nSize, SCookedShapeData& data, std::string& strError)
{
    data = SCookedShapeData();
    // A null pointer counts as an empty block and fails at the first header read.
    CBoundedReader header(pBytes, pBytes ? nSize : 0);
    uint8_t magic[4];
    uint16_t nVersion, nKind;
    uint32_t nFlags, nPayloadSize, nStoredSize, nCrc;
    if (!header.Bytes(magic, 4) || !header.U16(nVersion) || !header.U16(nKind) || !header.U32(nFlags) ||
        !header.U32(nPayloadSize) || !header.U32(nStoredSize) || !header.U32(nCrc)) {
        strError = "cooked data is shorter than its header";
        return false;
    }
    if (std::memcmp(magic, MAGIC, 4) != 0) {
        strError = "not cooked shape data";
        return false;
    }
    // An unknown flag is refused like an unknown version, since the payload may then be stored in
    // a way this code cannot read.
    if (nVersion != COOKED_SHAPE_VERSION || (nFlags & ~FLAG_DEFLATED)) {
        strError = "cooked data of another version";
        return false;
    }
    // The sizes must be equal, so a block with bytes after its payload is refused as well as a
    // short one.
    if (nStoredSize != header.Remaining()) {
        strError = "cooked data size does not match its header";
        return false;
    }
    // The header reads above consume 4 + 2 + 2 + 4 * 4 = 24 bytes, which COOKED_SHAPE_HEADER_SIZE
    // has to match.
    const uint8_t* pStored = pBytes + COOKED_SHAPE_HEADER_SIZE;
    std::vector<uint8_t> arrInflated;
    if (nFlags & FLAG_DEFLATED) {
        // Deflate shrinks by at most about 1:1032, so a larger claim is a damaged header.
        if (uint64_t(nPayloadSize) > uint64_t(nStoredSize) * 1040 + 1024) {
            strError = "inflated size is implausible";
            return false;
        }
        arrInflated.resize(nPayloadSize);
        uLongf nInflated = nPayloadSize;
        // A payload longer than claimed does not fit the buffer and fails; a shorter one succeeds
        // with a smaller nInflated, hence the second test.
        if (uncompress(arrInflated.data(), &nInflated, pStored, nStoredSize) != Z_OK || nInflated != nPayloadSize) {
            strError = "compressed payload does not inflate to its size";
            return false;
        }
        pStored = arrInflated.data();
    } else if (nPayloadSize != nStoredSize) {
        strError = "payload size does not match its header";
        return false;
    }
    if (uint32_t(crc32(0, pStored, uInt(nPayloadSize))) != nCrc) {
        strError = "cooked data checksum mismatch";
        return false;
    }
    // Checked on the raw number, before the cast to ECookedKind.
    if (nKind < uint16_t(ECookedKind::TriangleMesh) || nKind > uint16_t(ECookedKind::HeightField)) {
        strError = "unknown shape kind";
        return false;
    }
    CBoundedReader payload(pStored, nPayloadSize);
    return ReadPayload(payload, ECookedKind(nKind), data, strError);
}

// Takes the data by value so that its arrays can be moved into the builders; a caller that no
// longer needs them passes std::move, as LoadCookedShape does.
std::shared_ptr<CPhysicsShape> BuildCookedShape(SCookedShapeData data, std::string& strError)
{
    std::shared_ptr<CPhysicsShape> pShape;
    switch (data.eKind) {
    case ECookedKind::TriangleMesh:
        pShape = CPhysicsShape::TriangleMesh(std::move(data.mesh));
        break;
    case ECookedKind::ConvexHull:
        pShape = CPhysicsShape::ConvexHull(std::move(data.mesh.arrPoints));
        break;
    case ECookedKind::HeightField:
        pShape = CPhysicsShape::HeightField(std::move(data.grid));
        break;
    }
    // Also reached with a kind outside the three cases, which leaves pShape null.
    if (!pShape)
        strError = "the shape could not be built from its data";
    return pShape;
}

std::shared_ptr<CPhysicsShape> LoadCookedShape(const uint8_t* pBytes, size_t nSize, std::string& strError)
{
    SCookedShapeData data;
    if (!ReadCookedShape(pBytes, nSize, data, strError))
        return nullptr;
    return BuildCookedShape(std::move(data), strError);
}
