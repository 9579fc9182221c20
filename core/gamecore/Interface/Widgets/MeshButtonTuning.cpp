/*
 * Turns held developer keys into changes of nine floats that are reached through an array of
 * pointers, so the same stepping code serves the settings record and a single button's own values.
 * Once per frame UpdateMeshButtonTuning chooses the target set and StepTunedView applies the keys
 * to it. The drawing side picks the result up through GetDrawnMeshView and
 * ApplyMeshLightingOverride, which only read the settings. Targets are always in view order;
 * OVERRIDE_OF_VIEW converts to the console order.
 */
#include "gamecore/Interface/Widgets/MeshButtonTuning.h"

#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Widgets/MeshButtonSettings.h"
#include "gamecore/Interface/Widgets/MeshButton.h"
#include "gamecore/Interface/Widgets/MeshButtonView.h"
#include "gamecore/Session/InterfaceHost.h"
#include "platform/window/InputKeyCodes.h"

namespace {

// Scan codes of the tuning keys.
constexpr int KEY_X = 0x2D, KEY_Y = 0x15, KEY_Z = 0x2C, KEY_Q = 0x10, KEY_W = 0x11, KEY_E = 0x12, KEY_C = 0x2E,
              KEY_A = 0x1E, KEY_B = 0x30, KEY_V = 0x2F;
// The divide key shares base code 0x35 with the main slash key; the extended-key bit 0x80 tells
// them apart and gives 0xB5.
constexpr int KEY_NUMPAD_MULTIPLY = 0x37, KEY_NUMPAD_DIVIDE = 0xB5;

// A view record's order of the override values.
constexpr int OVERRIDE_OF_VIEW[MESH_VIEW_VALUES] = {OVERRIDE_OFFSET_X, OVERRIDE_OFFSET_Y, OVERRIDE_HEIGHT,
                                                    OVERRIDE_ANGLE_D,  OVERRIDE_ANGLE_E,  OVERRIDE_ANGLE_F,
                                                    OVERRIDE_DISTANCE, OVERRIDE_YAW,      OVERRIDE_PITCH};
// A button's lighting slot of each override lighting value.
constexpr int LIGHT_OF_OVERRIDE[OVERRIDE_LIGHT_VALUES] = {0, 1, 5, 6, 2, 3, 4};

bool IsHeld(int nScanCode)
{
    return !IsInterfacePadInUse() && IsInterfaceKeyHeld(nScanCode);
}

bool IsCtrlHeld()
{
    return IsHeld(KEY_SCAN_LCONTROL) || IsHeld(KEY_SCAN_RCONTROL);
}

// The step is held as a pointer to member, so the table can be constant while the step itself is
// read from the settings at each use.
struct STuningKey {
    int nScanCode;
    int nView;
    float SMeshButtonSettings::*pStep;
};

constexpr STuningKey TUNING_KEYS[] = {
    {KEY_X, VIEW_OFFSET_X, &SMeshButtonSettings::TuneStepX},
    {KEY_Y, VIEW_OFFSET_Y, &SMeshButtonSettings::TuneStepY},
    {KEY_Z, VIEW_HEIGHT, &SMeshButtonSettings::TuneStepZ},
    {KEY_Q, VIEW_ANGLE_D, &SMeshButtonSettings::TuneStepRotation},
    {KEY_W, VIEW_ANGLE_E, &SMeshButtonSettings::TuneStepRotation},
    {KEY_E, VIEW_ANGLE_F, &SMeshButtonSettings::TuneStepRotation},
    {KEY_C, VIEW_DISTANCE, &SMeshButtonSettings::TuneStepDistance},
    {KEY_A, VIEW_YAW, &SMeshButtonSettings::TuneStepAzimuth},
    {KEY_B, VIEW_PITCH, &SMeshButtonSettings::TuneStepPolar},
};

// The cast relies on IsMeshButton having answered true; an empty spot or another kind of item
// gives null.
CSMeshButton* MeshButtonUnderCursor()
{
    int x = 0, y = 0;
    GetInterfaceCursor(x, y);
    CInterfaceItem* pItem = FindInterfaceItemAtPoint(x, y, 0);
    return pItem && pItem->IsMeshButton() ? static_cast<CSMeshButton*>(pItem) : nullptr;
}

} // namespace

bool IsMeshButtonTuningOn()
{
    const SMeshButtonSettings& settings = MeshButtonSettings();
    return settings.TuneOverrideView || settings.TuneButtonView;
}

