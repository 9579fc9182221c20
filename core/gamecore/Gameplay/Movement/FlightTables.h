#pragma once
// The constant tables of the flying controller (attitude steps, rolls, pitches, speed ramps, scan
// intervals) and the integer vector helpers of its flight step. Every table lookup clamps its index into
// the table, so no difference or count can read past an end. Attitude values are direction steps, 256
// to a full turn; ramps are percent.
#include <cstdint>

#include "enginecore/Misc/Math3D.h"

// A difference between two direction bytes: magnitude 0..128 and sense +1 (toward larger values, by
// 1..128 steps) or -1.
struct SDirectionDiff {
    int32_t nMagnitude;
    int32_t nSense;
};
SDirectionDiff GetDirectionDiff(uint8_t nCurrent, uint8_t nTarget);

// Rows are the handling classes (0 or 1; other values read row 0).
int32_t GetYawStep(int32_t nClass, int32_t nDifference);
int32_t GetRollStep(int32_t nDifference);
int32_t GetRollLimit(int32_t nClass);
int32_t GetTurnRoll(int32_t nClass, int32_t nTurn);
int32_t GetSpeedPitch(int32_t nClass, int32_t nSpeedSum);
int32_t GetClimbPitch(int32_t nClass);
int32_t GetTakeOffRamp(int32_t nStep);
int32_t GetBrakeRamp(int32_t nStep);
// Turns to wait after a scan that met nContacts flyers.
int32_t GetScanInterval(int32_t nContacts);

int32_t SaturateToInt32(int64_t nValue);
// push += offset * k / m on each axis (64-bit, saturated).
void AddScaled(CSPoint3D& push, const CSPoint3D& offset, int64_t k, int64_t m);
// The vector scaled to length nLength (unchanged when it is zero).
void ScaleToLength(CSPoint3D& v, int32_t nLength);
// The vector cut to at most nLength.
void CutToLength(CSPoint3D& v, int32_t nLength);
int32_t VectorLength(const CSPoint3D& v);
