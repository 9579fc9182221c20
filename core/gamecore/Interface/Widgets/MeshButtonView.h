#pragma once
// The arithmetic of a mesh button's view: the nine view values (model offset x, y and height in terrain
// squares, model angles d, e, f, camera distance, camera yaw, camera pitch from straight above), the
// framing of a square picture in a rectangle of another shape, the eased zoom between the two presets,
// and the text form of the view values that developers copy to and paste from the clipboard (fields
// with a decimal comma, separated by tabs).
#include "gamecore/Interface/Items/InterfaceRect.h"
#include "gamecore/Interface/Widgets/MeshPictureCache.h"

#include <string>

enum EMeshView {
    VIEW_OFFSET_X,
    VIEW_OFFSET_Y,
    VIEW_HEIGHT,
    VIEW_ANGLE_D,
    VIEW_ANGLE_E,
    VIEW_ANGLE_F,
    VIEW_DISTANCE,
    VIEW_YAW,
    VIEW_PITCH,
};

struct SMeshFraming {
    float u0 = 0.0f, v0 = 0.0f, u1 = 1.0f, v1 = 1.0f;  // part of the square picture shown
    SInterfaceRect dest;                               // where it goes inside the client area
};

// The part of the square picture a W x H rectangle shows (its middle band along the longer side) and
// where it is drawn in a client area nClientW x nClientH whose pixels are fRatio times as wide as high.
SMeshFraming ComputeMeshFraming(int nWidth, int nHeight, int nClientW, int nClientH, float fRatio);
// Zoom position of the animation parameter: 0 at 0, 1 at 1, rising throughout, slow near both ends.
float EaseZoom(float t);
// Rounded to the nearest thousandth, halves away from zero.
float RoundToThousandth(float x);

std::string FormatViewText(const float (&arrView)[MESH_VIEW_VALUES]);
// Reads fields as far as they go (white space separates them, a comma is the decimal point); the others
// keep their values. Answers the number read.
int ParseViewText(const std::string& strText, float* const (&arrTargets)[MESH_VIEW_VALUES]);
void CopyViewToClipboard(const float (&arrView)[MESH_VIEW_VALUES]);
// Nothing changes when the clipboard holds no text.
void PasteViewFromClipboard(float* const (&arrTargets)[MESH_VIEW_VALUES]);
