/*
 * Reads a binary file of physics nodes into records, caches the result by path and variant, and
 * builds bodies and joints from it in a physics world. Each record keeps its raw bytes, and the
 * typed getters decode a field when it is asked for; vertex and index arrays that follow a record
 * in the file hang on it as a mesh. Building makes the static bodies first, then the dynamic ones,
 * then the joints, which find their bodies by record id and node name. A damaged file keeps the
 * whole records read before the damage.
 */
#include "physiclib/Wraper/PhysicDescription.h"

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/PathUtil.h"
#include "enginecore/ResourceSystem/ResourceFile.h"
#include "physiclib/Wraper/PhysicJoint.h"
#include "physiclib/Wraper/PhysicLib.h"
#include "physiclib/Wraper/PhysicWorld.h"
#include "platform/io/LittleEndian.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

namespace F = PhysicsNodeField;

// Three 4-byte parts: the tag, the version and the record count.
constexpr int HEADER_SIZE = 12;
// Only the first three floats of a vertex are read; the last four bytes are stepped over.
constexpr int VERTEX_SIZE = 16;
constexpr int INDEX_SIZE = 4;
// Used for the limits of slide joints as well as hinges.
constexpr float HINGE_RESTITUTION = 0.5f;

// Holds pointers, not the descriptions themselves, so that a description handed out earlier keeps
// its address when the vector grows.
std::vector<std::unique_ptr<SPhysicsDescription>>& Cache()
{
    static std::vector<std::unique_ptr<SPhysicsDescription>> s_arrCache;
    return s_arrCache;
}

float Radians(float fDegrees)
{
    // Degrees times pi, then times 1/180, in double until the last step: 90 gives about 1.5708.
    return float(double(fDegrees) * 3.141592653589793 * 0.005555555555555556);
}

// The engine's axis matrix: a quarter turn about x.
c_MATRIX AxisMatrix()
{
    return RotationAboutAxis(1.5707964f, 1, 0, 0);
}

void ConvertVariant(SPhysicsNodeRecord& record)
{
    // Turns a record's pose and its three axis and anchor pairs, which lie 16 bytes apart, into
    // the other axis system. Axes are directions and go through the normal transform, anchors are
    // points and go through the point transform.
    const c_MATRIX axis = AxisMatrix();
    record.SetMatrix(F::POSE, ThenMatrix(axis, record.GetMatrix(F::POSE)));
    for (int i = 0; i < 3; ++i) {
        c_VECTOR v = record.GetVector(F::AXIS + 16 * i);
        MatrixTransformNormal(axis, v, v);
        record.SetVector(F::AXIS + 16 * i, v);
        record.SetVector(F::ANCHOR + 16 * i, MatrixTransformPoint(axis, record.GetVector(F::ANCHOR + 16 * i)));
    }
}

// Reads the vertex and index arrays behind a record; false when they reach past the end.
bool ReadMesh(SPhysicsNodeRecord& record, const uint8_t* pData, int nSize, int& nAt)
{
    // 64-bit counts keep the size sums from wrapping: 268435456 vertices of 16 bytes are 2^32
    // bytes, which 32 bits would turn into 0.
    const int64_t nVertices = record.GetInt(F::VERTEX_COUNT);
    const int64_t nIndices = record.GetInt(F::INDEX_COUNT);
    // A record with neither array keeps a null pMesh, which the mesh helpers below turn into null
    // lists and zero counts.
    if (nVertices < 1 && nIndices < 1)
        return true;
    // A negative count next to a positive one takes no bytes, and its loop below does not run.
    const int64_t nVertexBytes = std::max<int64_t>(nVertices, 0) * VERTEX_SIZE;
    const int64_t nIndexBytes = std::max<int64_t>(nIndices, 0) * INDEX_SIZE;
    // Checked before anything is stored, so a huge count in a short file costs no memory. 3
    // vertices and 3 indices need 48 + 12 = 60 bytes.
    if (nAt + nVertexBytes + nIndexBytes > nSize) {
        REPORT_ERROR("Cannot read %i bytes !", int(std::min<int64_t>(nVertexBytes + nIndexBytes, INT32_MAX)));
        return false;
    }
    auto pMesh = std::make_unique<SDescriptionMesh>();
    // nAt moves along with the arrays and ends on the first byte after them, where the next record
    // starts.
    for (int64_t i = 0; i < nVertices; ++i, nAt += VERTEX_SIZE) {
        const uint8_t* p = pData + nAt;
        pMesh->arrPoints.push_back({std::bit_cast<float>(LoadLE32(p)), std::bit_cast<float>(LoadLE32(p + 4)),
                                    std::bit_cast<float>(LoadLE32(p + 8)), 0.0f});
    }
    for (int64_t i = 0; i < nIndices; ++i, nAt += INDEX_SIZE)
        pMesh->arrIndices.push_back(LoadLE32(pData + nAt));
    record.pMesh = std::move(pMesh);
    return true;
}

} // namespace

