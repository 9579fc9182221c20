#pragma once
// A kinematic capsule that walks through a scene's static bodies: the one character controller the game
// needs (the hero's). It is not simulated; each Move sweeps the capsule against static geometry in three
// passes, as character controllers of the SDK the game was written for do:
// - up by the step offset (only while moving sideways) and by any upward part of the move, so that
//   kerbs and stairs lower than the step offset are climbed;
// - across, sliding along what it meets in the plane (at most four bends): slopes are climbed by the
//   step, never by riding up the capsule's round foot;
// - down by the step taken and by any downward part of the move; landing after a step on a surface
//   steeper than the slope limit, or with the foot higher than the step offset, undoes the step, so
//   neither steep slopes nor high kerbs are climbed.
// The capsule keeps the skin width between itself and what it touches. Unlike the SDK's controller it
// neither pushes dynamic bodies nor reports hits to a callback; nothing in the game relied on either.
// Position is the capsule's centre, in doubles as the SDK kept it. Used under the physics lock.
#include <cstdint>

class CPhysicsScene;

// Bits of a move's collision flags.
constexpr uint32_t CHARACTER_COLLIDED_SIDES = 1;
constexpr uint32_t CHARACTER_COLLIDED_UP = 2;
constexpr uint32_t CHARACTER_COLLIDED_DOWN = 4;

struct SCharacterControllerDesc {
    double adPosition[3] = {0, 0, 0};
    float fRadius = 0.5f;
    // The straight part between the two caps.
    float fHeight = 1.0f;
    // Cosine of the steepest walkable slope.
    float fSlopeLimit = 0.707f;
    float fSkinWidth = 0.1f;
    float fStepOffset = 0.5f;
};

class CPhysicsCharacterController {
public:
    CPhysicsCharacterController(const CPhysicsScene* pScene, const SCharacterControllerDesc& desc);

    // Moves by the displacement; moves shorter than fMinDistance do nothing. Answers the collision flags.
    uint32_t Move(const float afDisplacement[3], float fMinDistance);
    // The scene whose static bodies the capsule meets (null: none).
    void SetScene(const CPhysicsScene* pScene) { m_pScene = pScene; }
    // Places the capsule without sweeping.
    void SetPosition(const double adPosition[3]);
    const double* GetPosition() const { return m_adPosition; }
    // The position filtered the way the SDK's filtered position was: here simply the position.
    const double* GetFilteredPosition() const { return m_adPosition; }
    float GetRadius() const { return m_desc.fRadius; }
    float GetHeight() const { return m_desc.fHeight; }

private:
    uint32_t MoveOnce(const float afDisplacement[3], bool bAllowStep);
    // Sweeps from the point along the move and advances the point to the skin width before what it
    // meets; the fraction moved (1 when nothing was met), the normal met and the centre's height at the
    // touch.
    float SweepAdvance(float afPoint[3], const float afMove[3], float afNormal[3], float* pfContactZ = nullptr) const;
    uint32_t SlideAcross(float afPoint[3], const float afMove[3]) const;

    const CPhysicsScene* m_pScene;
    SCharacterControllerDesc m_desc;
    double m_adPosition[3];
};
