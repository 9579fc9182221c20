#pragma once
// Weapon trails: the fading ribbon a swung blade leaves behind. A model entity with trail locators owns
// one trail per pair (a begin and an end point along the blade) and feeds it every frame with both
// points' world positions, its trail colour and its own position. A trail keeps timed samples in pairs,
// fades them within `WeaponTrailLife` milliseconds, drops dead pairs one per update, and draws the ribbon
// between consecutive pairs with "weapontrail.efx" and "system/ttex.dds", smoothed by natural cubic
// splines where a blade point moved more than one unit between samples.
//
// Every trail is in one global list; the frame commit updates them all before the shadow pass and draws
// them all at the end of the scene. The list does not own the trails: their model entities do, and take
// them out of the list when they go. Main thread only.
#include "enginecore/Misc/Math3D.h"

#include <cstdint>
#include <vector>

#pragma pack(push, 1)
struct WeaponTrailPoint {
    float afPosition[3];  // engine units
    float fIntensity;     // 0..1, from the blade speed
    float afOrigin[4];    // the owning model's position at the sample
    uint32_t nColour;     // RGB of the trail colour, alpha recomputed every update
    float fFade;          // current visibility, 1.0 when added
    uint32_t nTime;       // engine milliseconds when added
};
#pragma pack(pop)
static_assert(sizeof(WeaponTrailPoint) == 44);

struct WeaponTrail {
    // Pairs (begin point, end point), oldest first.
    std::vector<WeaponTrailPoint> arrPoints;
    c_VECTOR vBoxMin{0, 0, 0, 0}, vBoxMax{0, 0, 0, 0};
};

// The 24-byte vertex of the ribbon (position, colour, u, v).
#pragma pack(push, 1)
struct STrailVertex {
    float x, y, z;
    uint32_t nColour;
    float u, v;
};
#pragma pack(pop)
static_assert(sizeof(STrailVertex) == 24);

// Loads the effect, its technique and parameters and the texture, and makes the shared vertex buffer.
void InitWeaponTrails();
// The effect with its technique and parameters alone (also on effect reload).
void LoadWeaponTrailEffect();
// After a device reset: the effect restores itself and the vertex buffer is made again.
void RestoreWeaponTrailBuffer();
// Drops the device objects (renderer teardown); the trails stay with their models.
void ReleaseWeaponTrails();

// A new empty trail in the global list; DestroyWeaponTrail takes it out (the caller deletes it).
WeaponTrail* CreateWeaponTrail();
void DestroyWeaponTrail(WeaponTrail* pTrail);
const std::vector<WeaponTrail*>& GetWeaponTrails();

// Adds a pair: begin and end carry the trail colour's RGB in their fourth word (bit pattern); origin is the
// model's position. Ignored when the last sample was taken in the same millisecond.
void AddWeaponTrailSample(WeaponTrail* pTrail, const c_VECTOR& begin, const c_VECTOR& end, const c_VECTOR& origin);
// Fades, bounds and trims one trail.
void UpdateWeaponTrail(WeaponTrail* pTrail);
// Draws every listed trail (the frame commit's last step of the scene).
void DrawWeaponTrails();
// Ribbon vertices of one trail, as DrawWeaponTrails hands them to the batch (no culling).
void BuildWeaponTrailVertices(const WeaponTrail& trail, const c_VECTOR& camera, std::vector<STrailVertex>& out);

// Trail draws made and trail vertices drawn since start.
int GetWeaponTrailDrawCount();

// The colour word a sample carries in the fourth component of its points.
float TrailColourWord(uint32_t nColour);