// ---- records ----

int32_t SPhysicsNodeRecord::GetInt(int nOffset) const
{
    // Reads the bytes as little-endian whatever the host's order. The offset is not checked, so it
    // and the three bytes after it must lie inside abBytes.
    return int32_t(LoadLE32(abBytes + nOffset));
}

float SPhysicsNodeRecord::GetFloat(int nOffset) const
{
    return std::bit_cast<float>(LoadLE32(abBytes + nOffset));
}

c_VECTOR SPhysicsNodeRecord::GetVector(int nOffset) const
{
    return {GetFloat(nOffset), GetFloat(nOffset + 4), GetFloat(nOffset + 8), GetFloat(nOffset + 12)};
}

c_MATRIX SPhysicsNodeRecord::GetMatrix(int nOffset) const
{
    c_MATRIX m;
    // The 16 floats are stored row by row: number 13 goes to row 3, column 1, the y of the
    // translation, and sits 52 bytes into the field.
    for (int i = 0; i < 16; ++i)
        m.m[i / 4][i % 4] = GetFloat(nOffset + 4 * i);
    return m;
}

std::string SPhysicsNodeRecord::GetName() const
{
    const char* p = reinterpret_cast<const char*>(abBytes + F::NAME);
    // The length is bounded because a name that fills its field has no terminating zero.
    return std::string(p, strnlen(p, F::NAME_SIZE));
}

void SPhysicsNodeRecord::SetFloat(int nOffset, float fValue)
{
    StoreLE32(abBytes + nOffset, std::bit_cast<uint32_t>(fValue));
}

void SPhysicsNodeRecord::SetVector(int nOffset, const c_VECTOR& v)
{
    const float af[4] = {v.x, v.y, v.z, v.w};
    for (int i = 0; i < 4; ++i)
        SetFloat(nOffset + 4 * i, af[i]);
}

void SPhysicsNodeRecord::SetMatrix(int nOffset, const c_MATRIX& m)
{
    for (int i = 0; i < 16; ++i)
        SetFloat(nOffset + 4 * i, m.m[i / 4][i % 4]);
}

// ---- reading ----

