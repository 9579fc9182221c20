/*
 * Turns node records into the little-endian byte image of a physics description file, built in one
 * growing vector. The header goes in first, then each record is appended in the order given: a
 * fixed-size block filled at the PhysicsNodeField offsets, with its own vertices and indices
 * directly behind it. The file function saves that image unchanged.
 */
#include "tools/lib/PhysicsDescriptionWriter.h"

#include "physiclib/Wraper/PhysicDescription.h"
#include "platform/io/LittleEndian.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <fstream>

namespace {

namespace F = PhysicsNodeField;

// Overwrites four bytes that must already exist: the vector is not grown here, so callers resize
// first.
void PutInt(std::vector<uint8_t>& arrBytes, size_t nAt, int32_t nValue)
{
    StoreLE32(arrBytes.data() + nAt, uint32_t(nValue));
}

void PutFloats(std::vector<uint8_t>& arrBytes, size_t nAt, const float* pValues, int nCount)
{
    // The bit pattern is stored as it is, so negative zero and NaN payloads survive.
    for (int i = 0; i < nCount; ++i)
        StoreLE32(arrBytes.data() + nAt + 4 * size_t(i), std::bit_cast<uint32_t>(pValues[i]));
}

void AppendRecord(std::vector<uint8_t>& arrBytes, const SPhysicsRecordDesc& r)
{
    const size_t n = arrBytes.size();
    // Growing may move the storage, so the record's place is kept as the offset n, not as a
    // pointer. The zero fill also covers bytes no field below writes.
    arrBytes.resize(n + PHYSICS_NODE_RECORD_SIZE, 0);
    PutInt(arrBytes, n + F::ID, r.nId);
    PutInt(arrBytes, n + F::TYPE, r.nType);
    // At most NAME_SIZE - 1 bytes are copied, so a longer name is cut and the field's last byte
    // stays zero as terminator.
    memcpy(arrBytes.data() + n + F::NAME, r.strName.data(), std::min<size_t>(r.strName.size(), F::NAME_SIZE - 1));
    PutFloats(arrBytes, n + F::PARAM_A, r.afParams, 3);
    PutFloats(arrBytes, n + F::POSE, r.afPose, 16);
    PutFloats(arrBytes, n + F::SHAPE_POSE, r.afShapePose, 16);
    PutInt(arrBytes, n + F::JOINT_COLLISION, r.nJointCollision);
    PutFloats(arrBytes, n + F::MASS, &r.fMass, 1);
    PutFloats(arrBytes, n + F::BODY_MASS, &r.fBodyMass, 1);
    PutInt(arrBytes, n + F::GRAVITY, r.nGravity);
    PutFloats(arrBytes, n + F::LOW_LIMIT, &r.fLowLimit, 1);
    PutFloats(arrBytes, n + F::HIGH_LIMIT, &r.fHighLimit, 1);
    for (int i = 0; i < 3; ++i)
        PutInt(arrBytes, n + F::SPRING_ON + 4 * size_t(i), r.anSpringOn[i]);
    PutFloats(arrBytes, n + F::SPRING_CONSTANT, r.afSpring, 3);
    PutFloats(arrBytes, n + F::SPRING_DAMPER, r.afDamper, 3);
    PutFloats(arrBytes, n + F::SPRING_TARGET, r.afTarget, 3);
    PutFloats(arrBytes, n + F::AXIS, r.afAxis, 4);
    PutFloats(arrBytes, n + F::ANCHOR, r.afAnchor, 4);
    PutInt(arrBytes, n + F::BODY1, r.nBody1);
    PutInt(arrBytes, n + F::BODY2, r.nBody2);
    for (int i = 0; i < 6; ++i)
        PutInt(arrBytes, n + F::MOTIONS + 4 * size_t(i), r.anMotions[i]);
    PutFloats(arrBytes, n + F::LIMIT_BLOCKS, &r.aafLimits[0][0], 20);
    // Whole vertices only: 10 floats give 2 vertices, and the last two floats are not written.
    const int32_t nVertices = int32_t(r.arrVertices.size() / 4);
    PutInt(arrBytes, n + F::VERTEX_COUNT, nVertices);
    PutInt(arrBytes, n + F::INDEX_COUNT, int32_t(r.arrIndices.size()));
    if (nVertices < 1 && r.arrIndices.empty())
        return;
    const size_t nArrays = arrBytes.size();
    // Three vertices and three indices add 48 + 12 = 60 bytes, the indices starting 48 bytes in.
    arrBytes.resize(nArrays + 16 * size_t(nVertices) + 4 * r.arrIndices.size());
    PutFloats(arrBytes, nArrays, r.arrVertices.data(), nVertices * 4);
    for (size_t i = 0; i < r.arrIndices.size(); ++i)
        PutInt(arrBytes, nArrays + 16 * size_t(nVertices) + 4 * i, r.arrIndices[i]);
}

} // namespace

std::vector<uint8_t> BuildPhysicsDescriptionBytes(const std::vector<SPhysicsRecordDesc>& arrRecords, int32_t nVersion,
                                                  std::optional<int32_t> nCount)
{
    std::vector<uint8_t> arrBytes = {'M', 'X', 'P', 0};
    arrBytes.resize(12);
    PutInt(arrBytes, 4, nVersion);
    // A given count changes only this header word; every record is still appended.
    PutInt(arrBytes, 8, nCount.value_or(int32_t(arrRecords.size())));
    for (const SPhysicsRecordDesc& record : arrRecords)
        AppendRecord(arrBytes, record);
    return arrBytes;
}

bool WritePhysicsDescriptionFile(const std::string& strPath, const std::vector<SPhysicsRecordDesc>& arrRecords)
{
    const std::vector<uint8_t> arrBytes = BuildPhysicsDescriptionBytes(arrRecords);
    // Replaces an existing file. If opening fails, the write does nothing and the result is false.
    std::ofstream file(strPath, std::ios::binary);
    file.write(reinterpret_cast<const char*>(arrBytes.data()), std::streamsize(arrBytes.size()));
    return bool(file);
}

SPhysicsRecordDesc PhysicsBodyRecord(int32_t nId, int32_t nType, const char* szName, float x, float y, float z)
{
    SPhysicsRecordDesc record;
    record.nId = nId;
    record.nType = nType;
    record.strName = szName;
    // Elements 12 to 14 hold the translation; the default identity supplies the rest. szName must
    // not be null.
    record.afPose[12] = x;
    record.afPose[13] = y;
    record.afPose[14] = z;
    return record;
}
