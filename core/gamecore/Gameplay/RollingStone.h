#pragma once
// A boulder that rolls on the terrain under a simple gravity model once a hit or a script pushes it: it
// speeds up downhill, slows uphill and by rolling friction, kills the units it runs into, bounces off
// other stones and stops when it has been slow for more than three turns or comes near the level's
// border. Integer arithmetic only (velocities in 1/100 world units per second, fine positions in 1/100
// world units), so every peer computes the same roll.
#include "gamecore/Gameplay/Passive.h"

constexpr uint32_t STONE_ROLLING = 0x80000;

class CRollingStone : public CPassive {
public:
    // Stored form after CPassive's: velocity, fine position, heading, roll, heading offset, roll sign,
    // slow turns, the occupied squares and the dust effect.
    void Load(CSArchive& archive) override;
    void Store(CSArchive& archive) override;
    unsigned GetClassId() const override;

    int UpdateTurn() override;
    int UpdateVisual() override;
    // The dust effect goes with the stone's entity and with the stone's level.
    void ReleaseEntity(int nMode) override;
    void OnLevelRemoved(CWorld* pLevel) override;
    void RemoveFromLevel(int bFull) override;
    void PlaceInLevel(CWorld* pLevel, const CSPoint3D& position, const uint8_t (&anDir)[3], int a, int b,
                      int nFlag) override;
    // The stone blocks the 32-unit squares whose centres lie under it (within its size less 16), except
    // those another object holds already.
    int WriteFootprint(bool bSet, const CSPoint3D& position, const uint8_t (&anDir)[3]) override;
    // A missile's hit pushes the stone; the stone itself takes no damage.
    int OnHit(CStoreable* pMissile, CStoreable* pAttacker, int nIgnored, int nDamage, int nExtra, int nKind,
              int nFlags) override;

    // The way a missile's hit of the kind pushes the stone: away from the shooter of a strike at once,
    // along a flying shot's heading (hit kind not 0), else away from the missile.
    uint8_t PushDirection(const CStoreable& missile, int nHitKind) const;
    // Without a direction (bFromDirection false) the stone starts down the local slope; with one it gets
    // an impulse that way (added to its velocity when it already rolls).
    void Launch(bool bFromDirection, uint8_t nDirection);
    void StartRolling(int nVelY, int nVelX);
    // Puts the stone at (x, y) on the ground with its heading state cleared.
    void PlaceAt(int y, int x);
    // Another stone ran into this one: the impulse along the line of centres is taken off this stone's
    // velocity, and the other takes this stone's old velocity.
    void Collide(CRollingStone& other);

    bool IsRolling() const { return (m_nFlags & STONE_ROLLING) != 0; }
    CStoreable* GetEffect() const { return m_pEffect.Get(); }
    int32_t GetVelX() const { return m_nVelX; }
    int32_t GetVelY() const { return m_nVelY; }
    int32_t GetFineX() const { return m_nFineX; }
    int32_t GetFineY() const { return m_nFineY; }

protected:
    ~CRollingStone() override = default;

private:
    // The slope bytes at the fine position over a span d: positive where the ground falls toward +x
    // (+y), as signed bytes.
    void GetSlope(int d, int& sx, int& sy) const;
    void Roll();
    void Stop();
    // The dust effect (params word 18) follows the rolling stone; stopping lets it go, ends the rolling
    // sounds and plays slot 0 once.
    void StartEffects();
    void StopEffects();
    // The rolling sound by speed: slots 1 to 4 from 4, 12, 20 and 32 units a turn, looping; slower,
    // the loops stop with slot 0 played once.
    void UpdateRollSound();
    // Moves the dust effect to the stone.
    void MoveEffect();
    void MoveStep(int dx, int dy);
    void SetOnGround(int y, int x);
    // The stone's centre over the ground point: raised by its height less 3 along the slope there (and
    // kept in the level); the slope bytes with a span of 16 go to sx and sy.
    CSPoint3D CentreOnSlope(int x, int y, int& sx, int& sy) const;
    void HitObjects();
    // A unit within its radius x 3 / 4 plus the reach, any other object whose footprint box lies within
    // the stone's size.
    bool IsHitByRoll(const CStoreable& object, int nReach) const;
    // The size of the stone: its mesh's height, at least 16.
    int GetSize() const;

    int32_t m_nVelX = 0;
    int32_t m_nVelY = 0;
    int32_t m_nFineX = 0;
    int32_t m_nFineY = 0;
    uint8_t m_nHeading = 0;
    int32_t m_nRoll = 0;
    uint8_t m_nHeadingOffset = 0;
    int32_t m_nRollSign = 1;
    int32_t m_nSlowTurns = 0;
    // The squares the stone occupies, rows first.
    CFootprintSquares m_arrSquares;
    CRef<CStoreable> m_pEffect;
};