bool ReadPhysicsDescription(SPhysicsDescription& desc, const uint8_t* pData, int nSize, int nVariant)
{
    // Cleared first, so a failure in the header leaves an empty description, while one further on
    // leaves the records completed by then.
    desc.arrRecords.clear();
    if (nSize < HEADER_SIZE) {
        REPORT_ERROR("Cannot read %i bytes !", HEADER_SIZE);
        return false;
    }
    // Only three bytes of the tag are compared; the fourth may hold anything.
    if (memcmp(pData, "MXP", 3) != 0) {
        REPORT_ERROR("Wrong header !");
        return false;
    }
    const int32_t nVersion = int32_t(LoadLE32(pData + 4));
    if (nVersion != PHYSICS_DESCRIPTION_VERSION) {
        REPORT_ERROR("Wrong version number [%i != 2] !", nVersion);
        return false;
    }
    const int32_t nCount = int32_t(LoadLE32(pData + 8));
    if (nCount < 0) {
        REPORT_ERROR("Negative record count [%i] !", nCount);
        return false;
    }
    int nAt = HEADER_SIZE;
    // Each record needs its bytes: the count cannot ask for more room than the file holds.
    desc.arrRecords.reserve(size_t(std::clamp(nCount, 0, (nSize - HEADER_SIZE) / PHYSICS_NODE_RECORD_SIZE)));
    for (int32_t i = 0; i < nCount; ++i) {
        // Compares what is left with what is needed, record by record. A count larger than the
        // file can hold therefore ends here, with the earlier records kept.
        if (nSize - nAt < PHYSICS_NODE_RECORD_SIZE) {
            REPORT_ERROR("Cannot read %i bytes !", PHYSICS_NODE_RECORD_SIZE);
            return false;
        }
        SPhysicsNodeRecord record;
        memcpy(record.abBytes, pData + nAt, PHYSICS_NODE_RECORD_SIZE);
        nAt += PHYSICS_NODE_RECORD_SIZE;
        // Any variant but 0 is converted. This changes the record's own fields only; the vertices
        // read next stay as the file has them.
        if (nVariant != 0)
            ConvertVariant(record);
        // A record whose arrays are cut off is not added, so each record in the list is complete.
        if (!ReadMesh(record, pData, nSize, nAt))
            return false;
        desc.arrRecords.push_back(std::move(record));
    }
    return true;
}

void LoadPhysicsDescription(SPhysicsDescription& desc, const char* szFileName, int nVariant)
{
    desc.arrRecords.clear();
    // A null name takes the same path as a file that cannot be opened: one report and an empty
    // description.
    c_MX_FILE* pFile = szFileName ? OpenResourceFile(szFileName, false, true) : nullptr;
    if (!pFile) {
        REPORT_ERROR("Cannot open physic file [%s]", szFileName ? szFileName : "");
        return;
    }
    const int nSize = pFile->GetSize();
    std::vector<uint8_t> arrBytes(size_t(std::max(nSize, 0)));
    const int nRead = nSize > 0 ? pFile->Read(arrBytes.data(), nSize) : 0;
    // The bytes are in arrBytes by now, so the file can go before they are parsed.
    pFile->Release();
    // The parser gets the number of bytes actually read, not the file's size, so a short read is
    // treated as a short file. An empty or failed read gives 0, which the header check refuses
    // before it touches the pointer.
    if (!ReadPhysicsDescription(desc, arrBytes.data(), std::max(nRead, 0), nVariant))
        REPORT_ERROR("Physics description [%s] is damaged: %d of its %d bytes give %d whole records", szFileName,
                     std::max(nRead, 0), nSize, int(desc.arrRecords.size()));
}

// The cache owns the result; the pointer is good until FreePhysicsDescriptions. The variant is
// part of the key, because conversion changes the records themselves.
SPhysicsDescription* GetPhysicsDescription(const char* szFileName, int nVariant)
{
    for (const auto& pDesc : Cache())
        if (pDesc->nVariant == nVariant && ComparePaths(pDesc->strFileName.c_str(), szFileName) == 0)
            return pDesc.get();
    auto pDesc = std::make_unique<SPhysicsDescription>();
    pDesc->strFileName = szFileName ? szFileName : "";
    pDesc->nVariant = nVariant;
    LoadPhysicsDescription(*pDesc, szFileName, nVariant);
    // A description that failed to load is stored too, so asking again returns the same empty or
    // partial one without opening the file or reporting a second time.
    Cache().push_back(std::move(pDesc));
    return Cache().back().get();
}

void FreePhysicsDescriptions()
{
    // Every pointer that GetPhysicsDescription returned is dangling after this.
    Cache().clear();
}

int GetPhysicsDescriptionCount()
{
    return int(Cache().size());
}

// ---- building ----

