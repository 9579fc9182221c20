#pragma once
// Writer of animation chunks and animation tree files (binary typed key files) for fixtures and the demo
// models. A tree file holds "FirstFrame", "LastFrame" and the root node in section 0; each node holds its
// animation chunk, its keys and its children in sections 0, 1, .... Nothing is checked: damaged fixtures
// are written through the same calls (a declared frame count that differs from the keys, cut data).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class c_PARSER;

// One key frame: frame time and a full 4x4 row-vector matrix.
struct SAnimationKeyDesc {
    int32_t nTime = 0;
    float arrMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

struct SAnimationChunkDesc {
    int nVersion = 1;                    // 1: 52-byte keys, 0: 68-byte full matrices
    std::vector<SAnimationKeyDesc> arrKeys;
    std::optional<int> nDeclaredFrames;  // "NumFrames"; none: the number of keys
    int nDataBytes = -1;                 // bytes of "FrameData" written; -1: all
};

struct SAnimationNodeDesc {
    std::string strName;
    int32_t nSelfID = 0;
    int32_t nParentID = 0;
    int32_t nBarrelBase = 0;
    bool bBarrel = false;
    float arrRotPivot[4] = {};
    bool bLocator = false;
    std::string strGameName;
    float arrLocatorPos[4] = {};
    float arrLimits[15] = {};            // "LocLimX", "LocLimY", "LocLimZ": five floats each
    SAnimationChunkDesc chunk;
    std::vector<SAnimationNodeDesc> arrChildren;
};

// Writes the chunk section into the parser's current section.
void WriteAnimationChunk(c_PARSER& parser, const SAnimationChunkDesc& chunk);
// Writes a tree file; nodes keep their "Name" unless bMotion (a ".mtr" motion file). False when the file
// cannot be created.
bool WriteAnimationTreeFile(const std::string& strPath, int32_t nFirstFrame, int32_t nLastFrame,
                            const SAnimationNodeDesc& root, bool bMotion = false);
// A key at nTime that moves by (x, y, z) after turning by fAngle radians about axis nAxis (0 x, 1 y, 2 z).
SAnimationKeyDesc AnimationKey(int32_t nTime, float x, float y, float z, float fAngle = 0.0f, int nAxis = 2);
