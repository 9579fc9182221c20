/*
 * Shows a 3D model on a button, either drawn live at each Draw or as a still picture rendered once
 * into a texture. SetModel picks the template and frames it; a live model is built there, a still
 * one only when RenderToTexture finds no cached picture. DrawOverlay renders the still picture and
 * Draw shows it. Input turns two view presets, full and close, and starts a zoom, which UpdateZoom
 * advances from DrawLive by blending the presets into the current view. A state mark of -1 means
 * that the still picture is out of date.
 */
#include "gamecore/Interface/Widgets/MeshButton.h"

#include "gamecore/Interface/Widgets/WidgetPicture.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/D3DInterface/UserInterfaceLayer.h"
#include "enginecore/Misc/ErrorReport.h"
#include "gamecore/Gameplay/Character/CharacterMesh.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/ObjectIdText.h"
#include "gamecore/Graph/ModelPreview.h"
#include "gamecore/Interface/Controls/Dialog.h"
#include "gamecore/Interface/Items/ItemTemplate.h"
#include "gamecore/Interface/Widgets/MeshButtonSettings.h"
#include "gamecore/Interface/Widgets/MeshButtonTuning.h"
#include "gamecore/Session/InterfaceHost.h"
#include "gamecore/Session/InterfaceScale.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/ParamsInfo.h"
#include "platform/clock/HostClock.h"

#include <algorithm>
#include <cstring>
#include <numbers>

namespace {

constexpr uint32_t MOUSE_LEFT_HELD = 0x1;
constexpr int PAD_ZOOM = 7;
constexpr int PAD_PRESS = 10;
constexpr int PREVIEW_SETTLE_STEPS = 30;
constexpr float ZOOM_RATE = 1.5f;  // animation parameter per second
// A longer gap between two zoom ticks counts as no time at all, so the zoom does not jump after a
// pause.
constexpr uint32_t MAX_STEP_MS = 1000;
constexpr int LIGHTING_KEY = 4;
constexpr float PITCH_MIN = 0.6f;
constexpr float PITCH_MAX = 1.8f;

// Shared by every mesh button: the tick of the last mouse move, the zoom animation's parameter and tick.
uint32_t s_nLastMoveTick = 0;
float s_fZoomParameter = 0.0f;
uint32_t s_nLastZoomTick = 0;

uint32_t TickCount()
{
    return GetHostClock().ReadTickCount();
}

// Word 0 of the template holds its class bits; a zero handle or an unknown template gives 0.
uint32_t TemplateClassId(uint32_t nHandle)
{
    const CUpdateInfo* pInfo = nHandle ? GetUpdateInfo(nHandle) : nullptr;
    return pInfo ? pInfo->GetWord(0) : 0;
}

} // namespace

CSMeshButton::CSMeshButton()
{
    m_arrView[VIEW_DISTANCE] = 1.0f;
    ResetEquipmentRecord();
}

CSMeshButton::~CSMeshButton()
{
    ReleasePicture();
    ClearModel();
}

int CSMeshButton::Create(const SInterfaceRect& rect, CSDialog* pParent, CItemTemplate* pTemplate)
{
    if (!CSButton::Create(CSStringW(), WS_POPUP | WS_VISIBLE, 0, rect, pParent, MESHBUTTON_ID,
                          pTemplate ? pTemplate : GetInterfaceTemplate(TEMPLATE_MESH_BUTTON)))
        return 0;
    SetStateBits(BUTTON_SUBCLASS_FLAG, 1);
    return 1;
}

void CSMeshButton::ResetEquipmentRecord()
{
    std::memset(m_arrEquipment, 0, sizeof(m_arrEquipment));
    m_arrEquipment[0] = 1;
}

// Repeating the same template and size is a no-op, so a changed look alone does not rebuild the
// model here. Handle 0 leaves the button empty but remembers the size.
void CSMeshButton::SetModel(int nWidth, uint32_t nHandle, int nHeight)
{
    nWidth = std::max(nWidth, 1);
    nHeight = std::max(nHeight, 1);
    if (nHandle == m_nHandle && nWidth == m_nClientWidth && nHeight == m_nClientHeight)
        return;
    // This zeroes the handle and resets the equipment record, so the new handle is stored after
    // it, and equipment values put in before the call are lost.
    ClearModel();
    m_nClientWidth = nWidth;
    m_nClientHeight = nHeight;
    if (!nHandle)
        return;
    m_nHandle = nHandle;
    m_pModel = std::make_unique<SCharacterMesh>();
    // A still picture's model is built later by RenderToTexture, and not at all when the picture
    // is in the cache.
    if (IsLive())
        BuildModel();
    LoadDefaultView();
    m_nStateMark = -1;
    const SInterfaceRect client = GetClientRect();
    m_framing = ComputeMeshFraming(nWidth, nHeight, client.Width(), client.Height(),
                                   GetInterfaceScaleX() / GetInterfaceScaleY());
    m_bKeepAspect = 0;
}

