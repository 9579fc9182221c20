#pragma once
// What the shell reads of the local hero and the input devices for one game tick: the interface's input
// steps (Interface/Game/CommandInput.h) turn it into the hero's orders, and the HUD shows the hero's
// hit points and magic points from it.
#include <cstdint>

// Aim modes of a sample: what the hero's weapon and action ask of the aim step.
enum EAimMode : int32_t {
    AIM_NONE = 0,
    // The hero aims a ranged weapon or casts: facing and the camera's second angle.
    AIM_CAMERA = 1,
    // The camera-follow setting with the hero moving or fighting on foot: facing only.
    AIM_FOLLOW = 2,
};

struct SInputSample {
    int32_t m_nTick = 0;
    // Player control, no game-blocking dialog and no focused window: input may steer the hero.
    int32_t m_bInputAllowed = 1;
    int32_t m_bPaused = 0;
    int32_t m_bHero = 0;
    int32_t m_bHeroAlive = 0;
    int32_t m_bMounted = 0;
    // The hero stands in a melee stance (action 12..19 without a ranged weapon's ammunition).
    int32_t m_bMeleeStance = 0;
    // The hero casts, or its last order still waits to act.
    int32_t m_bCasting = 0;
    // The mount's gait: below 1 standing or backing.
    int32_t m_nMountGait = 0;
    int32_t m_nAimMode = AIM_NONE;
    // Camera heading byte and second angle byte.
    uint8_t m_nCameraHeading = 0;
    uint8_t m_nCameraAngle = 0;
    // The movement keys held (either binding table).
    int32_t m_bForward = 0;
    int32_t m_bBack = 0;
    int32_t m_bLeft = 0;
    int32_t m_bRight = 0;
    // The pad's left stick, when a pad is in use and not aiming: x right, y forward, each -1..1.
    int32_t m_bStick = 0;
    float m_fStickX = 0.0f;
    float m_fStickY = 0.0f;
    // The automatic test walker is on (a console setting for unattended runs), with what it reads: the
    // hero's place and drawn weapon, whether the aim target is one the hero would fight and whether the
    // pointer target is one it would use (something to pick up, use, loot or talk to that is not alive).
    int32_t m_bTestWalker = 0;
    int32_t m_anHeroPosition[3] = {};
    int32_t m_bWeaponDrawn = 0;
    int32_t m_bInGameChannel = 0;
    int32_t m_bWalkerFoe = 0;
    int32_t m_bWalkerUse = 0;
    // The hero's points for the HUD.
    int32_t m_nHitPoints = 0;
    int32_t m_nMaxHitPoints = 0;
    int32_t m_nMagicPoints = 0;
    int32_t m_nMaxMagicPoints = 0;
};

