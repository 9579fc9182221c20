/*
 * Provides stateless building blocks that callers combine themselves. The two word comparators fit
 * the callback of SortPairs, which orders records purely through the function it is given. The
 * optional-texture functions form a pair: what the loader returns goes back through the releaser,
 * and both look the device up at the time of the call.
 */
#include "gamecore/Graph/PresentationHelpers.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "enginecore/ResourceSystem/ResourceFile.h"
#include "gamecore/Session/InterfaceScale.h"
#include "platform/registry/RegistryKeyPair.h"

#include <algorithm>
#include <cmath>
#include <utility>

// The compare is exact, without a tolerance, so positions that differ only by rounding count as
// different.
bool IsSamePosition(const CSPoint3D& a, const CSPoint3D& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

bool PositionsDiffer(const CSPoint3D& a, const CSPoint3D& b)
{
    return !IsSamePosition(a, b);
}

// No square root is taken: (3, 4, 12) gives 12 + 2 + 0.75 = 14.75 where the exact length is 13.
// The sort goes by signed value, so a component of -12 would land in the smallest slot; pass
// magnitudes.
float ApproxLength3(float a, float b, float c)
{
    float v[3] = {a, b, c};
    std::sort(v, v + 3);
    return v[2] + 0.5f * v[1] + 0.25f * v[0];
}

bool CompareFirstWord(const SWordPair& a, const SWordPair& b)
{
    return a.m_nFirst < b.m_nFirst;
}

bool CompareSecondWord(const SWordPair& a, const SWordPair& b)
{
    return a.m_nSecond < b.m_nSecond;
}

void SortPairs(SWordPair* pPairs, int nCount, bool (*pfnLess)(const SWordPair&, const SWordPair&), int nFirst,
               int nLast)
{
    if (nLast == -1)
        nLast = nCount - 1;
    nFirst = std::max(nFirst, 0);
    nLast = std::min(nLast, nCount - 1);
    // Partitioning around the middle element; the smaller side recursively, the larger one in the loop,
    // so the depth stays logarithmic.
    while (nFirst < nLast) {
        // The pivot is a copy because the swaps below may move the record it came from.
        const SWordPair pivot = pPairs[nFirst + (nLast - nFirst) / 2];
        int i = nFirst, j = nLast;
        while (i <= j) {
            // A record equal to the pivot stops both scans, which needs a strict comparator: one
            // that is true for equal records would let them run past the range.
            while (pfnLess(pPairs[i], pivot))
                ++i;
            while (pfnLess(pivot, pPairs[j]))
                --j;
            if (i <= j)
                std::swap(pPairs[i++], pPairs[j--]);
        }
        if (j - nFirst < nLast - i) {
            SortPairs(pPairs, nCount, pfnLess, nFirst, j);
            nFirst = i;
        } else {
            SortPairs(pPairs, nCount, pfnLess, i, nLast);
            nLast = j;
        }
    }
}

bool RegistryValueExists(const CRegistryKeyPair& key, const char* szName)
{
    return szName && key.ValueExists(szName);
}

int NormalizeModeValue(int nValue)
{
    return nValue == 0 || nValue == 2 || nValue == 3 || nValue == 4 ? nValue : 1;
}

uint32_t HighlightColourOfMode(int nMode, uint32_t nColour)
{
    switch (nMode) {
    case 2:
        return 0xFF00FFFF;
    case 3:
        return 0xFF8080FF;
    case 4:
        return 0x0000FFFF;
    default:
        return nColour;
    }
}

// The ray can enter only through the last of the facing planes it reaches, so the largest t picks
// the axis and just that one point is checked against the other two.
float RayIntersectAABB(const SRay& ray, const SBoundingBox& box)
{
    const float o[3] = {ray.vOrigin.x, ray.vOrigin.y, ray.vOrigin.z};
    const float d[3] = {ray.vDirection.x, ray.vDirection.y, ray.vDirection.z};
    const float lo[3] = {box.vMin.x, box.vMin.y, box.vMin.z};
    const float hi[3] = {box.vMax.x, box.vMax.y, box.vMax.z};
    float plane[3] = {};
    bool inside[3];
    for (int i = 0; i < 3; ++i) {
        inside[i] = !(o[i] < lo[i]) && !(o[i] > hi[i]);
        plane[i] = o[i] < lo[i] ? lo[i] : hi[i];
    }
    if (inside[0] && inside[1] && inside[2])
        return 0.0f;
    float t[3];
    // -1 marks an axis without an entry plane: the origin is already between its faces, or the ray
    // does not move along it, which would divide by zero.
    for (int i = 0; i < 3; ++i)
        t[i] = !inside[i] && d[i] != 0.0f ? (plane[i] - o[i]) / d[i] : -1.0f;
    int nAxis = 0;
    if (t[0] < t[1])
        nAxis = 1;
    if (t[2] > t[nAxis])
        nAxis = 2;
    if (t[nAxis] < 0.0f)
        return -1.0f;
    float fSquared = 0.0f;
    for (int i = 0; i < 3; ++i) {
        const float fHit = i == nAxis ? plane[i] : o[i] + t[nAxis] * d[i];
        if (i != nAxis && (fHit < lo[i] || fHit > hi[i]))
            return -1.0f;
        // Measured between points instead of taken from t, so the direction needs no unit length:
        // from x = 0 with direction (2, 0, 0), a face at x = 10 gives t = 5 but distance 10.
        fSquared += (fHit - o[i]) * (fHit - o[i]);
    }
    return fSquared > 0.0f ? std::sqrt(fSquared) : 0.0f;
}

float InterfaceScaleOf(int nScreenWidth, int nScreenHeight)
{
    float sx = 1.0f, sy = 1.0f;
    ComputeInterfaceScale(nScreenWidth, nScreenHeight, SInterfaceScaleSettings(), sx, sy);
    return sx;
}

c_D3DTEXTURE* LoadOptionalTexture(const char* szName)
{
    c_D3DINTERFACE* pDevice = GetD3DInterface();
    if (!pDevice || !ResourceFileExists(GetTexturePathString(szName).GetText()))
        return nullptr;
    return pDevice->LoadTexture(szName, 0, 1, 0, 0, 0, 0);
}

void ReleaseOptionalTexture(c_D3DTEXTURE*& pTexture)
{
    c_D3DINTERFACE* pDevice = GetD3DInterface();
    if (pDevice && pTexture)
        pDevice->ReleaseTexture(pTexture, 1);
    // Cleared even when there is no device, so a repeated call releases nothing twice.
    pTexture = nullptr;
}
