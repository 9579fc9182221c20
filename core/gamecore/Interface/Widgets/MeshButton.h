#pragma once
// A button that shows a three-dimensional model of an object template: a hero with a chosen appearance, a
// piece of equipment or the single model of any other object. In live mode (state bit MESHBUTTON_LIVE) the model is rendered straight into
// the client rectangle each time the button draws, and an interactive button turns with the mouse and
// zooms between its two view presets (full figure, close-up) with the wheel or the pad. Otherwise the
// model is rendered once per look state into a 64 x 64 render target, shared with other buttons through
// the picture cache, and drawn as a quad. The picture and the cache are dropped when the device is lost
// (NotifyChildren with 0) and rendered again after the reset. Main thread only; the timing values of
// turning and zooming are shared by all mesh buttons, one of which is handled at a time.
#include "enginecore/StdLib/Array.h"
#include "gamecore/Gameplay/ObjectEntity.h"
#include "gamecore/Interface/Controls/Button.h"
#include "gamecore/Interface/Widgets/MeshButtonView.h"
#include "gamecore/Interface/Widgets/MeshPictureCache.h"

#include <memory>

class c_D3DTEXTURE;
struct SCharacterMesh;
struct SModelPreview;

constexpr uint32_t MESHBUTTON_LIVE = 0x200000;
constexpr int MESHBUTTON_ID = 1470;
constexpr int TEMPLATE_MESH_BUTTON = 20;
// Size in bytes of the equipment parameter record handed to the mesh builder.
constexpr int MESHBUTTON_EQUIPMENT_RECORD = 154;
// Zoom position from which the close-up rules apply.
constexpr float MESHBUTTON_CLOSE_UP = 0.6f;
// Camera pitch of a level look (radians from straight above).
constexpr float MESHBUTTON_LEVEL_PITCH = 1.57f;
// A hero's appearance: one choice per part slot 0..7, six colour choices.
constexpr int MESHBUTTON_APPEARANCE_VALUES = 8;
constexpr int MESHBUTTON_COLOUR_VALUES = 6;
// Template words that number view records (in the group special template 1 names): any template's
// default view, and a hero's full figure and close-up that the zoom moves between.
constexpr int MESHBUTTON_WORD_DEFAULT_VIEW = 3;
constexpr int MESHBUTTON_WORD_FULL_VIEW = 93;
constexpr int MESHBUTTON_WORD_CLOSE_VIEW = 94;

using CMeshButtonScalers = CSArray<float, float>;

// The close-up keeps the head at one place whatever the figure's proportions: the shift of the model
// height (terrain squares) from the model's "Head" and "Hips" locators while the zoom position stands
// at the close-up; 0 otherwise or without both locators.
float MeshCloseUpHeightShift(SCharacterMesh& model, float fZoomPosition);

class CSMeshButton : public CSButton {
public:
    CSMeshButton();
    ~CSMeshButton() override;

    // Template 20 of the interface set when none is given; 0 when the button cannot be created.
    int Create(const SInterfaceRect& rect, CSDialog* pParent, CItemTemplate* pTemplate);
    // Shows an item template (0: nothing) at a client size (each at least 1); the same template at the same
    // size changes nothing.
    void SetModel(int nWidth, uint32_t nHandle, int nHeight);
    // A hero template's figure: its body nBodyIndex with the appearance and colour choices and the two
    // scaler arrays (copied); the model is always built again, at the client size.
    void SetUnitModel(uint32_t nHandle, int nBodyIndex, const int32_t (&anAppearance)[MESHBUTTON_APPEARANCE_VALUES],
                      const int32_t (&anColours)[MESHBUTTON_COLOUR_VALUES], const CMeshButtonScalers& arrScalersA,
                      const CMeshButtonScalers& arrScalersB);
    // For a shown hero only: the parts whose choice changed are made again.
    void SetAppearance(const int32_t (&anAppearance)[MESHBUTTON_APPEARANCE_VALUES]);
    // For a shown hero only: the colours go to every part.
    void SetColours(const int32_t (&anColours)[MESHBUTTON_COLOUR_VALUES]);
    // Stored, and applied to a built model.
    void SetScalers(const CMeshButtonScalers& arrScalersA, const CMeshButtonScalers& arrScalersB);
    void ClearModel();
    // ClearModel, and the picture released.
    void ReleaseModel();
    void ApplyView(const float (&arrView)[MESH_VIEW_VALUES]);
    // The preset the zoom position stands at, unless a zoom animation runs.
    void ApplyZoomPreset();
    void SetZoomPreset(int nPreset, const float (&arrView)[MESH_VIEW_VALUES]);
    // For a shown hero: the two presets from the view records its template numbers, then the preset the
    // zoom stands at. A record that is missing leaves its preset as it was.
    void LoadZoomPresets();
    // An effect shown with the model, made again from the particle file; it goes with the model.
    void SetModelEffect(const char* szParticleFile);
    // Builds the mesh of the shown template once.
    void BuildModel();
    // Advances the zoom animation; run by the live drawing.
    void UpdateZoom();
    // The texture-mode picture of the current look state, from the cache or rendered; run by the
    // interface update's overlay pass, before the frame, for a shown button whose look effect has ended.
    void RenderToTexture();