// False leaves arrView untouched, so callers keep the values they had when a record is missing or
// too short.
bool CSMeshButton::ReadViewRecord(int nWord, float (&arrView)[MESH_VIEW_VALUES]) const
{
    const CUpdateInfo* pInfo = GetUpdateInfo(m_nHandle);
    if (!pInfo)
        return false;
    const uint32_t nGroup = GetSpecialUpdateParams(1) & 0xFFFF0000u;
    // The view record's id joins the group's upper 16 bits with the lower 16 of the template's
    // word: group 0x00120000 and word 5 give 0x00120005.
    const CUpdateInfo* pView = nGroup ? GetUpdateInfo(nGroup | (pInfo->GetWord(nWord) & 0xFFFF)) : nullptr;
    if (!pView || pView->GetParamCount() < MESH_VIEW_VALUES)
        return false;
    for (int i = 0; i < MESH_VIEW_VALUES; ++i)
        arrView[i] = pView->GetFloat(i);
    return true;
}

void CSMeshButton::LoadDefaultView()
{
    ReadViewRecord(MESHBUTTON_WORD_DEFAULT_VIEW, m_arrView);
}

void CSMeshButton::LoadZoomPresets()
{
    if (!IsShownHero())
        return;
    ReadViewRecord(MESHBUTTON_WORD_FULL_VIEW, m_arrPresets[0]);
    ReadViewRecord(MESHBUTTON_WORD_CLOSE_VIEW, m_arrPresets[1]);
    ApplyZoomPreset();
}

// The texture is kept, so that a still button can draw its next model into it. The particle effect
// goes with the model and has to be set again after a new one is chosen.
void CSMeshButton::ClearModel()
{
    if (m_pModel)
        m_pModel->Release(true);
    m_pModel.reset();
    m_effect.Destroy();
    m_bBuilt = 0;
    m_nHandle = 0;
    ResetEquipmentRecord();
}

void CSMeshButton::ReleaseModel()
{
    ClearModel();
    ReleasePicture();
}

void CSMeshButton::ReleasePicture()
{
    if (c_D3DINTERFACE* pInterface = GetD3DInterface(); pInterface && m_pTexture)
        pInterface->ReleaseTexture(m_pTexture, 1);
    // Clearing the pointer together with the mark makes the next RenderToTexture fetch or draw a
    // picture for the current state.
    m_pTexture = nullptr;
    m_nStateMark = -1;
}

void CSMeshButton::ApplyView(const float (&arrView)[MESH_VIEW_VALUES])
{
    std::copy(std::begin(arrView), std::end(arrView), m_arrView);
    m_nStateMark = -1;
}

void CSMeshButton::ApplyZoomPreset()
{
    // While a zoom runs the view belongs to UpdateZoom, which blends the presets itself; applying
    // one here would make the view jump to an end.
    if (m_nZoomState == 0)
        ApplyView(m_arrPresets[m_fZoomPosition >= 1.0f ? 1 : 0]);
}

// Only stores the preset: the view changes when ApplyZoomPreset or a running zoom next reads it.
// The mask keeps the index at 0 (full) or 1 (close).
void CSMeshButton::SetZoomPreset(int nPreset, const float (&arrView)[MESH_VIEW_VALUES])
{
    std::copy(std::begin(arrView), std::end(arrView), m_arrPresets[nPreset & 1]);
}

bool CSMeshButton::IsHeroTemplate() const
{
    // The class bits form a mask, so all of the hero bits must be present; sharing some of them is
    // not enough.
    return (TemplateClassId(m_nHandle) & CLASS_ID_HERO) == CLASS_ID_HERO;
}

namespace {

// The creation record a hero template's figure is built from.
SUnitCreateParams HeroRecordOf(uint32_t nHandle)
{
    SUnitCreateParams record;
    InitUnitCreateParams(record);
    record.m_nParamsId = nHandle;
    return record;
}

} // namespace

