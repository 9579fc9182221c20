#pragma once
// The interface scale: the interface is designed for a 1024 x 768 screen and every template size, font
// size and effect size is scaled to the real screen when an interface set is read. Horizontal and
// vertical factors sx and sy, and the interface factor (1 when they are equal, else sx / sy) with which
// glyph widths and text layout are stretched. Below both the interface and the presentation, which
// scales its own overlays the same way. Main thread only.

// The settings that steer the scale rule ("Interface" subkey of the program's settings).
struct SInterfaceScaleSettings {
    int nMaxInterfaceWidth = 1024;  // below 640 counts as 640
    int nForceScaleX = 0;           // both forced values non-zero: sx = x / 1024, sy = y / 768
    int nForceScaleY = 0;
};

// The settings as stored; a value in neither hive gets its default written to the user's.
SInterfaceScaleSettings ReadInterfaceScaleSettings();
// The scale rule for a screen of w x h pixels under the settings.
void ComputeInterfaceScale(int nWidth, int nHeight, const SInterfaceScaleSettings& settings, float& sx, float& sy);
// The scale rule with the stored settings.
void LoadInterfaceScaling(int nWidth, int nHeight, float& sx, float& sy);
// Fixes the scale (and the interface factor) and hands sx, sy to the particle system's interface scale.
void SetInterfaceScale(float sx, float sy);
float GetInterfaceScaleX();
float GetInterfaceScaleY();
float GetInterfaceFactor();

// value x factor as a 32-bit float, rounded to the nearest integer with halves away from zero.
int RoundInterfaceScaled(int nValue, float fFactor);
int ScaleToScreenX(int nValue);
int ScaleToScreenY(int nValue);
// Screen pixels back in interface units (the value itself while a factor is 0).
int ScaleFromScreenX(int nValue);
int ScaleFromScreenY(int nValue);
// value x the interface factor: glyph widths and text layout.
int ScaleToInterface(int nValue);
