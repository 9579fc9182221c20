#pragma once
// Writer of physics description files (".ODE") for fixtures and the demo's rag doll: a 12-byte header
// ("MXP", a free byte, the version, the record count) and one 996-byte node record per body or joint,
// followed by the vertex and index arrays of records that have them. Nothing is checked, so damaged
// fixtures (a wrong version, a count beyond the records, cut bytes) come from the same calls.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct SPhysicsRecordDesc {
    int32_t nId = 0;
    int32_t nType = 0;
    std::string strName;
    float afParams[3] = {};                // a, b, c: box sizes, radius, height
    float afPose[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float afShapePose[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    int32_t nJointCollision = 0;
    float fMass = 0.0f;
    float fBodyMass = 0.0f;
    int32_t nGravity = 1;
    float fLowLimit = 0.0f;                // hinge: degrees
    float fHighLimit = 0.0f;
    int32_t anSpringOn[3] = {};
    float afSpring[3] = {};
    float afDamper[3] = {};
    float afTarget[3] = {};
    float afAxis[4] = {};
    float afAnchor[4] = {};
    int32_t nBody1 = 0;
    int32_t nBody2 = 0;
    int32_t anMotions[6] = {2, 2, 2, 2, 2, 2};
    float aafLimits[5][4] = {};            // linear, twist low, twist high, swing 1, swing 2: value, restitution, spring, damping
    std::vector<float> arrVertices;        // four floats a vertex
    std::vector<int32_t> arrIndices;
};

// The file's bytes; a given count is written as the record count instead of the records' number.
std::vector<uint8_t> BuildPhysicsDescriptionBytes(const std::vector<SPhysicsRecordDesc>& arrRecords, int32_t nVersion = 2,
                                                  std::optional<int32_t> nCount = std::nullopt);
bool WritePhysicsDescriptionFile(const std::string& strPath, const std::vector<SPhysicsRecordDesc>& arrRecords);

// A record whose pose is a translation.
SPhysicsRecordDesc PhysicsBodyRecord(int32_t nId, int32_t nType, const char* szName, float x, float y, float z);
