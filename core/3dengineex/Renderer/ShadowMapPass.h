#pragma once
// The shadow map's light transforms: a directional sun looking down the z axis, tilted by the two shadow
// angles towards the level's two sun angles, with an orthographic projection around the camera, and a
// trapezoidal warp on top of it so that more shadow-map texels fall near the viewer (focus and delta from
// "Engine.TShadowFocus" and "Engine.TShadowDelta"). The pass itself is c_RENDERER::GenerateShadowMap.
// Pure functions; any thread.
#include "enginecore/Misc/Math3D.h"

// The light view: translation by -vCamera, then the rotation about Y by -(a sin A + b sin B), then about
// X by -(a cos A + b cos B); a, b the tilts in degrees, A, B the sun angles in radians.
c_MATRIX BuildShadowLightView(const c_VECTOR& vCamera, float fTilt1, float fTilt2, float fSunA, float fSunB);
// Right-handed orthographic off-centre projection.
c_MATRIX OrthoOffCenterRH(float l, float r, float b, float t, float zn, float zf);
// The warp for eight frustum corners (four near, then four far) seen through the light view-projection;
// row vectors, M1 x M2 applies M1 first. The near side of the frustum lands at x = +1, the far at -1.
c_MATRIX ComputeTrapezoidWarp(float fNear, float fFar, const c_MATRIX& mLightViewProj, const c_VECTOR arrCorners[8]);
// A row vector through a matrix, divided by its w.
c_VECTOR TransformCoord(const c_VECTOR& v, const c_MATRIX& m);
