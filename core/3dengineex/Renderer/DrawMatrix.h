#pragma once
// The process-wide draw matrix through which particles, cursors and selection marks are placed: a stack
// of 8 saved matrices, rotations from 8-bit angles (256 steps to a turn) or the same angles as floats,
// placement at square positions (40 draw units to a square, world heights 16 squares up), turning toward
// the camera and projection to the screen. Row-vector matrices (translation in elements 12 to 14).
// Drawing-thread globals without locks.
#include "enginecore/Misc/Math3D.h"

constexpr int DRAW_MATRIX_STACK = 8;

struct SDrawMatrixState {
    c_MATRIX mDraw;
    c_MATRIX arrStack[DRAW_MATRIX_STACK];
    int nDepth = 0;
    c_MATRIX mWorldViewProj;
    // The angles last given to the rotation, in 1/256 turns.
    float fYaw = 0, fPitch = 0, fRoll = 0;
    // Viewport centre x, centre y, half width, minus half height, in pixels.
    float fCentreX = 0, fCentreY = 0, fHalfWidth = 0, fMinusHalfHeight = 0;
    // Camera angles in 1/256 turns and its position in squares.
    float fCameraYaw = 0, fCameraPitch = 0;
    c_VECTOR vCamera{};
    int bPreview = 0;
};

// The globals (identity matrices at start).
SDrawMatrixState& DrawMatrixState();

void SetDrawScreenMapping(int nLeft, int nTop, int nRight, int nBottom, float fCameraYaw, float fCameraPitch,
                          int bPreview, float fCameraX, float fCameraY, float fCameraZ);
// Draw world-view-projection = draw matrix x the frame's view-projection.
void UpdateDrawWorldViewProj();
// point (x, y, z in squares) becomes (screen x, screen y, depth, w); depth clamped to 0.0001..0.9999.
void ProjectDrawPointToScreen(c_VECTOR& vPoint, int bClamp);

void PushDrawMatrix();
void PopDrawMatrix();
// draw = draw x the saved top (local placement, then the parent's).
void MultiplyDrawMatrixByTop();

// World position in squares (height carries the 16-square offset).
void SetDrawMatrixPosition(float x, float y, float z);
// Position relative to a parent, in squares.
void SetDrawMatrixTranslation(float x, float y, float z);
void ScaleDrawMatrixAxes(float sx, float sy, float sz);
// v = v times the draw matrix's upper 3 x 3.
void RotateByDrawMatrix(c_VECTOR& v);

// Rotation forms chosen by which angles are 0; each writes only the upper 3 x 3 of the destination.
c_MATRIX& BuildRotationMatrix8(int nRoll, int nPitch, c_MATRIX& out, int nYaw);
c_MATRIX& BuildRotationMatrixF(c_MATRIX& out, float fYaw, float fPitch, float fRoll);
void SetDrawMatrixAngles(int nRoll, int nPitch, int nYaw);
void SetDrawMatrixAnglesF(float fYaw, float fPitch, float fRoll);
void SetDrawMatrixAngle(int nYaw);
void SetDrawMatrixAngleF(float fYaw);
// Turns the draw matrix toward the camera.
void SetDrawMatrixBillboard();

// Grows the box to hold the point; returns the box.
SBoundingBox& ExtendBoundingBox(SBoundingBox& box, const c_VECTOR& vPoint);
