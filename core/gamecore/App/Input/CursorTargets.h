#pragma once
// What the local hero aims and points at, chosen once per drawn frame of a running game and handed to the
// interface, which keeps them (in the state a save carries) and shows a marker over each. The picking
// walks the active objects of the hero's level: each one the hero would act on competes for the pointer
// target with that order, each unit for the aim target with the kind of blow, shot or spell it would take;
// the cheap tests (level, links, kind, angle) run before the screen, ray and line-of-sight tests, and the
// choice weighs priority, distance and hostility. A hovered object the hero has an order for is the
// pointer target before any other: the mouse points at it. Cursor numbers double as marker numbers.
// Main thread only.
#include <functional>

#include "enginecore/Misc/Math3D.h"
#include "gamecore/Session/UserInterface.h"

class CHero;

// Cursors of the pointer target by the hero's order on it, and of an aimed shot.
constexpr int CURSOR_MOUNT = 12;
constexpr int CURSOR_SHOP = 11;
constexpr int CURSOR_GATE = 13;
constexpr int CURSOR_USE = 18;
constexpr int CURSOR_LOOT_DENIED = 19;
constexpr int CURSOR_LOOT = 20;
constexpr int CURSOR_LOOT_EMPTY = 21;
constexpr int CURSOR_PICK_UP = 22;
constexpr int CURSOR_PICK_UP_FORCED = 23;
constexpr int CURSOR_TALK = 3;
constexpr int CURSOR_TELEPORT_FIRST = 24;
constexpr int CURSOR_SHOT = 37;
constexpr int CURSOR_PLAYER = 45;
// The orders on another player's hero that show CURSOR_PLAYER: an invitation to trade (a network game)
// and the user menu (a town of the online service).
constexpr int ORDER_TRADE_INVITATION = 249;
constexpr int ORDER_PLAYER_MENU = 252;
// The aim target's kinds: a melee blow, a ranged shot, a spell.
constexpr int AIM_KIND_MELEE = 5;
constexpr int AIM_KIND_SHOT = 30;
constexpr int AIM_KIND_SPELL = 47;
// Cursors of the aim target: a blow, a spell on a friend or on a foe, a spell being cast.
constexpr int CURSOR_MELEE = 0;
constexpr int CURSOR_SPELL_FRIEND = 1;
constexpr int CURSOR_SPELL_FOE = 2;
constexpr int CURSOR_SPELL_CASTING = 39;
// Game rules word: the distance within which a living creature takes a blow.
constexpr int GAME_RULES_WORD_MELEE_DISTANCE = 24;

// One object the picking weighs, with what the cheap tests found. A candidate the hero has an order for
// competes for the pointer target (nKind is then that order); any other for the aim target (nKind its aim
// kind). A shot through the crosshair and a spell being cast count only within the angle.
struct SPickCandidate {
    CStoreable* pObject = nullptr;
    bool bPointer = false;
    int nKind = -1;
    // Steps between the view direction and the direction to the candidate (0..128), and how many its
    // kind allows.
    int nAngleOff = 0;
    int nAngleTolerance = 16;
    int nDistance = 0;
    bool bHostile = false;
    bool bLivingCreature = false;
    bool bAngleRequired = false;
};
// 17, plus 1 within the angle of its kind, plus 16 unless the kind is a melee blow.
int PickPriority(const SPickCandidate& candidate);
// Indices of the chosen aim and pointer targets (-1: none). A higher priority wins, an equal one when
// nearer; a hostile unit takes the aim slot from one that is not, and while a hostile one holds it the
// others are passed over. A blow at a friendly creature gives way to a living creature to use.
struct SPickChoice {
    int nAim = -1;
    int nPointer = -1;
};
SPickChoice ChoosePickedTargets(const SPickCandidate* pCandidates, int nCount);
// The aim target's cursor by its kind (-1: none).
int AimTargetCursor(int nKind, bool bCasting, bool bHostile);

// The cursor of an order the hero would give on the target (-1: none), and the value kept with it (0
// unless the rules script gives the target of a gate or storage order a lock level: then the cursor
// tells the level and the value is the rules').
int PointerTargetCursor(const CHero& hero, const CStoreable& target, int nOrder, int32_t& nValue);

