#pragma once
// The physics characters: what stands for a unit or a bulky object in the hero's physics. Only the
// hero's character (PhysicsCharacterHero.h) owns a controller that moves through the scene; the others
// are circles that push the hero's wished displacement aside before it moves: a non-player unit one
// circle, a horse three along its body, a blocker a row of them along a passive object. Lengths are
// physics units (one is 6.4 world units). The character manager (PhysicsCharacterManager.h) owns them
// all. Main thread only.
#include "enginecore/Misc/Math3D.h"

#include <cstdint>

// What GetKind answers.
enum EPhysicalObjectKind {
    PHYSICAL_KIND_HERO = 101,
    PHYSICAL_KIND_NPC = 102,
    PHYSICAL_KIND_HORSE = 103,
    PHYSICAL_KIND_BLOCKER = 104,
};

class CPhysicalObject {
public:
    CPhysicalObject(int nKind, int nOwnerId) : m_nKind(nKind), m_nOwnerId(nOwnerId) {}
    virtual ~CPhysicalObject() = default;
    CPhysicalObject(const CPhysicalObject&) = delete;
    CPhysicalObject& operator=(const CPhysicalObject&) = delete;

    // The owning game object's id; 0 is the hero.
    int GetOwnerId() const { return m_nOwnerId; }
    int GetKind() const { return m_nKind; }
    // What this object adds to the hero's displacement when the hero's controller stands at the point
    // (z ignored) and wants to move by the displacement; nothing by default.
    virtual c_VECTOR ComputePush(const double adHero[3], const c_VECTOR& displacement) const;

private:
    int m_nKind;
    int m_nOwnerId;
};

class CPhysicsCharacter : public CPhysicalObject {
public:
    using CPhysicalObject::CPhysicalObject;

    // A negative count is ignored; else the landing flag tells whether ticks remain.
    void SetLandingTicks(int nTicks);
    int GetLandingTicks() const { return m_nLandingTicks; }
    // Takes n ticks off (n above 0); at 0 or below the landing ends.
    void CountDownLandingTicks(int n);
    void SetFatalFall(int bFatal) { m_bFatalFall = bFatal; }
    int GetFatalFall() const { return m_bFatalFall; }
    void SetDamage(int nDamage) { m_nDamage = nDamage; }
    int GetDamage() const { return m_nDamage; }

    // The position the game last set, the one after the last tick's move, the one before it and the
    // one drawn between ticks (previous blended toward current).
    c_VECTOR m_requested = {};
    c_VECTOR m_current = {};
    c_VECTOR m_previous = {};
    c_VECTOR m_drawn = {};
    uint8_t m_nHeading = 0;

protected:
    int m_bFatalFall = 0;
    int m_bLanding = 0;
    int m_nLandingTicks = 0;
    int m_nDamage = 0;
};

class CPhysicsCharacterNPC : public CPhysicsCharacter {
public:
    CPhysicsCharacterNPC(int nOwnerId, float fRadius, int nKind = PHYSICAL_KIND_NPC)
        : CPhysicsCharacter(nKind, nOwnerId), m_fRadius(fRadius)
    {
    }
    float GetRadius() const { return m_fRadius; }
    // One circle of the push radius around the character, the hero's own radius taken as 7.
    c_VECTOR ComputePush(const double adHero[3], const c_VECTOR& displacement) const override;

protected:
    // The character's centre relative to the hero, in the plane.
    c_VECTOR RelativeCentre(const double adHero[3]) const;

    float m_fRadius;
};

class CPhysicsCharacterHorse : public CPhysicsCharacterNPC {
public:
    CPhysicsCharacterHorse(int nOwnerId, float fRadius, float fLength, int nKind = PHYSICAL_KIND_HORSE)
        : CPhysicsCharacterNPC(nOwnerId, fRadius, nKind), m_fLength(fLength)
    {
    }
    // The body's axis: the x axis turned by the heading (256 steps to a turn) as the engine's rotation
    // matrices turn it, that is (cos a, -sin a).
    void SetDirection(uint8_t nHeading);
    // Three circles along the body, at its centre and half a length and a length ahead.
    c_VECTOR ComputePush(const double adHero[3], const c_VECTOR& displacement) const override;

protected:
    // The pushes of nCircles circles from the centre along the axis, fStep apart.
    c_VECTOR PushOfRow(const double adHero[3], const c_VECTOR& displacement, int nCircles, float fStep,
                       float fInner) const;

    double m_adDirection[3] = {1, 0, 0};
    float m_fLength;
};

class CPhysicsBlocker : public CPhysicsCharacterHorse {
public:
    CPhysicsBlocker(int nOwnerId, float fRadius, float fLength, int nCircles)
        : CPhysicsCharacterHorse(nOwnerId, fRadius, fLength, PHYSICAL_KIND_BLOCKER), m_nCircles(nCircles)
    {
    }
    // The row of circles spread over the length, the hero's own radius taken as 4.9; none for a count
    // of 0 or less.
    c_VECTOR ComputePush(const double adHero[3], const c_VECTOR& displacement) const override;

private:
    int m_nCircles;
};

// The push that keeps the point a (relative to the hero) out of the circle of radius r2 around b for a
// body of radius r1: zero when |a - b| - r1 > r2, else the horizontal part of a - b stretched so that
// the point ends r1 + r2 from the centre.
c_VECTOR ComputeCirclePush(const c_VECTOR& a, const c_VECTOR& b, float r1, float r2);
