#pragma once
// The particle file (".prt"): one effect definition of emitter definitions, particle definitions and
// emitter-use definitions, with the effect header and its bounding box. Little-endian without magic: a
// version word whose bytes 2 and 3 form the revision (0, 1 or 2; above 2 reads as 2), the description,
// the header, the three record lists and 16 floats of bounds. Every table is preceded by its authoring
// curve, of which only the name is kept. Counts are bounded by the bytes left; a read that runs out
// leaves the rest at its defaults. The tools write the same form with the same field lists.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CPlaneEmiterBitmap;

// A table of samples, or a constant when its flag is set.
struct SValueTable {
    std::vector<float> arrSamples;
    uint8_t bConstant = 0;
    float fConstant = 0.0f;
    // The value at position 0: the constant, else the first sample (0 without one).
    float First() const;
};

constexpr int EMITER_TABLES = 44;
constexpr int PARTICLE_TABLES = 28;
constexpr int HEADER_TABLES = 12;

struct CEmiterParams {
    CEmiterParams();
    ~CEmiterParams() = default;
    CEmiterParams(const CEmiterParams&) = delete;
    CEmiterParams& operator=(const CEmiterParams&) = delete;

    std::string strName, strSecondName;
    float fCycleTime = 0;
    int32_t nPlacement = 0;
    std::vector<std::string> arrLocatorNames;
    int32_t nShape = 0;
    float fSpawnDistance = 0;
    int32_t anKept8[7] = {};
    int32_t nBoxFaces = 0;
    int32_t anKept16[2] = {};
    std::string strBitmap;
    int32_t bBitmapInverted = 0, bBitmapColours = 0;
    int32_t bYawFollowsCamera = 0, bPitchFollowsCamera = 0, bFaceCamera = 0, bOnTerrain = 0, bAboveTerrain = 0;
    int32_t anKept26[3] = {};
    int32_t bLight = 0;
    int32_t nLightType = 1;
    float fLightInnerRange = 0;
    int32_t anKept32[4] = {};
    float fMotionSpeed = 0;
    int32_t anKept37[9] = {};
    int32_t bBeamFromEffect = 0, bAtTarget = 0, bFixedSeed = 0;
    int32_t nSeedOffset = 0;
    float fShakeStrength = 0, fShakeTime = 0;
    // Own random numbers for offset, angles, light colour, size, direction.
    int32_t abOwnRandoms[5] = {};
    std::string arrCurveNames[EMITER_TABLES];
    SValueTable arrTables[EMITER_TABLES];
    int32_t abFixed[EMITER_TABLES / 2] = {};
    int32_t nEmiterFlags = 0;
    // The emitter bitmap of a plane emitter (one reference, released by the definition), or null.
    CPlaneEmiterBitmap* pBitmap = nullptr;
};

struct CParticleParams {
    std::string strName, strSecondName;
    float fLife = 0;
    int32_t nSpace = 0, nKind = 0;
    std::string strModel;
    float fWidth = 0, fHeight = 0, fDepthOffset = 0, fPivot1 = 0, fPivot2 = 0;
    int32_t bPivotsScale = 0;
    float fStripWidth = 0, fVRepeat = 0;
    int32_t nStripForm = 0;
    std::vector<std::string> arrTextures, arrSecondTextures;
    int32_t nTextureMode = 0, nKept19 = 0, nAtlasColumns = 0, nAtlasRows = 0, nFirstFrame = 0, nLastFrame = 0;
    int32_t nAnimatedFrames = 0, bRandomFirstFrame = 0, bPingPong = 0;
    float afRect[4] = {};
    int32_t nBlendGroup = 0;
    float fShaderParam = 0;
    int32_t bDistortion = 0, bUntinted = 0;
    float fFrameRate = 0;
    int32_t bMirrorU = 0, bMirrorV = 0, nColourRandomMode = 0;
    // Own random numbers for offset, angles, size; table animation.
    int32_t abOwnRandoms[3] = {};
    int32_t bTableAnimation = 0;
    float fGravity = 0, fSpeedFactor = 0, fTurbulence = 0, afVelocity[3] = {}, fWindFactor = 0;
    // Yaw and pitch follow motion, roll from table, ground test, start on terrain, follow terrain.
    int32_t abMotion[6] = {};
    int32_t anKept56[12] = {};
    std::string arrCurveNames[PARTICLE_TABLES];
    SValueTable arrTables[PARTICLE_TABLES];
    int32_t abFixed[PARTICLE_TABLES / 2] = {};
    int32_t nParticleFlags = 0;
    int32_t nDrawLayer = 0;
    // Model file names of kind 0 (the models are made on the main thread when they are drawn).
    std::vector<std::string> arrModelNames;
};

struct CParticleEmiterParams {
    std::string strName, astrKept[3];
    int32_t nEmiter = -1, nParticle = -1;
    float fStartDelay = 0;
    int32_t nLoopMode = 0, nLoopCount = 1;
    float fPause = 0;
    int32_t bRandomStart = 0, bHold = 0, bHitMask = 0, nSecondMask = 0, bStateDependent = 0, bKeepParticles = 0;
    int32_t bStartsSubEmiters = 0;
    std::vector<std::string> arrSubEmiters;
    int32_t bDisabled = 0;
    int32_t nKept20 = 1;
};

struct SParticlesHeader {
    // Words 0 to 2: interface flag, interface width, interface height.
    int32_t anWords[16] = {};
    std::string arrCurveNames[HEADER_TABLES];
    SValueTable arrTables[HEADER_TABLES];
    int32_t abFixed[HEADER_TABLES / 2] = {};
    int32_t nLast = 0;
};

struct SParticlesFile {
    SParticlesFile();
    std::string m_strDescription;
    SParticlesHeader m_header;
    std::vector<std::unique_ptr<CEmiterParams>> m_arrEmiters;
    std::vector<std::unique_ptr<CParticleParams>> m_arrParticles;
    std::vector<std::unique_ptr<CParticleEmiterParams>> m_arrUses;
    // World-unit minimum and maximum corners, then the same in draw units.
    float m_afBounds[16] = {};

    // Reads a whole file image; false when it ran out (the rest keeps its defaults).
    bool ReadImage(const uint8_t* pData, size_t nSize);
    // The first three header words of a file image (interface flag, interface width and height), read
    // past the version word and the description only; false when the image ends before them.
    static bool ReadHeaderWords(const uint8_t* pData, size_t nSize, int32_t (&anWords)[3]);
    // The stored form at a revision (0, 1 or 2).
    std::vector<uint8_t> Write(int nRevision) const;
    // Stores a world-unit box (two corners) and derives the draw-unit corners (x 40 / 256).
    void SetBounds(const float (&afBox)[8]);
};