    void SetInteractive(int bInteractive) { m_bInteractive = bInteractive; }
    uint32_t GetHandle() const { return m_nHandle; }
    bool IsBuilt() const { return m_bBuilt != 0; }
    const int32_t* GetAppearance() const { return m_anAppearance; }
    const int32_t* GetColours() const { return m_anColours; }
    const SMeshFraming& GetFraming() const { return m_framing; }
    int GetClientWidth() const { return m_nClientWidth; }
    int GetClientHeight() const { return m_nClientHeight; }
    const float* GetView() const { return m_arrView; }
    // The view values the developer tuning changes in place.
    float* TunedView() { return m_arrView; }
    const float* GetZoomPreset(int nPreset) const { return m_arrPresets[nPreset]; }
    float GetZoomPosition() const { return m_fZoomPosition; }
    int GetZoomState() const { return m_nZoomState; }
    int GetStateMark() const { return m_nStateMark; }
    c_D3DTEXTURE* GetTexture() const { return m_pTexture; }
    uint32_t GetLastInteraction() const { return m_nLastInteraction; }
    uint8_t* GetEquipmentRecord() { return m_arrEquipment; }
    bool IsLive() const { return (m_dwState & MESHBUTTON_LIVE) != 0; }
    SCharacterMesh* GetModel() const { return m_pModel.get(); }

    void Draw() override;
    void DrawOverlay() override;
    void NotifyChildren(int nRestored) override;
    void PlayEffect(int nTicks) override;
    int OnMouseMove(int x, int y, uint32_t nKeys) override;
    int OnMouseWheel(int x, int y, int nDelta, uint32_t nKeys) override;
    int OnLButtonDown(int x, int y, uint32_t nKeys) override;
    int OnXPadButtonDown(int nCode) override;
    int IsMeshButton() override { return 1; }

protected:
    // The preview drawing itself (the renderer's; a test may record it instead). 1 when drawn.
    virtual int RenderPreview(const SModelPreview& preview);
    // The mesh of the template: an equipment item's, else the template's single model.
    virtual void BuildMesh();

private:
    void ResetEquipmentRecord();
    void LoadDefaultView();
    // The view record the template's word numbers; false when there is none.
    bool ReadViewRecord(int nWord, float (&arrView)[MESH_VIEW_VALUES]) const;
    // The seven lighting values of the current look (all 0xFFFFFFFF when it has none).
    void GetLighting(int32_t (&arrLight)[MESH_LIGHT_VALUES]);
    // fHeightShift is added to the model height offset of the button's own view.
    SModelPreview MakePreview(const int32_t (&arrLight)[MESH_LIGHT_VALUES], c_D3DTEXTURE* pTarget,
                              float fHeightShift = 0.0f);

    SMeshPictureKey MakeKey(const int32_t (&arrLight)[MESH_LIGHT_VALUES]) const;
    bool IsHeroTemplate() const;
    // A built hero's figure, which appearance and colour changes alter in place.
    bool IsShownHero() const { return m_pModel && m_bBuilt && IsHeroTemplate(); }
    // A new 64 x 64 render target; null (reported) when the device gives none.
    static c_D3DTEXTURE* CreatePicture();
    void ReleasePicture();
    void DrawPicture();
    void DrawLive();
    void StepModel(int nSteps);
    // Turns both presets by h (yaw) and v (pitch, only within the accepted range).
    void Turn(float h, float v, float fMinPitch, float fMaxPitch);
    // The turn of the pad's right stick since its last step (nothing on a first step, or after a rest of
    // more than a second); false while the stick is centred.
    bool PadTurn(float& h, float& v);

    std::unique_ptr<SCharacterMesh> m_pModel;
    // The effect shown with the model.
    SObjectEntity m_effect;
    int m_bBuilt = 0;
    uint32_t m_nHandle = 0;
    uint8_t m_arrEquipment[MESHBUTTON_EQUIPMENT_RECORD] = {};
    int m_nClientWidth = 0;
    int m_nClientHeight = 0;
    int m_nBodyIndex = 0;
    int32_t m_anAppearance[MESHBUTTON_APPEARANCE_VALUES] = {};
    int32_t m_anColours[MESHBUTTON_COLOUR_VALUES] = {};
    CMeshButtonScalers m_arrScalersA;
    CMeshButtonScalers m_arrScalersB;
    float m_arrView[MESH_VIEW_VALUES] = {};
    c_D3DTEXTURE* m_pTexture = nullptr;
    int m_nStateMark = -1;
    SMeshFraming m_framing;
    int m_bKeepAspect = 1;
    int m_bInteractive = 0;
    int m_nZoomState = 0;  // 0 idle, 1 zooming in, 2 zooming out
    float m_fZoomPosition = 0.0f;
    float m_arrPresets[2][MESH_VIEW_VALUES] = {};
    int m_nDragX = 0;
    int m_nDragY = 0;
    uint32_t m_nLastInteraction = 0;
    uint32_t m_nLastPadStep = 0;  // tick count of the stick's last step; 0: none
};