void CSMeshButton::SetUnitModel(uint32_t nHandle, int nBodyIndex,
                                const int32_t (&anAppearance)[MESHBUTTON_APPEARANCE_VALUES],
                                const int32_t (&anColours)[MESHBUTTON_COLOUR_VALUES],
                                const CMeshButtonScalers& arrScalersA, const CMeshButtonScalers& arrScalersB)
{
    // The look is stored before SetModel, because a live button builds its model inside that call
    // from these members.
    m_nBodyIndex = nBodyIndex;
    std::copy(std::begin(anAppearance), std::end(anAppearance), m_anAppearance);
    std::copy(std::begin(anColours), std::end(anColours), m_anColours);
    m_arrScalersA.Copy(arrScalersA);
    m_arrScalersB.Copy(arrScalersB);
    // Without this, SetModel would return early for the same template and size and the old look
    // would stay.
    ClearModel();
    const SInterfaceRect client = GetClientRect();
    SetModel(client.Width(), nHandle, client.Height());
}

void CSMeshButton::SetAppearance(const int32_t (&anAppearance)[MESHBUTTON_APPEARANCE_VALUES])
{
    if (!IsShownHero())
        return;
    uint32_t nChanged = 0;
    for (int i = 0; i < MESHBUTTON_APPEARANCE_VALUES; ++i) {
        // Bit i stands for appearance value i, so changes in values 0 and 2 give the mask 5 and
        // only those parts are passed on as changed.
        if (anAppearance[i] != m_anAppearance[i])
            nChanged |= 1u << i;
        m_anAppearance[i] = anAppearance[i];
    }
    if (!nChanged)
        return;
    m_pModel->ChangeLookParts(HeroRecordOf(m_nHandle), m_nBodyIndex, m_anAppearance, nChanged, m_anColours);
    m_nStateMark = -1;
}

void CSMeshButton::SetColours(const int32_t (&anColours)[MESHBUTTON_COLOUR_VALUES])
{
    if (!IsShownHero())
        return;
    std::copy(std::begin(anColours), std::end(anColours), m_anColours);
    m_pModel->ApplyPartColoursFromRecord(HeroRecordOf(m_nHandle), m_nBodyIndex, m_anColours, -1);
    m_nStateMark = -1;
}

void CSMeshButton::SetScalers(const CMeshButtonScalers& arrScalersA, const CMeshButtonScalers& arrScalersB)
{
    // The values are kept even without a model, since building a hero reads them.
    m_arrScalersA.Copy(arrScalersA);
    m_arrScalersB.Copy(arrScalersB);
    if (!m_pModel)
        return;
    m_pModel->ApplyScalerValues(&m_arrScalersB, &m_arrScalersA);
    m_nStateMark = -1;
}

void CSMeshButton::BuildMesh()
{
    if ((TemplateClassId(m_nHandle) & CLASS_ID_EQUIPMENT) == CLASS_ID_EQUIPMENT) {
        m_pModel->Release(true);
        m_pModel->BuildEquipment(false, m_nHandle, m_arrEquipment, true, false);
    } else if (IsHeroTemplate()) {
        m_pModel->Release(true);
        m_pModel->BuildFromCreateRecord(HeroRecordOf(m_nHandle), m_nBodyIndex, m_anAppearance, m_anColours,
                                        &m_arrScalersA, &m_arrScalersB);
    } else {
        m_pModel->BuildSingleModel(m_nHandle, 0xFFFFFFFFu);
    }
}

void CSMeshButton::BuildModel()
{
    // Building happens once per model: m_bBuilt holds until ClearModel resets it, so repeated
    // calls from RenderToTexture cost nothing.
    if (!m_pModel || m_bBuilt || !m_nHandle)
        return;
    BuildMesh();
    m_bBuilt = 1;
    // A still picture shows the model settled.
    if (!IsLive() && m_pModel->GetFirstPartEntity())
        StepModel(PREVIEW_SETTLE_STEPS);
}

void CSMeshButton::StepModel(int nSteps)
{
    // The model and its particle effect advance together, one update each per step.
    for (int i = 0; i < nSteps; ++i) {
        m_pModel->UpdateParts();
        m_effect.StepParticleEffect();
    }

}

