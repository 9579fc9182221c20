#pragma once
// What the hero camera reads of the game once a frame: why it must let go of the camera, the clock,
// the pointer, the camera keys and the pad, and the local hero's state. The shell fills it from the
// input layer, the interface switches and the local hero (IPresentationWorld::GetHeroCameraInput); a
// test fills it by hand. Positions are world units of the current level's frame.
#include <cstdint>

// Bits of m_nCameraKeys: key commands 191..196 held.
constexpr uint32_t CAMERA_KEY_PITCH_UP = 1u << 0;     // 191
constexpr uint32_t CAMERA_KEY_PITCH_DOWN = 1u << 1;   // 192
constexpr uint32_t CAMERA_KEY_ROTATE_LEFT = 1u << 2;  // 193
constexpr uint32_t CAMERA_KEY_ROTATE_RIGHT = 1u << 3; // 194
constexpr uint32_t CAMERA_KEY_ZOOM_IN = 1u << 4;      // 195
constexpr uint32_t CAMERA_KEY_ZOOM_OUT = 1u << 5;     // 196

struct SHeroCameraInput {
    // Another owner has the camera or the input: an online chat line is open, the interface holds a
    // cut-scene track name, a captured-input replay runs.
    int m_bSuspend = 0;
    // The world takes no input, or the replay holds the hero's view.
    int m_bWorldInputOff = 0;
    int m_bHasWorld = 0;
    int m_bHasLocalHero = 0;
    int m_bPointerOnInterface = 0;
    int m_bModalDialog = 0;
    int m_bForeground = 1;
    int m_bEditorKind = 0;
    int m_bPaused = 0;

    // Processor clock and its rate.
    uint64_t m_nNow = 0;
    uint32_t m_nTicksPerMs = 1;

    // Pointer in eighths of a pixel; screen in pixels.
    int m_nCursorX = 0, m_nCursorY = 0;
    int m_nScreenWidth = 0, m_nScreenHeight = 0;
    int m_bInvertX = 0, m_bInvertY = 0;
    float m_fMouseSensitivity = 1.0f, m_fKeySensitivity = 1.0f;
    uint32_t m_nCameraKeys = 0;

    // Pad: sticks with the dead zone taken off (-1..1), the left stick's raw axes (/ 32767), and the
    // two pad aiming options; whether an interface item or dialog holds the input.
    int m_bPadActive = 0;
    int m_bPadAimOptionA = 0, m_bPadAimOptionB = 0;
    int m_bInterfaceHoldsInput = 0;
    int m_bLeftStick = 0, m_bRightStick = 0;
    float m_fLeftX = 0.0f, m_fLeftY = 0.0f, m_fRightX = 0.0f, m_fRightY = 0.0f;
    float m_fLeftRawX = 0.0f, m_fLeftRawY = 0.0f;

    // The local hero: view position and focus point, its heading and second heading bytes, its
    // state byte, the object it operates (state 30 or 31) with that object's attach point and heading.
    int m_vViewPosition[3] = {};
    int m_vFocusPoint[3] = {};
    uint8_t m_nHeading = 0, m_nSecondHeading = 0;
    int m_nStateByte = 0;
    int m_bOperatesObject = 0;
    int m_vAttachPoint[3] = {};
    uint8_t m_nObjectHeading = 0;
    int m_bOnMount = 0;
    int m_bAiming = 0, m_bAimingAlt = 0;
    int m_bInState19 = 0, m_bInState40 = 0;
    int m_bInActionState12To19 = 0;
    // Percent of the aim drawn (action state 19).
    int m_nAimPercent = 0;
    int m_bLoweredStance = 0;
    int m_bMoving = 0;
    // A hero (alive) without a drawn weapon.
    int m_bMayUseFirstPerson = 0;
    // Horizontal speed of the hero's physics character (camera units a second).
    float m_fSpeed = 0.0f;

    // The current world's size in terrain squares.
    int m_nWorldWidth = 0, m_nWorldHeight = 0;
    // Middle of the world at its ground (world units), for a world without a local hero.
    int m_vWorldCentre[3] = {};
};
