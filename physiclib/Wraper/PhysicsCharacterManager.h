#pragma once
// CPhysicsCharacterManager: every physics character of the game in one list, in creation order: the
// hero (owner id 0, the only one with a controller, a capsule in the main world's scene), the units and
// horses near the hero and the blockers of bulky passive objects, keyed by their objects' ids. It carries
// the hero's per-tick moves, the blend of the hero's position between ticks for drawing and its
// conversion back to world units, and the jump request. Positions are physics units (world units x
// 0.15625; z from 4096 up). One instance, made on first use; the physics library makes the hero at
// start-up and deletes the instance at shutdown. Main thread only; SDK work under the physics lock.
#include "enginecore/Misc/Math3D.h"
#include "enginecore/StdLib/Array.h"

class CPhysicsCharacter;
class CPhysicsCharacterHero;

// The current level's side in world units (32768 until the game sets it).
int GetPhysicsLevelSize();
void SetPhysicsLevelSize(int nSize);

class CPhysicsCharacterManager {
public:
    // The most controllers the manager holds.
    static constexpr int MAX_CONTROLLERS = 512;
    // Characters farther from the hero than this along x or y are dropped (1440 world units).
    static constexpr float REACH = 225.0f;
    // A game tick's length for the drawing blend: this much time after the tick's start the drawn
    // position is the tick's end.
    static constexpr float TICK_MILLISECONDS = 30.0f;

    static CPhysicsCharacterManager& GetInstance();
    // Deletes the instance and every character (physics shutdown).
    static void DeleteInstance();

    // Makes a character of the kind (PhysicsCharacter.h) for the owner and places it: the hero gets a
    // capsule of the radius (3.5 for 0 or less) and 8.5 times its height; a unit its push radius; a horse
    // also its body length and heading; a blocker also its number of circles. A negative owner id, or one
    // that has a character, changes nothing; failures are reported.
    void CreateCharacter(int nOwnerId, int nKind, const c_VECTOR& position, float fRadius, float fLength,
                         int nHeading, int nCount);
    // Deletes the owner's character (callers hold the physics lock).
    void RemoveCharacter(int nOwnerId);
    // Owner 0 is the hero.
    CPhysicsCharacter* FindCharacter(int nOwnerId) const;
    int HasCharacter(int nOwnerId) const;
    int IndexOfCharacter(int nOwnerId) const;
    // Places a character without moving it through the scene: all four of its positions become the
    // position raised by the hero's raise; the hero's controller goes there too.
    void SetCharacterPosition(const c_VECTOR& position, int nOwnerId, int nHeading);
    // Keeps only the hero.
    void ResetCharacters();
    // Deletes at most two characters beyond the reach of the hero.
    void RemoveFarCharacters();
    void DeleteAllCharacters();

    // The hero's move of this tick, swimming or walking; and the move with an analogue deflection (x, y;
    // -100 for none).
    void MoveHero(const c_VECTOR& displacement);
    void MoveHeroSteered(const c_VECTOR& displacement, int bSlow, int bIgnored, float x, float y);
    // A new game tick: the drawing blend starts again at the previous position.
    void StartTick();
    // After the tick's move: the hero's previous and drawn positions become its current one, and the
    // current one the controller's.
    void FinishHeroMove();
    // Adds the milliseconds to the time since the tick and answers the hero's drawn position in world
    // units, and the same clamped into the level; a hero sunk more than 35 under its ground is put back
    // on it. 0 without a hero.
    int GetHeroWorldPosition(float fMilliseconds, c_VECTOR& out, c_VECTOR& outClamped);
    // The same point for drawing a frame nMilliseconds after the tick began, changing nothing: the time
    // since the tick is not counted and a sunk hero is only drawn on its ground. False without a hero.
    bool GetHeroDrawPosition(float fMilliseconds, c_VECTOR& out) const;
    // Asks the hero to jump (reported without a hero).
    void Jump_();

    CPhysicsCharacterHero* GetHero() const { return m_pHero; }
    int GetCharacterCount() const { return m_arrCharacters.GetSize(); }
    CPhysicsCharacter* GetCharacter(int nIndex) const { return m_arrCharacters[nIndex]; }
    int GetControllerCount() const { return m_nControllers; }

private:
    CPhysicsCharacterManager() = default;
    ~CPhysicsCharacterManager();
    CPhysicsCharacter* MakeCharacter(int nOwnerId, int nKind, const c_VECTOR& position, float fRadius,
                                     float fLength, int nHeading, int nCount);
    void DeleteCharacterAt(int nIndex);
    // Every position record of the character becomes the position; the hero probes the ground there and
    // its controller is moved there.
    void PlaceCharacter(CPhysicsCharacter& character, const c_VECTOR& position);
    // The hero's physics point that far (0..1) from its previous place to its current one.
    c_VECTOR BlendedHeroPoint(float fBlend) const;
    // A physics point of the hero in world units as it is drawn; bSunk when it lay more than the sink
    // limit under the hero's ground (it is then put on the ground).
    c_VECTOR HeroWorldPoint(const c_VECTOR& physics, bool& bSunk) const;

    CSArray<CPhysicsCharacter*> m_arrCharacters;
    CPhysicsCharacterHero* m_pHero = nullptr;
    int m_nControllers = 0;
    float m_fTickTime = 0;
    float m_fBlend = 0;
};

// The end of a game: only the hero's character stays, reset, its statistics cleared; the doors and
// ceiling planes go.
void ResetLevelPhysics();