void CSMeshButton::SetModelEffect(const char* szParticleFile)
{
    // Ignored without a model, so the effect has to be set after SetModel.
    if (m_pModel)
        m_effect.Recreate(szParticleFile, false);
}

void CSMeshButton::GetLighting(int32_t (&arrLight)[MESH_LIGHT_VALUES])
{
    // Values the template does not supply stay -1: a list of 5 fills the colours and the three
    // post values and leaves the sun's azimuth and elevation at -1. The override comes last, so
    // that it works on the finished set.
    std::fill(std::begin(arrLight), std::end(arrLight), -1);
    int nCount = 0;
    const int32_t* pValues =
        m_pTemplate ? m_pTemplate->FindStateValues(uint16_t(GetLookState()), LIGHTING_KEY, &nCount) : nullptr;
    if (pValues)
        std::copy(pValues, pValues + std::min(nCount, MESH_LIGHT_VALUES), arrLight);
    ApplyMeshLightingOverride(arrLight);
}

// Lines up the heads of models of different height in the close view. Heights 448 for the head and
// 320 for the hips are 0.5 squares apart, so the shift is HeadFramingHeight - 0.5. Away from the
// close-up, or when either locator is missing, the shift is 0.
float MeshCloseUpHeightShift(SCharacterMesh& model, float fZoomPosition)
{
    float arrHead[3] = {}, arrHips[3] = {};
    if (fZoomPosition < MESHBUTTON_CLOSE_UP || !model.GetLocatorPosition("Head", arrHead) ||
        !model.GetLocatorPosition("Hips", arrHips))
        return 0.0f;
    // World units, 256 to a terrain square.
    return MeshButtonSettings().HeadFramingHeight - (arrHead[2] - arrHips[2]) / 256.0f;
}

SModelPreview CSMeshButton::MakePreview(const int32_t (&arrLight)[MESH_LIGHT_VALUES], c_D3DTEXTURE* pTarget,
                                        float fHeightShift)
{
    SModelPreview preview;
    const SInterfaceRect client = GetClientRect();
    preview.arrRect[0] = client.left;
    preview.arrRect[1] = client.top;
    preview.arrRect[2] = client.right;
    preview.arrRect[3] = client.bottom;
    float arrView[MESH_VIEW_VALUES];
    GetDrawnMeshView(m_arrView, arrView);
    preview.x = arrView[VIEW_OFFSET_X];
    preview.y = arrView[VIEW_OFFSET_Y];
    // A tuned view is taken exactly as set, so the head shift is left out while it overrides the
    // button's own.
    preview.z = arrView[VIEW_HEIGHT] + (MeshButtonSettings().TuneOverrideView ? 0.0f : fHeightShift);
    preview.fAngleA = arrView[VIEW_ANGLE_D];
    preview.fAngleB = arrView[VIEW_ANGLE_E];
    preview.fAngleC = arrView[VIEW_ANGLE_F];
    preview.fDistance = arrView[VIEW_DISTANCE];
    preview.fYaw = arrView[VIEW_YAW];
    preview.fPitch = arrView[VIEW_PITCH];
    preview.nDiffuseColour = uint32_t(arrLight[0]);
    preview.nAmbientColour = uint32_t(arrLight[1]);
    preview.nPost1 = arrLight[2];
    preview.nPost2 = arrLight[3];
    preview.nPost3 = arrLight[4];
    preview.nSunAzimuth = arrLight[5];
    preview.nSunElevation = arrLight[6];
    preview.bKeepAspect = m_bKeepAspect;
    preview.pTarget = pTarget;
    preview.pEffect = m_effect.GetFinishedEntity();
    return preview;
}

SMeshPictureKey CSMeshButton::MakeKey(const int32_t (&arrLight)[MESH_LIGHT_VALUES]) const
{
    SMeshPictureKey key;
    key.nHandle = int32_t(m_nHandle);
    int16_t nVariant = 0;
    // The 16-bit value sits at byte 12 of a raw byte record; memcpy reads it without relying on
    // alignment or aliasing.
    std::memcpy(&nVariant, m_arrEquipment + 12, sizeof(nVariant));
    key.nEquipment = nVariant;
    std::copy(std::begin(arrLight), std::end(arrLight), key.arrLight);
    std::copy(std::begin(m_arrView), std::end(m_arrView), key.arrView);
    return key;
}

int CSMeshButton::RenderPreview(const SModelPreview& preview)
{
    return RenderModelPreview(preview, m_pModel.get());
}