// For example, with the override on, view value 6 (distance) comes from console slot 3 and value 3
// (angle d) from slot 6. pOwnView is read only while the override is off and must then hold nine
// values.
void GetDrawnMeshView(const float* pOwnView, float (&arrView)[MESH_VIEW_VALUES])
{
    const SMeshButtonSettings& settings = MeshButtonSettings();
    for (int i = 0; i < MESH_VIEW_VALUES; ++i)
        arrView[i] = settings.TuneOverrideView ? settings.OverrideView[OVERRIDE_OF_VIEW[i]] : pOwnView[i];
}

void ApplyMeshLightingOverride(int32_t (&arrLight)[MESH_LIGHT_VALUES])
{
    const SMeshButtonSettings& settings = MeshButtonSettings();
    if (!settings.OverrideLighting)
        return;
    // The map is a permutation, so all seven slots are replaced: override value 2 (sun yaw) lands
    // in slot 5 and value 4 in slot 2.
    for (int i = 0; i < OVERRIDE_LIGHT_VALUES; ++i)
        arrLight[LIGHT_OF_OVERRIDE[i]] = settings.OverrideLight[i];
}

void StepTunedView(float* const (&arrTargets)[MESH_VIEW_VALUES])
{
    const SMeshButtonSettings& settings = MeshButtonSettings();
    const bool bGrow = IsHeld(KEY_NUMPAD_MULTIPLY), bShrink = IsHeld(KEY_NUMPAD_DIVIDE);
    for (const STuningKey& key : TUNING_KEYS) {
        // A value key alone does nothing, which lets C serve both distance and copying. With both
        // numeric-pad keys held, growing wins.
        if (!IsHeld(key.nScanCode) || (!bGrow && !bShrink))
            continue;
        float& fValue = *arrTargets[key.nView];
        // Rounding after each step keeps float error from piling up over many frames. It also
        // means that a step below 0.0005 leaves a value already on a thousandth where it is: 1.0 +
        // 0.0004 goes back to 1.0.
        fValue = RoundToThousandth(bGrow ? fValue + settings.*key.pStep : fValue - settings.*key.pStep);
    }
    // Copying comes after the steps, so the text holds this frame's values. They are gathered
    // first because the targets need not lie side by side in view order.
    if (IsHeld(KEY_C) && IsCtrlHeld()) {
        float arrView[MESH_VIEW_VALUES];
        for (int i = 0; i < MESH_VIEW_VALUES; ++i)
            arrView[i] = *arrTargets[i];
        CopyViewToClipboard(arrView);
    }
    if (IsHeld(KEY_V) && IsCtrlHeld())
        PasteViewFromClipboard(arrTargets);
}

void UpdateMeshButtonTuning()
{
    SMeshButtonSettings& settings = MeshButtonSettings();
    if (settings.TuneOverrideView) {
        // Puts the console-ordered values into view order: target 6 points at OverrideView[3], the
        // distance.
        float* const arrTargets[MESH_VIEW_VALUES] = {
            &settings.OverrideView[OVERRIDE_OF_VIEW[0]], &settings.OverrideView[OVERRIDE_OF_VIEW[1]],
            &settings.OverrideView[OVERRIDE_OF_VIEW[2]], &settings.OverrideView[OVERRIDE_OF_VIEW[3]],
            &settings.OverrideView[OVERRIDE_OF_VIEW[4]], &settings.OverrideView[OVERRIDE_OF_VIEW[5]],
            &settings.OverrideView[OVERRIDE_OF_VIEW[6]], &settings.OverrideView[OVERRIDE_OF_VIEW[7]],
            &settings.OverrideView[OVERRIDE_OF_VIEW[8]]};
        StepTunedView(arrTargets);
        // The global override has priority: with both switches on, the button under the cursor
        // keeps its own values.
        return;
    }
    if (!settings.TuneButtonView)
        return;
    // The button is looked up afresh each frame, so moving the cursor changes which one the keys
    // act on.
    if (CSMeshButton* pButton = MeshButtonUnderCursor()) {
        float* pView = pButton->TunedView();
        float* const arrTargets[MESH_VIEW_VALUES] = {&pView[0], &pView[1], &pView[2], &pView[3], &pView[4],
                                                     &pView[5], &pView[6], &pView[7], &pView[8]};
        StepTunedView(arrTargets);
    }
}
