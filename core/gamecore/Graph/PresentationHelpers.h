#pragma once
// Small operations the presentation and a few callers elsewhere share: a cheap length, position and
// record comparisons, the in-place sort of (key, value) pairs, a settings-store test, the mode values of
// model highlights, and a ray test against a box. No state; any thread.
#include "enginecore/Misc/Math3D.h"

#include <cstdint>

class CRegistryKeyPair;
class c_D3DTEXTURE;

// For non-negative values: the largest plus half the middle one plus a quarter of the smallest.
float ApproxLength3(float a, float b, float c);
bool IsSamePosition(const CSPoint3D& a, const CSPoint3D& b);
bool PositionsDiffer(const CSPoint3D& a, const CSPoint3D& b);

// A two-word record the visible-object passes sort.
struct SWordPair {
    uint32_t m_nFirst;
    uint32_t m_nSecond;
};
// Ascending comparators on the first and on the second word.
bool CompareFirstWord(const SWordPair& a, const SWordPair& b);
bool CompareSecondWord(const SWordPair& a, const SWordPair& b);
// Sorts pairs[first..last] (the whole array when last is -1) with pfnLess as "less than"; equal records
// may change their order.
void SortPairs(SWordPair* pPairs, int nCount, bool (*pfnLess)(const SWordPair&, const SWordPair&), int nFirst,
               int nLast);

// A picture of the data's textures loaded for the presentation; null without a device or when the data
// lacks it. Its release keeps it cached and forgets the pointer.
c_D3DTEXTURE* LoadOptionalTexture(const char* szName);
void ReleaseOptionalTexture(c_D3DTEXTURE*& pTexture);

// True when a value of that name (any case) exists under the user or the machine key.
bool RegistryValueExists(const CRegistryKeyPair& key, const char* szName);

// 0, 2, 3 and 4 stay; every other mode value becomes 1.
int NormalizeModeValue(int nValue);
// The highlight colour a mode gives a model (2, 3 and 4); other modes keep nColour.
uint32_t HighlightColourOfMode(int nMode, uint32_t nColour);

// The interface scale of a screen under the default interface settings: its height over 768 lines, or its
// width over 1024 columns when it is narrower than 3:4; never above 1.
float InterfaceScaleOf(int nScreenWidth, int nScreenHeight);

// Distance from the ray's origin to where it enters the box: 0 when the origin lies inside, -1 when the
// ray misses (a ray pointing away misses even when its line crosses the box).
float RayIntersectAABB(const SRay& ray, const SBoundingBox& box);
