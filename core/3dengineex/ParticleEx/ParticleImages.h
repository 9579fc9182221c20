#pragma once
// Images that particle definitions use: emitter bitmaps (the emitting pixels of a plane emitter's image,
// optionally with their colours) and hit masks (one bit a pixel, the hit shape of an interface effect).
// Both are shared by name through caches that keep an unused entry for 20 purge passes. The loader
// thread fills the caches while it reads definitions and the game thread releases and purges: each cache
// is guarded by a mutex and holds one entry per key.
#include <cstdint>
#include <string>
#include <vector>

class CParticlesMesh;

class CPlaneEmiterBitmap {
public:
    // Fills the bitmap from a BMP, TGA or 32-bit DDS image; false when it cannot be read.
    bool Load(const char* szName, int bInverted, int bColours);
    void AddRef();
    // At 0 the bitmap stays cached, its unused passes starting at 0.
    void Release();

    std::string strKey;
    int nRefCount = 1;
    int nUnusedPasses = 0;
    // One word per emitting pixel: x in the low 16 bits, y in the high 16 bits.
    std::vector<uint32_t> arrPoints;
    // Empty, or one A8R8G8B8 colour per point.
    std::vector<uint32_t> arrColours;
    int nWidth = 0, nHeight = 0;
};

class C2DMask {
public:
    bool Load(const char* szName);
    void AddRef();
    void Release();

    std::string strName;
    int nRefCount = 1;
    int nUnusedPasses = 0;
    int nWidth = 0, nHeight = 0;
    // Pixel (x, y) is bit i mod 8 of byte i / 8, i = x + y * width.
    std::vector<uint8_t> arrBits;
};

// The cached bitmap of the name and flags (one more reference), or a new one; null without a name or
// when the image cannot be read.
CPlaneEmiterBitmap* GetPlaneEmiterBitmap(const char* szName, int bInverted, int bColours);
void PurgePlaneEmiterBitmaps(int bForce);
C2DMask* Get2DMask(const char* szName);
void Purge2DMasks(int bForce);
// Nonzero when (x, y) lies in the mask and its bit is set.
int Test2DMask(int x, int y, const C2DMask* pMask);

// Takes the hit mask from the first emitter use that is marked for it, computes its rectangles and
// removes the use (and its particle definition when nothing else uses it).
void ExtractParticlesHitMask(CParticlesMesh& mesh);
// Hit test of an interface effect drawn centred on (nCentreX, nCentreY).
int HitTestInterfaceEffect(int x, int nCentreY, const CParticlesMesh& mesh, int nCentreX, int y);
// The whole file image of a virtual file; false when it cannot be opened.
bool ReadResourceBytes(const char* szName, std::vector<uint8_t>& arrBytes);
