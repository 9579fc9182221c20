/*
 * Stores timed colour keys and samples them. SetKeys checks and copies the keys,
 * EvaluateColorInterpolator finds the two keys around a time and leaves their blend in the object,
 * and GetColor only reads that stored colour, so an evaluation has to come first for a read to
 * reflect a new time. Being not ready is reported but stops neither reading nor evaluating.
 */
#include "3dengineex/Interpolators/ColorInterpolator.h"

#include "enginecore/Misc/ErrorReport.h"

#include <cmath>
#include <cstring>

std::unique_ptr<c_COLOR_INTERPOLATOR> c_COLOR_INTERPOLATOR::Clone() const
{
    auto pCopy = std::make_unique<c_COLOR_INTERPOLATOR>();
    pCopy->m_nDuration = m_nDuration;
    pCopy->m_bNotReady = m_bNotReady;
    pCopy->m_vColor = m_vColor;
    // If room cannot be reserved, the copy still has duration, flag and colour but no keys, and
    // evaluating it leaves its colour as it is.
    if (m_keys.GetCount() > 0 && pCopy->m_keys.Reserve(m_keys.GetCount())) {
        std::memcpy(pCopy->m_keys.GetData(), m_keys.GetData(), size_t(m_keys.GetCount()) * sizeof(SColorKey));
        pCopy->m_keys.SetCount(m_keys.GetCount());
    }
    return pCopy;
}

bool c_COLOR_INTERPOLATOR::SetKeys(const SColorKey* pKeys, int nCount, int32_t nDuration)
{
    for (int i = 1; i < nCount; ++i) {
        if (pKeys[i].nTime < pKeys[i - 1].nTime) {
            REPORT_ERROR("Colour keys out of order at key %i !", i);
            return false;
        }
    }
    // Equal neighbouring times have passed the loop above. Reserve is tried last, so a bad count
    // or duration never touches the array.
    if (nCount < 1 || nDuration < 0 || !m_keys.Reserve(nCount)) {
        REPORT_ERROR("Colour keys refused (%i keys, duration %i) !", nCount, nDuration);
        return false;
    }
    std::memcpy(m_keys.GetData(), pKeys, size_t(nCount) * sizeof(SColorKey));
    m_keys.SetCount(nCount);
    m_nDuration = nDuration;
    // Until the first evaluation the first key's colour is current, whatever its time.
    m_vColor = pKeys[0].vColor;
    m_bNotReady = 0;
    return true;
}

c_VECTOR c_COLOR_INTERPOLATOR::GetColor() const
{
    if (m_bNotReady)
        REPORT_ERROR(nullptr);
    return m_vColor;
}

void EvaluateColorInterpolator(c_COLOR_INTERPOLATOR& interpolator, float fTime)
{
    if (interpolator.m_bNotReady)
        REPORT_ERROR(nullptr);
    const CTemporaryBuffer<SColorKey>& keys = interpolator.m_keys;
    if (interpolator.m_nDuration == 0 || keys.GetCount() == 0)
        return;
    // The sign is dropped after wrapping, so negative times run mirrored: with a duration of 100,
    // both 230 and -30 give 30.
    const float t = std::fabs(std::fmod(fTime, float(interpolator.m_nDuration)));
    const int32_t c = int32_t(t);
    const int nLast = keys.GetCount() - 1;
    c_VECTOR& vOut = interpolator.m_vColor;
    if (c <= keys[0].nTime) {
        vOut = keys[0].vColor;
        return;
    }
    if (c >= keys[nLast].nTime) {
        vOut = keys[nLast].vColor;
        return;
    }
    // The two range checks above guarantee keys[nLo].nTime < c <= keys[nHi].nTime, and the halving
    // keeps it so until the two are neighbours.
    int nLo = 0, nHi = nLast;
    while (nHi - nLo > 1) {
        const int nMid = nLo + (nHi - nLo) / 2;
        if (keys[nMid].nTime >= c)
            nHi = nMid;
        else
            nLo = nMid;
    }
    const SColorKey& k = keys[nLo];
    const SColorKey& next = keys[nLo + 1];
    if (k.nTime == next.nTime) {
        vOut = k.vColor;
        return;
    }
    // The factor uses the untruncated time, so colours move smoothly between whole frames.
    const float v = (t - float(k.nTime)) / float(next.nTime - k.nTime);
    vOut = {k.vColor.x + (next.vColor.x - k.vColor.x) * v, k.vColor.y + (next.vColor.y - k.vColor.y) * v,
            k.vColor.z + (next.vColor.z - k.vColor.z) * v, k.vColor.w + (next.vColor.w - k.vColor.w) * v};
}
