#pragma once
// The model preview: interface widgets that show a character or an item as a turning model draw it with
// the engine's renderer, through a camera of their own, with their own light colours and sun and without
// rain, snow or distance fog, straight into their rectangle on the screen or into a render target of
// theirs that the renderer's post-processing then fills. The character mesh belongs to the game; the
// preview reaches it through IPreviewMeshes, which the game installs at start-up. Main thread only; the
// preview changes the level manager's light, sun, fog and sky amounts for the rest of the frame.
#include "enginecore/Misc/Math3D.h"

#include <cstdint>

class c_D3DTEXTURE;
class c_ENTITY;
class c_ENTITY_CAMERA;
struct SCharacterMesh;

// What the preview asks of a character mesh.
class IPreviewMeshes {
public:
    virtual ~IPreviewMeshes() = default;
    // Returns once the mesh's part models are loaded.
    virtual void EnsurePartsLoaded(SCharacterMesh& mesh) = 0;
    // The mesh's centre point turned by the heading byte (world units); false when it has none.
    virtual bool GetCenterOffset(SCharacterMesh& mesh, uint8_t nHeading, int32_t& x, int32_t& y) = 0;
    // Turns the mesh by the three angles, puts it at the engine point and hands its shown parts and its
    // main part to the frame.
    virtual void AddToFrame(SCharacterMesh& mesh, float fAngleA, float fAngleB, float fAngleC,
                            const c_VECTOR& vPosition) = 0;
};
IPreviewMeshes* GetPreviewMeshes();
// Installs pMeshes (null: none; the preview then draws no model); returns the one installed before.
IPreviewMeshes* SetPreviewMeshes(IPreviewMeshes* pMeshes);

// One preview drawing. Positions and the camera distance are in map units (40 engine units each) around
// the preview scene's centre; angles in radians; colours with red, green and blue in bytes 0, 1, 2; sun
// angles in 1/255 of a turn.
struct SModelPreview {
    int32_t arrRect[4] = {};  // left, top, right, bottom in screen pixels
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float fAngleA = 0.0f, fAngleB = 0.0f, fAngleC = 0.0f;  // A is the heading too
    float fDistance = 0.0f;
    float fYaw = 0.0f, fPitch = 0.0f;
    uint32_t nDiffuseColour = 0, nAmbientColour = 0;
    // Handed to the renderer's post-processing unchanged: halo colour, blur passes, tint.
    int32_t nPost1 = 0, nPost2 = 0, nPost3 = 0;
    int32_t nSunAzimuth = 0, nSunElevation = 0;
    // With a target: the rectangle's aspect ratio instead of 1.
    int32_t bKeepAspect = 0;
    c_D3DTEXTURE* pTarget = nullptr;
    // An effect shown with the model (the light around a hero): placed where the model stands.
    c_ENTITY* pEffect = nullptr;
};

// Draws the mesh; 1 when drawn, 0 when not (outside a game while the mesh loader still has tasks: the
// widget tries again later; without the preview camera, reported).
int RenderModelPreview(const SModelPreview& preview, SCharacterMesh* pMesh);

// The preview camera, made with the engine's subsystems and gone with the render device.
void CreatePreviewCamera();
void DeletePreviewCamera();
c_ENTITY_CAMERA* GetPreviewCamera();

// The sun azimuth that keeps the light fixed to the camera: the yaw (256 steps a turn) subtracted.
int32_t PreviewSunAzimuth(int32_t nSunAzimuth, float fYaw);
// The aspect ratio of the preview's projection (a rectangle 0 pixels high counts as 1 high).
float PreviewAspect(const SModelPreview& preview, float fInterfaceScale);
