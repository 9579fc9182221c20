#pragma once
// The character meshes as the model preview draws them (ModelPreview.h): start-up installs one instance.
#include "gamecore/Graph/ModelPreview.h"

class CCharacterPreviewMeshes final : public IPreviewMeshes {
public:
    void EnsurePartsLoaded(SCharacterMesh& mesh) override;
    bool GetCenterOffset(SCharacterMesh& mesh, uint8_t nHeading, int32_t& x, int32_t& y) override;
    // The main part's model is loaded before it is placed, so that the first preview already shows it.
    void AddToFrame(SCharacterMesh& mesh, float fAngleA, float fAngleB, float fAngleC,
                    const c_VECTOR& vPosition) override;
};