namespace {

c_MATRIX OffsetPose(const SPhysicsNodeRecord& record, const c_VECTOR& offset)
{
    c_MATRIX pose = record.GetMatrix(F::POSE);
    // Row 3 holds the translation, so the offset moves the node and leaves its rotation alone.
    pose.m[3][0] += offset.x;
    pose.m[3][1] += offset.y;
    pose.m[3][2] += offset.z;
    return pose;
}

c_VECTOR SphereOf(const c_MATRIX& pose, float fRadius)
{
    // Packs the centre and the radius into one vector, the radius in w. The rotation of the pose
    // is dropped, as a sphere does not need it.
    return {pose.m[3][0], pose.m[3][1], pose.m[3][2], fRadius};
}

const c_VECTOR* MeshPoints(const SPhysicsNodeRecord& r)
{
    return r.pMesh && !r.pMesh->arrPoints.empty() ? r.pMesh->arrPoints.data() : nullptr;
}

int MeshPointCount(const SPhysicsNodeRecord& r)
{
    return r.pMesh ? int(r.pMesh->arrPoints.size()) : 0;
}

const uint32_t* MeshIndices(const SPhysicsNodeRecord& r)
{
    return r.pMesh && !r.pMesh->arrIndices.empty() ? r.pMesh->arrIndices.data() : nullptr;
}

int MeshIndexCount(const SPhysicsNodeRecord& r)
{
    return r.pMesh ? int(r.pMesh->arrIndices.size()) : 0;
}

void BuildStatic(c_PHYSIC_WORLD& world, const SPhysicsNodeRecord& r, const c_VECTOR& offset)
{
    const std::string strName = r.GetName();
    const char* szName = strName.c_str();
    const c_MATRIX pose = OffsetPose(r, offset);
    // What the three sizes mean depends on the type: a box takes all three, a sphere takes a as
    // its radius, and the cylinders take a and b. The mesh types use none of them.
    const float a = r.GetFloat(F::PARAM_A), b = r.GetFloat(F::PARAM_B), c = r.GetFloat(F::PARAM_C);
    switch (r.GetInt(F::TYPE)) {
    case PHYSICS_NODE_STATIC_BOX: world.CreateStaticBox(szName, {a, b, c, 0}, pose); break;
    case PHYSICS_NODE_STATIC_SPHERE: world.CreateStaticSphere(szName, SphereOf(pose, a)); break;
    case PHYSICS_NODE_STATIC_CYLINDER_WC: world.CreateStaticCylinderWC(szName, a, b, pose); break;
    case PHYSICS_NODE_STATIC_CYLINDER: world.CreateStaticCylinder(szName, a, b, pose); break;
    case PHYSICS_NODE_STATIC_TRIMESH:
        world.CreateStaticTriMeshFromLists(szName, MeshPoints(r), MeshPointCount(r), MeshIndices(r), MeshIndexCount(r),
                                           pose);
        break;
    case PHYSICS_NODE_STATIC_CONVEX:
        world.CreateStaticConvexHullFromLists(szName, MeshPoints(r), MeshPointCount(r), MeshIndices(r),
                                              MeshIndexCount(r), pose);
        break;
    default: break;
    }
}

// Codes 35 to 38 are read as 21 to 24.
int PrimitiveType(int nType)
{
    // The two ranges are 35 - 21 = 14 apart, so type 36 becomes 22. Other types pass through
    // unchanged.
    return nType >= PHYSICS_NODE_BOX_ALT && nType <= PHYSICS_NODE_CYLINDER_ALT ? nType - (PHYSICS_NODE_BOX_ALT - PHYSICS_NODE_BOX)
                                                                              : nType;
}

c_PHYSIC_OBJECT* CreateDynamic(c_PHYSIC_WORLD& world, const SPhysicsNodeRecord& r, const c_VECTOR& offset)
{
    const std::string strName = r.GetName();
    const char* szName = strName.c_str();
    const c_MATRIX pose = OffsetPose(r, offset);
    // Only dynamic bodies have this second pose, which sets the shape apart from the body. The
    // build offset goes into the body's pose alone, or it would count twice.
    const c_MATRIX shapePose = r.GetMatrix(F::SHAPE_POSE);
    const float a = r.GetFloat(F::PARAM_A), b = r.GetFloat(F::PARAM_B), c = r.GetFloat(F::PARAM_C);
    switch (PrimitiveType(r.GetInt(F::TYPE))) {
    case PHYSICS_NODE_BOX: return world.CreateBox(szName, {a, b, c, 0}, pose, shapePose);
    case PHYSICS_NODE_SPHERE: return world.CreateSphere(szName, SphereOf(pose, a), shapePose);
    case PHYSICS_NODE_CYLINDER_WC: return world.CreateCylinderWC(szName, a, b, pose, shapePose);
    case PHYSICS_NODE_CYLINDER: return world.CreateCylinder(szName, a, b, pose, shapePose);
    case PHYSICS_NODE_TRIMESH:
        return world.CreateTriMeshFromLists(szName, MeshPoints(r), MeshPointCount(r), MeshIndices(r),
                                            MeshIndexCount(r), pose, shapePose);
    case PHYSICS_NODE_CONVEX:
        return world.CreateConvexHullFromLists(szName, MeshPoints(r), MeshPointCount(r), MeshIndices(r),
                                               MeshIndexCount(r), pose, shapePose);
    default: return nullptr;
    }
}

void BuildDynamic(c_PHYSIC_WORLD& world, const SPhysicsNodeRecord& r, const c_VECTOR& offset)
{
    c_PHYSIC_OBJECT* pBody = CreateDynamic(world, r, offset);
    if (!pBody)
        return;
    // A mass of 0 in the file means not given: the setter is skipped and the body keeps what it
    // got at creation. When both masses are given, MASS is set after BODY_MASS.
    if (r.GetFloat(F::BODY_MASS) != 0.0f)
        pBody->SetBodyMass(r.GetFloat(F::BODY_MASS));
    if (r.GetFloat(F::MASS) != 0.0f)
        pBody->SetMass(r.GetFloat(F::MASS));
    // Unlike the masses, these two switches are always passed on, since 0 is a real setting here.
    pBody->EnableGravity(r.GetInt(F::GRAVITY));
    pBody->SetJointCollision(r.GetInt(F::JOINT_COLLISION));
}

bool IsJointType(int nType)
{
    return nType == PHYSICS_NODE_JOINT_BALL || nType == PHYSICS_NODE_JOINT_HINGE ||
           nType == PHYSICS_NODE_JOINT_SLIDE || nType == PHYSICS_NODE_JOINT_FIXED ||
           nType == PHYSICS_NODE_JOINT_DOF6;
}

c_PHYSIC_JOINT* CreateJoint(c_PHYSIC_WORLD& world, int nType, const char* szName)
{
    switch (nType) {
    case PHYSICS_NODE_JOINT_BALL: return world.CreateBallJoint(szName);
    case PHYSICS_NODE_JOINT_HINGE: return world.CreateHingeJoint(szName);
    case PHYSICS_NODE_JOINT_SLIDE: return world.CreateSlideJoint(szName);
    case PHYSICS_NODE_JOINT_FIXED: return world.CreateFixedJoint(szName);
    // Takes every other type, so the caller must let only joint types in; BuildPhysicsDescription
    // does so with IsJointType.
    default: return world.CreateDOF6Joint(szName);
    }
}

// The dynamic body that the record of that id became; a node of another kind is reported and gives none.
c_PHYSIC_OBJECT* FindJointBody(c_PHYSIC_WORLD& world, const SPhysicsDescription& desc, int32_t nId)
{
    // Goes from id to record to name to node, because the ids belong to the file while the world
    // knows its nodes by name. The first record with the id decides. The body must already be
    // built, or the lookup finds nothing and gives null without a report.
    for (const SPhysicsNodeRecord& r : desc.arrRecords) {
        if (r.GetInt(F::ID) != nId)
            continue;
        c_PHYSIC_ENTITY* pNode = world.FindNode(r.GetName().c_str());
        if (!pNode)
            return nullptr;
        // The cast below is only valid for dynamic bodies, so a static body or a joint with that
        // id is refused here.
        if (!IsDynamicBodyKind(pNode->m_nKind)) {
            REPORT_ERROR(nullptr);
            return nullptr;
        }
        return static_cast<c_PHYSIC_OBJECT*>(pNode);
    }
    return nullptr;
}

void ConfigureBallJoint(c_PHYSIC_JOINT_BALL& joint, const SPhysicsNodeRecord& r, const c_VECTOR& anchor)
{
    joint.SetGlobalAnchor(anchor.x, anchor.y, anchor.z);
    // The order of the setters matches the order of the three spring slots in the record: slot 0
    // is twist, 1 is swing, 2 is the joint spring. A slot whose switch is 0 leaves that spring
    // untouched.
    void (c_PHYSIC_JOINT_BALL::*const apSetters[])(float, float, float) = {
        &c_PHYSIC_JOINT_BALL::SetTwistSpring, &c_PHYSIC_JOINT_BALL::SetSwingSpring,
        &c_PHYSIC_JOINT_BALL::SetJointSpring};
    for (int i = 0; i < 3; ++i)
        if (r.GetInt(F::SPRING_ON + 4 * i))
            (joint.*apSetters[i])(r.GetFloat(F::SPRING_CONSTANT + 4 * i), r.GetFloat(F::SPRING_DAMPER + 4 * i),
                                  r.GetFloat(F::SPRING_TARGET + 4 * i));
}

void ConfigureHingeJoint(c_PHYSIC_JOINT_HINGE& joint, const SPhysicsNodeRecord& r, const c_VECTOR& anchor)
{
    const c_VECTOR axis = r.GetVector(F::AXIS);
    joint.SetGlobalAnchor(anchor.x, anchor.y, anchor.z);
    joint.SetGlobalAxis(axis.x, axis.y, axis.z);
    // Hinge limits are angles, in degrees in the file and in radians for the joint.
    joint.SetLowLimit(Radians(r.GetFloat(F::LOW_LIMIT)), HINGE_RESTITUTION);
    joint.SetHighLimit(Radians(r.GetFloat(F::HIGH_LIMIT)), HINGE_RESTITUTION);
    if (r.GetInt(F::SPRING_ON))
        joint.SetSpring(r.GetFloat(F::SPRING_CONSTANT), r.GetFloat(F::SPRING_DAMPER), r.GetFloat(F::SPRING_TARGET));
}

void ConfigureSlideJoint(c_PHYSIC_JOINT_SLIDE& joint, const SPhysicsNodeRecord& r, const c_VECTOR& anchor)
{
    const c_VECTOR axis = r.GetVector(F::AXIS);
    joint.SetGlobalAnchor(anchor.x, anchor.y, anchor.z);
    joint.SetGlobalAxis(axis.x, axis.y, axis.z);
    // Slide limits are distances and go in without the conversion that the hinge needs.
    joint.SetLowLimit(r.GetFloat(F::LOW_LIMIT), HINGE_RESTITUTION);
    joint.SetHighLimit(r.GetFloat(F::HIGH_LIMIT), HINGE_RESTITUTION);
}

void ConfigureDof6Joint(c_PHYSIC_JOINT_DOF6& joint, const SPhysicsNodeRecord& r, const c_VECTOR& anchor)
{
    const c_VECTOR axis = r.GetVector(F::AXIS);
    joint.SetGlobalAnchor(anchor.x, anchor.y, anchor.z);
    joint.SetGlobalAxis(axis.x, axis.y, axis.z);
    // The file keeps each block as value, restitution, spring, damping; the joint takes the damping first.
    constexpr int FILE_FIELD_FOR[4] = {0, 1, 3, 2};
    for (int nBlock = 0; nBlock < 5; ++nBlock) {
        for (int nField = 0; nField < 4; ++nField) {
            // Blocks are 16 bytes long. For block 1, field 2 (damping), the offset is 16 + 4 * 3 =
            // 28 bytes into the blocks.
            float fValue = r.GetFloat(F::LIMIT_BLOCKS + 16 * nBlock + 4 * FILE_FIELD_FOR[nField]);
            // Only a block's first field is a limit value, and in every block but the first it is
            // an angle to be converted.
            if (nField == 0 && nBlock > 0)
                fValue = Radians(fValue);
            joint.SetLimitField(nBlock, nField, fValue);
        }
    }
    for (int nAxis = 0; nAxis < 6; ++nAxis)
        joint.SetMotion(nAxis, r.GetInt(F::MOTIONS + 4 * nAxis));
}

void BuildJoint(c_PHYSIC_WORLD& world, const SPhysicsDescription& desc, const SPhysicsNodeRecord& r,
                const c_VECTOR& offset)
{
    const int nType = r.GetInt(F::TYPE);
    const std::string strName = r.GetName();
    c_PHYSIC_JOINT* pJoint = CreateJoint(world, nType, strName.c_str());
    if (!pJoint)
        return;
    c_PHYSIC_OBJECT* pBody1 = FindJointBody(world, desc, r.GetInt(F::BODY1));
    c_PHYSIC_OBJECT* pBody2 = FindJointBody(world, desc, r.GetInt(F::BODY2));
    // One missing body passes without this report. Both reports leave the joint in the world, and
    // the setup goes on with the bodies as found.
    if (!pBody1 && !pBody2)
        REPORT_ERROR("NULL connection in joint [%s]", strName.c_str());
    else if (pBody1 == pBody2)
        REPORT_ERROR("Joint connect two identical bodies [%s]", strName.c_str());
    pJoint->SetBodies(pBody1, pBody2);
    // The anchor is a place in the world and moves with the build offset, as the bodies' poses
    // did; the joint's axis is a direction and does not.
    c_VECTOR anchor = r.GetVector(F::ANCHOR);
    anchor.x += offset.x;
    anchor.y += offset.y;
    anchor.z += offset.z;
    // The type that chose the joint's class in CreateJoint also chooses the cast here, so the two
    // switches must agree. A fixed joint needs nothing beyond its bodies.
    switch (nType) {
    case PHYSICS_NODE_JOINT_BALL: ConfigureBallJoint(*static_cast<c_PHYSIC_JOINT_BALL*>(pJoint), r, anchor); break;
    case PHYSICS_NODE_JOINT_HINGE: ConfigureHingeJoint(*static_cast<c_PHYSIC_JOINT_HINGE*>(pJoint), r, anchor); break;
    case PHYSICS_NODE_JOINT_SLIDE: ConfigureSlideJoint(*static_cast<c_PHYSIC_JOINT_SLIDE*>(pJoint), r, anchor); break;
    case PHYSICS_NODE_JOINT_DOF6: ConfigureDof6Joint(*static_cast<c_PHYSIC_JOINT_DOF6*>(pJoint), r, anchor); break;
    default: break;
    }
}

bool IsStaticType(int nType)
{
    return nType >= PHYSICS_NODE_STATIC_BOX && nType <= PHYSICS_NODE_STATIC_CONVEX;
}

bool IsDynamicType(int nType)
{
    // Two separate ranges: the main types, and the alternative codes that PrimitiveType maps onto
    // them.
    return (nType >= PHYSICS_NODE_BOX && nType <= PHYSICS_NODE_CONVEX) ||
           (nType >= PHYSICS_NODE_BOX_ALT && nType <= PHYSICS_NODE_CYLINDER_ALT);
}

} // namespace

int BuildPhysicsDescription(c_PHYSIC_WORLD& world, const SPhysicsDescription& desc, const c_VECTOR* pOffset)
{
    const c_VECTOR offset = pOffset ? *pOffset : c_VECTOR{0, 0, 0, 0};
    // Held across all three passes, so the bodies and the joints between them go in under one
    // lock.
    CPhysicsLockScope lock(&world);
    for (const SPhysicsNodeRecord& r : desc.arrRecords)
        if (IsStaticType(r.GetInt(F::TYPE)))
            BuildStatic(world, r, offset);
    for (const SPhysicsNodeRecord& r : desc.arrRecords)
        if (IsDynamicType(r.GetInt(F::TYPE)))
            BuildDynamic(world, r, offset);
    // Joints come last because FindJointBody looks their bodies up in the world; a joint record
    // may stand before its bodies in the file.
    for (const SPhysicsNodeRecord& r : desc.arrRecords)
        if (IsJointType(r.GetInt(F::TYPE)))
            BuildJoint(world, desc, r, offset);
    // Tells whether the description had records, not whether each of them became a node.
    return desc.arrRecords.empty() ? 0 : 1;
}