// Returns null, after reporting it, when there is no device interface or the target could not be
// made; the caller has to cope with that.
c_D3DTEXTURE* CSMeshButton::CreatePicture()
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    c_D3DTEXTURE* pTexture =
        pInterface ? pInterface->CreateRenderTarget(MESH_PICTURE_SIZE, MESH_PICTURE_SIZE, GFXFMT_A8R8G8B8, 1, 0)
                   : nullptr;
    if (pTexture && !pTexture->m_pTexture) {
        // A target the device refused would be drawn and cached as if it held a picture.
        pInterface->ReleaseTexture(pTexture, 0);
        pTexture = nullptr;
    }
    if (!pTexture)
        REPORT_ERROR("Mesh button: no render target for the preview picture");
    return pTexture;
}

void CSMeshButton::RenderToTexture()
{
    const int nState = GetLookState();
    // While the view is tuned the picture follows every frame's values.
    const bool bTuning = IsMeshButtonTuningOn();
    // Live models never get a picture, and a still one is drawn again only when the look state
    // changed or the mark was set to -1.
    if (!m_pModel || IsLive() || (nState == m_nStateMark && !bTuning))
        return;
    m_nStateMark = nState;
    int32_t arrLight[MESH_LIGHT_VALUES];
    GetLighting(arrLight);
    const SMeshButtonSettings& settings = MeshButtonSettings();
    // The key holds no appearance, colours or scalers, so heroes that look different would share
    // one picture; they bypass the cache. Tuning bypasses it too, or each frame's trial values
    // would add another entry.
    const bool bUseCache = settings.PreviewCache && !IsHeroTemplate() && !bTuning;
    const SMeshPictureKey key = MakeKey(arrLight);
    if (bUseCache) {
        if (c_D3DTEXTURE* pCached = FindMeshPicture(key, GetInterfaceTime())) {
            ReleasePicture();
            m_pTexture = pCached;
            // ReleasePicture has just reset the mark to -1, so it is set again here; otherwise the
            // cache would be searched at every pass.
            m_nStateMark = nState;
            return;
        }
    }
    BuildModel();
    if (bUseCache)
        ReleasePicture();  // other buttons or the cache may show it
    if (!m_pTexture)
        m_pTexture = CreatePicture();
    // Set again for the same reason, and before the test below: when no target could be made, the
    // mark stops a new attempt and a new error report at every pass.
    m_nStateMark = nState;
    if (!m_pTexture)
        return;
    if (!RenderPreview(MakePreview(arrLight, m_pTexture))) {
        // Not drawn yet (the mesh loader still works outside a game): the next pass tries again, and
        // the empty picture is never shared.
        m_nStateMark = -1;
        return;
    }
    if (bUseCache)
        AddMeshPicture(key, m_pTexture, GetInterfaceTime(), settings.PreviewCacheLimit);
}

void CSMeshButton::DrawPicture()
{
    if (!m_pTexture)
        return;
    const SInterfaceRect client = GetClientRect();
    // The framing is relative to the client area's corner, so a copy is moved there at each draw
    // and a moved button needs no new framing.
    SInterfaceRect screen = m_framing.dest;
    screen.Offset(client.left, client.top);
    // The framing's u and v are fractions of the texture: 0.25 to 0.75 of one 256 texels wide
    // gives 64 to 192.
    const SInterfaceRect texels = {int(m_framing.u0 * float(m_pTexture->m_nWidth)),
                                   int(m_framing.v0 * float(m_pTexture->m_nHeight)),
                                   int(m_framing.u1 * float(m_pTexture->m_nWidth)),
                                   int(m_framing.v1 * float(m_pTexture->m_nHeight))};
    DrawWidgetPicture(m_pTexture, screen, texels,
                      m_pTemplate ? m_pTemplate->GetStateColor(uint16_t(GetLookState())) : 0xFFFFFFFFu);
}

void CSMeshButton::DrawLive()
{
    // The zoom is advanced first, because the preview below reads both the view and the zoom
    // position it changes.
    UpdateZoom();
    int32_t arrLight[MESH_LIGHT_VALUES];
    GetLighting(arrLight);
    // The preview draws straight onto the screen: the dialog batched beneath it goes first, or it would
    // cover what the model leaves without depth (the light's glow).
    FlushUserInterfaceQuads();
    RenderPreview(MakePreview(arrLight, nullptr, m_pModel ? MeshCloseUpHeightShift(*m_pModel, m_fZoomPosition) : 0.0f));
}

