/*
 * Gives the limits and step sizes of flight as pure integer functions, together with the vector
 * arithmetic for summing and shortening pushes. Each lookup clamps its index first, then reads a
 * short table or computes the regular part of the curve. Class 1 has a row of its own and other
 * classes share row 0. The vector helpers work in 64 bits and AddScaled saturates its results, so
 * that large pushes do not wrap.
 */
#include "gamecore/Gameplay/Movement/FlightTables.h"

#include <algorithm>
#include <climits>
#include <iterator>

#include "enginecore/Misc/MathUtil.h"

namespace {

// The head of each table; past its head a table holds runs of one value, given by the functions below.
constexpr int32_t YAW_HEAD[12] = {0, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 3};
constexpr int32_t ROLL_STEP_HEAD[12] = {0, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3};
constexpr int32_t SPEED_PITCH[2][25] = {
    {0, 0, 0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2, 3, 3, 4, 4, 5, 5, 5, 6, 6, 7, 7, 8},
    {0, 0, 0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4}};
constexpr int32_t BRAKE_RAMP[20] = {16, 20, 24, 30, 36, 40, 44, 48, 52, 56, 60, 65, 70, 76, 80, 84, 88, 92, 96, 100};
constexpr int32_t SCAN_INTERVAL[30] = {0, 0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 3, 2, 2, 1, 1, 1,
                                       0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

int32_t Row(int32_t nClass)
{
    return nClass == 1 ? 1 : 0;
}

} // namespace

SDirectionDiff GetDirectionDiff(uint8_t nCurrent, uint8_t nTarget)
{
    // The cast takes the difference modulo 256: from 250 to 10 gives 16, so {16, 1}; from 10 to
    // 250 gives 240, so {16, -1}. An exact half turn of 128 goes the positive way.
    const int32_t d = static_cast<uint8_t>(nTarget - nCurrent);
    if (d == 0)
        return {0, 1};
    if (d <= 128)
        return {d, 1};
    return {256 - d, -1};
}

int32_t GetYawStep(int32_t nClass, int32_t nDifference)
{
    const int32_t i = std::clamp(nDifference, 0, 128);
    // The slow row follows the quick one up to 3 and stays there.
    if (Row(nClass) == 1)
        return std::min(YAW_HEAD[std::min(i, 11)], 3);
    if (i < 12)
        return YAW_HEAD[i];
    // A difference of 20 gives 5 here, but 3 in the slow row.
    return i < 18 ? 4 : (i < 25 ? 5 : 6);
}

int32_t GetRollStep(int32_t nDifference)
{
    // The table covers differences 0..127; a difference of 128 takes the last entry.
    const int32_t i = std::clamp(nDifference, 0, 127);
    if (i < 12)
        return ROLL_STEP_HEAD[i];
    return i < 17 ? 4 : (i < 24 ? 5 : 6);
}

int32_t GetRollLimit(int32_t nClass)
{
    return Row(nClass) == 1 ? 10 : 38;
}

int32_t GetTurnRoll(int32_t nClass, int32_t nTurn)
{
    const int32_t i = std::max(nTurn, 0);
    if (Row(nClass) == 1)
        return i < 2 ? 0 : std::min(i - 1, 8);
    if (i < 2)
        return 0;
    if (i < 10)
        return i - 1;
    // Two per unit of turn from 10 on: 10 gives 10, and 24 gives 8 + 30 = 38, the same as
    // GetRollLimit for this row.
    return std::min(8 + 2 * (i - 9), 38);
}

int32_t GetSpeedPitch(int32_t nClass, int32_t nSpeedSum)
{
    const int32_t i = std::clamp(nSpeedSum, 0, 99);
    if (i < 25)
        return SPEED_PITCH[Row(nClass)][i];
    if (Row(nClass) == 1)
        return 4;
    return i < 40 ? 8 : (i < 45 ? 9 : 10);
}

int32_t GetClimbPitch(int32_t nClass)
{
    return Row(nClass) == 1 ? -6 : -16;
}

int32_t GetTakeOffRamp(int32_t nStep)
{
    const int32_t i = std::clamp(nStep, 0, 29);
    if (i < 8)
        return 5;
    // Steps 0 to 7 stay at 5, step 8 gives 10, and 100 is reached at step 26.
    return std::min(10 + 5 * (i - 8), 100);
}

int32_t GetBrakeRamp(int32_t nStep)
{
    return BRAKE_RAMP[std::clamp(nStep, 0, static_cast<int32_t>(std::size(BRAKE_RAMP)) - 1)];
}

int32_t GetScanInterval(int32_t nContacts)
{
    // A scan that met 30 flyers or more waits as long as one that met 29.
    return SCAN_INTERVAL[std::clamp(nContacts, 0, static_cast<int32_t>(std::size(SCAN_INTERVAL)) - 1)];
}

int32_t SaturateToInt32(int64_t nValue)
{
    return static_cast<int32_t>(std::clamp<int64_t>(nValue, INT_MIN, INT_MAX));
}

void AddScaled(CSPoint3D& push, const CSPoint3D& offset, int64_t k, int64_t m)
{
    // k may be near 2^40 and the offset up to a level's size: keep the product inside 64 bits.
    const auto scale = [&](int32_t n) {
        // Caps k so that k * n fits: for n = 2^24 the limit is just under 2^39. The 1 avoids
        // dividing by an offset of 0. Only large positive k are capped, and m must not be 0.
        const int64_t nLimit = INT64_MAX / std::max<int64_t>(std::llabs(n), 1);
        return SaturateToInt32(std::min(k, nLimit) * n / m);
    };
    push.x = SaturateToInt32(static_cast<int64_t>(push.x) + scale(offset.x));
    push.y = SaturateToInt32(static_cast<int64_t>(push.y) + scale(offset.y));
    push.z = SaturateToInt32(static_cast<int64_t>(push.z) + scale(offset.z));
}

int32_t VectorLength(const CSPoint3D& v)
{
    return GetLength3D(v.x, v.y, v.z);
}

void ScaleToLength(CSPoint3D& v, int32_t nLength)
{
    const int64_t nOld = VectorLength(v);
    // A zero vector has no direction to stretch and would divide by 0, so it stays as it is.
    if (nOld == 0)
        return;
    v.x = static_cast<int32_t>(static_cast<int64_t>(v.x) * nLength / nOld);
    v.y = static_cast<int32_t>(static_cast<int64_t>(v.y) * nLength / nOld);
    v.z = static_cast<int32_t>(static_cast<int64_t>(v.z) * nLength / nOld);
}

void CutToLength(CSPoint3D& v, int32_t nLength)
{
    // Shortens only; a vector already within the length keeps its exact components.
    if (VectorLength(v) > nLength)
        ScaleToLength(v, nLength);
}
