#pragma once
// The interface scale of the loaded set: how many screen pixels one texel of a piece drawn "at the
// interface scale" covers, per axis. The set file reader sets it; 1 by default. Conversions round
// halves away from zero.
void SetInterfaceScale(float fScaleX, float fScaleY);
float GetInterfaceScaleX();
float GetInterfaceScaleY();
// Texels in screen pixels, and screen pixels in texels.
int ScaleInterfaceX(int nValue);
int ScaleInterfaceY(int nValue);
int UnscaleInterfaceX(int nValue);
int UnscaleInterfaceY(int nValue);
// Rounds halves away from zero.
int RoundHalfAway(float fValue);