void CSMeshButton::Draw()
{
    // The order is the stacking: look, model, children, then the effect on top. The model is left
    // out while the button's effect plays.
    if (m_dwState & CTRL_HIDDEN)
        return;
    DrawLook();
    if (!IsEffectPlaying() && m_pModel) {
        if (IsLive())
            DrawLive();
        else
            DrawPicture();
    }
    DrawChildren();
    DrawEffect();
}

void CSMeshButton::DrawOverlay()
{
    if (!(m_dwState & CTRL_HIDDEN) && !IsEffectPlaying())
        RenderToTexture();
}

void CSMeshButton::NotifyChildren(int nRestored)
{
    CSButton::NotifyChildren(nRestored);
    if (nRestored)
        return;
    // The device is lost: every picture is rendered again after the reset.
    ReleaseMeshButtonTextures();
    ReleasePicture();
}

void CSMeshButton::PlayEffect(int nTicks)
{
    // Tested before the base class plays its ticks: the opening call moves the model a single
    // step, whatever nTicks says.
    const int nSteps = GetEffectTicksPlayed() == 0 ? 1 : nTicks;
    CSButton::PlayEffect(nTicks);
    if (!(m_dwState & CTRL_HIDDEN) && IsLive() && m_pModel)
        StepModel(nSteps);
}

void CSMeshButton::Turn(float h, float v, float fMinPitch, float fMaxPitch)
{
    // Both presets turn together, so a zoom between them changes the distance but not the side the
    // model shows.
    m_arrPresets[0][VIEW_YAW] -= h;
    m_arrPresets[1][VIEW_YAW] -= h;
    const float p = m_arrPresets[0][VIEW_PITCH] + v;
    // A pitch beyond the limits is refused whole, not clamped: from 1.75 a step of 0.1 would reach
    // 1.85, over 1.8, and the pitch stays at 1.75. The full view's pitch decides for both presets,
    // which move by the same amount.
    if (p >= fMinPitch && p <= fMaxPitch) {
        m_arrPresets[0][VIEW_PITCH] = p;
        m_arrPresets[1][VIEW_PITCH] += v;
    }
}

bool CSMeshButton::PadTurn(float& h, float& v)
{
    float x = 0.0f, y = 0.0f;
    GetInterfacePadRightStick(x, y);
    // A centred stick forgets the time, so the next push starts from a zero step instead of
    // counting the idle time.
    if (x == 0.0f && y == 0.0f) {
        m_nLastPadStep = 0;
        return false;
    }
    const uint32_t nNow = TickCount();
    // The turn follows time, not the number of calls: 20 ms at full deflection turns by 0.02 of
    // the rate per second. The first reading, or a gap of more than a second, gives a step of 0.
    float fSeconds = m_nLastPadStep ? float(nNow - m_nLastPadStep) * 0.001f : 0.0f;
    if (fSeconds > 1.0f)
        fSeconds = 0.0f;
    m_nLastPadStep = nNow;
    h = MeshButtonSettings().PadAzimuthRate * fSeconds * x;
    v = MeshButtonSettings().PadPolarRate * fSeconds * y;
    return true;
}

int CSMeshButton::OnMouseMove(int x, int y, uint32_t nKeys)
{
    const uint32_t nNow = TickCount();
    const float fElapsed = float(nNow - s_nLastMoveTick) * 0.001f;
    s_nLastMoveTick = nNow;
    float fMinPitch = PITCH_MIN, fMaxPitch = PITCH_MAX;
    if (m_fZoomPosition >= MESHBUTTON_CLOSE_UP) {
        for (float(&arrPreset)[MESH_VIEW_VALUES] : m_arrPresets)
            if (arrPreset[VIEW_PITCH] != MESHBUTTON_LEVEL_PITCH)
                arrPreset[VIEW_PITCH] += (MESHBUTTON_LEVEL_PITCH - arrPreset[VIEW_PITCH]) * 5.0f * fElapsed;
        ApplyZoomPreset();
        // With equal limits Turn accepts a pitch only if it is exactly level, so a close-up can be
        // turned sideways but not tilted.
        fMinPitch = fMaxPitch = MESHBUTTON_LEVEL_PITCH;
    }
    if (!m_bInteractive)
        return CSButton::OnMouseMove(x, y, nKeys);
    float h = 0.0f, v = 0.0f;
    if (IsInterfacePadInUse()) {
        if (!PadTurn(h, v))
            return 1;
    } else {
        if (!(nKeys & MOUSE_LEFT_HELD))
            return 1;
        constexpr float RADIANS_PER_PIXEL = std::numbers::pi_v<float> / 180.0f;
        // One pixel is one degree. Moving 10 pixels to the right gives h = -0.175, which Turn
        // subtracts, so the yaw grows by 0.175. The drag point then moves along, so each move
        // counts only its own distance.
        h = float(m_nDragX - x) * RADIANS_PER_PIXEL;
        v = float(m_nDragY - y) * RADIANS_PER_PIXEL;
        m_nDragX = x;
        m_nDragY = y;
    }
    Turn(h, v, fMinPitch, fMaxPitch);
    // Does nothing during a zoom, whose next blend picks up the turned presets by itself.
    ApplyZoomPreset();
    m_nLastInteraction = GetInterfaceTime();
    return 1;
}