// The hero's relation test: a unit that the hero may attack or that may attack the hero.
bool IsHostileToHero(const CHero& hero, const CStoreable& object);

// What the picking knows of the hero's aim and of the screen in one frame. The screen tests are given
// as functions so that small scenes can be picked without a camera.
struct SPickView {
    // The view point (world units) and the view direction (256 steps to a turn).
    CSPoint3D ptView;
    uint8_t nDirection = 0;
    // The hero aims a ranged weapon; through the crosshair when "AutoAimShoot" is off.
    bool bRanged = false;
    bool bCrosshair = false;
    bool bCasting = false;
    // In a town of the online service units are never aimed at.
    bool bGameChannel = false;
    // The target a shot is locked on: the only aim candidate while set.
    CStoreable* pLocked = nullptr;
    // The magic slot whose spell decides which units a spell would go to (-1: none): the slot being cast,
    // else, when "AutoAimMagic" is on, the spell in the command bar's selected slot.
    int nSpellSlot = -1;
    bool bAutoAimMagic = false;
    // Steps the direction to a candidate may be off the view direction, by the kind it competes with.
    int nSpellAngle = 16, nShotAngle = 16, nMeleeAngle = 16, nOtherAngle = 16;
    // A living creature nearer than this (world units) takes a blow.
    int32_t nMeleeDistance = 0;
    // Distance (world units) along the crosshair ray to where it enters the object; negative: a miss.
    std::function<float(CStoreable&)> rayDistance;
    // The point (world units) projects in front of the camera into the screen widened by its margin.
    std::function<bool(const CSPoint3D&)> isOnScreen;
};
// The kind a spell of the hero's magic slot gives a unit: a spell kind when the spell can be cast at it,
// else -1 (also for an empty slot or a spell that takes no target).
int SpellTargetKind(CHero& hero, int nSlot, CStoreable& object);
// The order of talking shows the talk cursor, and for another player's hero the cursor of its team.
int TalkCursor(const CStoreable& target);
// Where the picking weighs an object from: a fallen body's hips while it lies as a rag doll, else its
// position.
CSPoint3D PickReferencePoint(CStoreable& object);
// Where the picking looks at an object: the centre of the boxes its mesh parameters give (those of
// kinds below 22), turned by its direction, else half way up its mesh.
CSPoint3D AimPointOf(const CStoreable& object);
// The target a shot is locked on: that of the hero's pursuit while its order is still on the way, else,
// while it aims with the bow held and the aim following, its shot target; null for none.
CStoreable* LockedShotTarget(const CHero& hero);
// The pixel the pick ray goes through on a screen of that size: the crosshair of spells or of shots;
// the middle of the screen's height while the camera sees from the hero's eyes without a zoom.
struct SCrosshairPoint {
    int x = 0, y = 0;
};
SCrosshairPoint CrosshairPoint(bool bSpell, int nWidth, int nHeight);
// The parts of the view the hero gives without the camera: view point and direction, aim mode, the
// locked shot, the spell, the melee distance and the angle tolerances.
void FillHeroAim(CHero& hero, SPickView& view);
// The view of the local hero's frame: its aim, the camera's crosshair ray and screen; false without a
// camera.
bool MakeHeroPickView(CHero& hero, SPickView& view);
// The candidate of one object with what the cheap tests found; false when the object takes no part (the
// hero or its mount, another level, a linked unit, no order and no aim kind).
bool MakePickCandidate(CHero& hero, const SPickView& view, CStoreable& object, SPickCandidate& candidate);
// The candidate passes the screen or ray test and the line of sight from the view point; a ray hit sets
// its distance to the distance along the ray.
bool IsPickCandidateInSight(const SPickView& view, CStoreable& object, SPickCandidate& candidate);
// The targets the candidates of the hero's level give, with the hovered object (may be null) first for
// the pointer target; empty without a hero or a level. The alternate-aim flag stays clear.
SCursorTargets PickCursorTargets(CHero* pHero, const SPickView& view, CStoreable* pHovered);
// The pointer pass of a running game: picks the hovered object and hands the interface the targets.
void UpdatePointerTarget();
// The aim target the interface holds, else its pointer target; null for none.
CStoreable* GetActiveUnit();
