/*
 * Cooks triangle meshes into bytes, or takes bytes cooked earlier, and holds them in a counted
 * object that hands them out by stream or pointer, writes them to a file and decodes them again.
 * Both factory functions need the physics library started, take the physics lock and return an
 * object that starts with its creator's one reference. Reading goes through one shared read
 * position, which each fetch puts back to the start.
 */
#include "physiclib/Wraper/ConcaveCooker.h"

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Parser/Parser.h"
#include "physiclib/Wraper/PhysicLib.h"
#include "platform/physics/CookedShape.h"

#include <cstring>
#include <memory>

namespace {

constexpr int TOKEN_NUM_FRAMES = 1;
constexpr int TOKEN_FRAME_DATA = 2;
constexpr int TOKEN_SELF_ID = 5;
constexpr int COOKER_SELF_ID = 2;
// Keeps every vertex number within 16 bits, the width of the index list: the largest number is
// 65534.
constexpr int MAX_COOKER_VERTICES = 65535;

} // namespace

c_CONCAVE_COOKER::~c_CONCAVE_COOKER()
{
    // The creator's own reference is still counted at deletion, so 1 is the normal value here; a
    // body that has not released its own makes it 2.
    if (m_nRefCount != 1)
        REPORT_ERROR("Cooker is still referenced somewhere !");
}

c_CONCAVE_COOKER_ODE::c_CONCAVE_COOKER_ODE(const void* pData, int nSize)
    : m_pCooked(pData && nSize > 0 ? new MemoryReadBufferPersist(nSize, pData) : nullptr)
{
}

c_CONCAVE_COOKER_ODE::~c_CONCAVE_COOKER_ODE()
{
    delete m_pCooked;
}

MemoryReadBuffer* c_CONCAVE_COOKER_ODE::GetStream()
{
    if (!m_pCooked)
        return nullptr;
    m_pCooked->Rewind();
    return m_pCooked;
}

const uint8_t* c_CONCAVE_COOKER_ODE::GetData()
{
    // Goes through GetStream and so moves the read position back to the start, even for a caller
    // in the middle of reading the stream.
    MemoryReadBuffer* pStream = GetStream();
    return pStream ? pStream->GetData() : nullptr;
}

int c_CONCAVE_COOKER_ODE::GetSize()
{
    return m_pCooked ? m_pCooked->GetSize() : -1;
}

void c_CONCAVE_COOKER_ODE::Save(const char* szFileName)
{
    if (!m_pCooked) {
        REPORT_ERROR(nullptr);
        return;
    }
    std::unique_ptr<c_PARSER> pWriter(CreateBinaryWriteParser(szFileName));
    if (!pWriter)
        return;
    c_PARSER::PutIntByToken(pWriter.get(), TOKEN_SELF_ID, COOKER_SELF_ID);
    c_PARSER::PutBoolOrIntByToken(pWriter.get(), TOKEN_NUM_FRAMES, GetSize());
    c_PARSER::PutDataByToken(pWriter.get(), TOKEN_FRAME_DATA, GetData(), GetSize());
}

c_CONCAVE_COOKER* CreateConcaveCooker(const void* pPoints, const uint16_t* pIndices, int nIndices, int nVertices)
{
    if (!IsPhysicsStarted()) {
        REPORT_ERROR(nullptr);
        return nullptr;
    }
    CPhysicsLockScope lock;
    // A mesh without indices must have a whole number of triangles: 9 vertices pass, 10 do not.
    if (nVertices < 3 || (!pIndices && nVertices % 3) || nVertices > MAX_COOKER_VERTICES || !pPoints) {
        REPORT_ERROR("Mesh description is invalid!");
        return nullptr;
    }
    SCookedShapeData data;
    data.mesh.arrPoints.resize(size_t(nVertices) * 3);
    const auto* pBytes = static_cast<const uint8_t*>(pPoints);
    for (int i = 0; i < nVertices; ++i)
        std::memcpy(&data.mesh.arrPoints[size_t(i) * 3], pBytes + size_t(i) * COOKER_VERTEX_STRIDE, 3 * sizeof(float));
    // Without indices the vertices are taken three by three.
    const int nTriangles = pIndices ? nIndices / 3 : nVertices / 3;
    // Leftover indices that do not fill a triangle are dropped: 8 indices give 2 triangles and 6
    // entries.
    data.mesh.arrIndices.resize(size_t(nTriangles) * 3);
    for (size_t i = 0; i < data.mesh.arrIndices.size(); ++i)
        data.mesh.arrIndices[i] = pIndices ? pIndices[i] : uint32_t(i);
    const std::vector<uint8_t> arrCooked = CookShape(data);
    if (arrCooked.empty()) {
        REPORT_ERROR("Error while cooking !");
        return nullptr;
    }
    return new c_CONCAVE_COOKER_ODE(arrCooked.data(), int(arrCooked.size()));
}

c_CONCAVE_COOKER* CreateConcaveCookerFromData(const void* pData, int nSize)
{
    if (!IsPhysicsStarted()) {
        REPORT_ERROR(nullptr);
        return nullptr;
    }
    CPhysicsLockScope lock;
    return new c_CONCAVE_COOKER_ODE(pData, nSize);
}

bool ReadCookerData(c_CONCAVE_COOKER* pCooker, SCookedShapeData& data, std::string& strError)
{
    if (!pCooker || !pCooker->GetData()) {
        strError = "no cooked data";
        return false;
    }
    return ReadCookedShape(pCooker->GetData(), size_t(pCooker->GetSize()), data, strError);
}