int CSMeshButton::OnMouseWheel(int, int, int nDelta, uint32_t)
{
    if (!m_bInteractive)
        return 0;
    m_nLastInteraction = GetInterfaceTime();
    // Only the direction is set (1 towards the close view, 2 towards the full one); UpdateZoom
    // does the moving. Turning the wheel back midway reverses from the point reached.
    m_nZoomState = nDelta > 0 ? 1 : 2;
    return 1;
}

int CSMeshButton::OnLButtonDown(int x, int y, uint32_t nKeys)
{
    if (!m_bInteractive)
        return CSButton::OnLButtonDown(x, y, nKeys);
    m_nDragX = x;
    m_nDragY = y;
    return 1;
}

int CSMeshButton::OnXPadButtonDown(int nCode)
{
    if (nCode == PAD_PRESS) {
        // Pressing at the centre of the button only sets the point a drag starts from, as a mouse
        // press would.
        OnLButtonDown((m_rect.left + m_rect.right) / 2, (m_rect.top + m_rect.bottom) / 2, 0);
        return 1;
    }
    if (nCode != PAD_ZOOM)
        return 0;
    if (m_bInteractive && m_nZoomState == 0) {
        // The exact comparisons hold because UpdateZoom stores precisely 0 or 1 when a zoom ends.
        // The button therefore toggles between the ends and is ignored while a zoom runs.
        if (m_fZoomPosition == 0.0f)
            m_nZoomState = 1;
        else if (m_fZoomPosition == 1.0f)
            m_nZoomState = 2;
        m_nLastInteraction = GetInterfaceTime();
    }
    return 1;
}

void CSMeshButton::UpdateZoom()
{
    if (m_nZoomState == 0)
        return;
    const uint32_t nNow = TickCount();
    // After a finished zoom the tick is 0, so the first step of the next one normally sees a huge
    // gap and advances by nothing; it only starts the timing. Later, 20 ms move the parameter by
    // 1.5 * 0.02 = 0.03.
    uint32_t nElapsed = nNow - s_nLastZoomTick;
    if (nElapsed > MAX_STEP_MS)
        nElapsed = 0;
    s_nLastZoomTick = nNow;
    const float fStep = ZOOM_RATE * float(nElapsed) * 0.001f;
    s_fZoomParameter += m_nZoomState == 1 ? fStep : -fStep;
    const float p = EaseZoom(s_fZoomParameter);
    // The end is tested in the direction of travel, then position and parameter are pinned to it,
    // so that an overshoot does not delay the way back.
    if (m_nZoomState == 1 ? p >= 1.0f : p <= 0.0f) {
        const int nEnd = m_nZoomState == 1 ? 1 : 0;
        m_fZoomPosition = float(nEnd);
        s_fZoomParameter = float(nEnd);
        m_nZoomState = 0;
        s_nLastZoomTick = 0;
        ApplyView(m_arrPresets[nEnd]);
        return;
    }
    m_fZoomPosition = p;
    float arrBlend[MESH_VIEW_VALUES];
    // A linear blend of every view value: at p = 0.25, a yaw of 0 in the full view and 2 in the
    // close one gives 0.5.
    for (int i = 0; i < MESH_VIEW_VALUES; ++i)
        arrBlend[i] = m_arrPresets[0][i] + (m_arrPresets[1][i] - m_arrPresets[0][i]) * p;
    ApplyView(arrBlend);
}
