#pragma once
// Physics description files (".ODE"): the bodies and joints of a rag doll or of any prepared
// arrangement, read once per (file name, variant) into a process-wide cache and built into a world by
// the world's CreateFromDescription.
//
// File: a 12-byte header ("MXP", one byte not read, version 2, record count), then per record a 996-byte
// node record followed, when it has vertices or indices, by its vertex array (16 bytes a vertex: x, y, z,
// w) and its index array (32-bit, three a triangle). A damaged file is reported and read only as far as
// its bytes go: counts that would reach past the end end the reading.
//
// Threads: the cache is used under the physics lock (CreateFromDescription holds it); it is freed at exit.
#include "enginecore/Misc/Math3D.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class c_PHYSIC_WORLD;

constexpr int PHYSICS_NODE_RECORD_SIZE = 996;
constexpr int PHYSICS_DESCRIPTION_VERSION = 2;

// Field offsets of a node record.
namespace PhysicsNodeField {
constexpr int ID = 0;
constexpr int TYPE = 4;
constexpr int NAME = 8;
constexpr int NAME_SIZE = 512;
constexpr int PARAM_A = 520;
constexpr int PARAM_B = 524;
constexpr int PARAM_C = 528;
constexpr int POSE = 536;
constexpr int SHAPE_POSE = 600;
constexpr int JOINT_COLLISION = 664;
constexpr int MASS = 668;
constexpr int BODY_MASS = 672;
constexpr int GRAVITY = 676;
constexpr int LOW_LIMIT = 692;
constexpr int HIGH_LIMIT = 704;
constexpr int SPRING_ON = 716;       // three int32
constexpr int SPRING_CONSTANT = 728; // three floats
constexpr int SPRING_DAMPER = 740;
constexpr int SPRING_TARGET = 752;
constexpr int AXIS = 764;            // three direction vectors of four floats: 764, 780, 796
constexpr int ANCHOR = 812;          // three points of four floats: 812, 828, 844
constexpr int BODY1 = 860;
constexpr int BODY2 = 864;
constexpr int MOTIONS = 868;         // six int32
constexpr int LIMIT_BLOCKS = 892;    // five blocks: value, restitution, spring, damping
constexpr int VERTEX_COUNT = 988;
constexpr int INDEX_COUNT = 992;
} // namespace PhysicsNodeField

// Type codes of node records.
enum EPhysicsNodeType {
    PHYSICS_NODE_BOX = 21,
    PHYSICS_NODE_SPHERE = 22,
    PHYSICS_NODE_CYLINDER_WC = 23,
    PHYSICS_NODE_CYLINDER = 24,
    PHYSICS_NODE_TRIMESH = 25,
    PHYSICS_NODE_CONVEX = 26,
    PHYSICS_NODE_BOX_ALT = 35,  // 35 to 38: read as 21 to 24
    PHYSICS_NODE_CYLINDER_ALT = 38,
    PHYSICS_NODE_STATIC_BOX = 41,
    PHYSICS_NODE_STATIC_SPHERE = 42,
    PHYSICS_NODE_STATIC_CYLINDER_WC = 43,
    PHYSICS_NODE_STATIC_CYLINDER = 44,
    PHYSICS_NODE_STATIC_TRIMESH = 45,
    PHYSICS_NODE_STATIC_CONVEX = 46,
    PHYSICS_NODE_JOINT_BALL = 61,
    PHYSICS_NODE_JOINT_HINGE = 62,
    PHYSICS_NODE_JOINT_SLIDE = 63,
    PHYSICS_NODE_JOINT_FIXED = 67,
    PHYSICS_NODE_JOINT_DOF6 = 68,
};

// The arrays of a cooked record.
struct SDescriptionMesh {
    std::vector<c_VECTOR> arrPoints;  // w 0
    std::vector<uint32_t> arrIndices;
};

// One record: the 996 file bytes and, for a cooked body, its mesh.
struct SPhysicsNodeRecord {
    uint8_t abBytes[PHYSICS_NODE_RECORD_SIZE] = {};
    std::unique_ptr<SDescriptionMesh> pMesh;

    int32_t GetInt(int nOffset) const;
    float GetFloat(int nOffset) const;
    c_VECTOR GetVector(int nOffset) const;
    c_MATRIX GetMatrix(int nOffset) const;
    // The name, cut at the end of its field when it has no terminator.
    std::string GetName() const;
    void SetFloat(int nOffset, float fValue);
    void SetVector(int nOffset, const c_VECTOR& v);
    void SetMatrix(int nOffset, const c_MATRIX& m);
};

struct SPhysicsDescription {
    std::string strFileName;
    int nVariant = 0;
    std::vector<SPhysicsNodeRecord> arrRecords;
};

// The cached description of the name (paths compared without case or separator kind) and variant, read
// on first use; a file that could not be read is cached without records and not read again.
SPhysicsDescription* GetPhysicsDescription(const char* szFileName, int nVariant);
// Empties the description and reads the file into it; reports what is wrong.
void LoadPhysicsDescription(SPhysicsDescription& desc, const char* szFileName, int nVariant);
// Reads a description from bytes (the file's whole content); false (reported) when they end early or are
// no description, with the records read before kept.
bool ReadPhysicsDescription(SPhysicsDescription& desc, const uint8_t* pData, int nSize, int nVariant);
// Deletes every cached description (program exit).
void FreePhysicsDescriptions();
int GetPhysicsDescriptionCount();

// Builds the description's bodies and joints into the world: statics, then dynamic bodies, then joints,
// each moved by the offset. 1 when the description has records.
int BuildPhysicsDescription(c_PHYSIC_WORLD& world, const SPhysicsDescription& desc, const c_VECTOR* pOffset);
