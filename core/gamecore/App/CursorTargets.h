#pragma once
// What the local hero aims and points at, chosen once per drawn frame of a running game and handed to the
// interface, which keeps them (in the state a save carries) and shows a marker over each. The choice among
// weighed candidates (priority, distance, hostility) and the cursors of each kind and order are here; the
// candidates are still gathered simply: the aim target is the one the hero's aimed shot is locked on, the
// pointer target the hovered object when the hero has an order for it. Cursor numbers double as marker
// numbers. Main thread only.
#include "gamecore/Interface/UserInterface.h"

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
// The aim target's kinds: a melee blow, a ranged shot, a spell.
constexpr int AIM_KIND_MELEE = 5;
constexpr int AIM_KIND_SHOT = 30;
constexpr int AIM_KIND_SPELL = 47;
// Cursors of the aim target: a blow, a spell on a friend or on a foe, a spell being cast.
constexpr int CURSOR_MELEE = 0;
constexpr int CURSOR_SPELL_FRIEND = 1;
constexpr int CURSOR_SPELL_FOE = 2;
constexpr int CURSOR_SPELL_CASTING = 39;
// How far, in steps of 256 to a turn, the direction to a candidate may be off the view direction.
constexpr int PICK_ANGLE_TOLERANCE = 16;

// One object the picking weighs, with what the cheap tests found. A candidate the hero has an order for
// competes for the pointer target (nKind is then that order); any other for the aim target (nKind its aim
// kind). A shot through the crosshair and a spell being cast count only within the angle.
struct SPickCandidate {
    CStoreable* pObject = nullptr;
    bool bPointer = false;
    int nKind = -1;
    // Steps between the view direction and the direction to the candidate (0..128).
    int nAngleOff = 0;
    int nDistance = 0;
    bool bHostile = false;
    bool bLivingCreature = false;
    bool bAngleRequired = false;
};
// 17, plus 1 within the angle, plus 16 unless the kind is a melee blow.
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
// The targets for the hero and the hovered object (either may be null); the alternate-aim flag stays clear.
SCursorTargets ChooseCursorTargets(CHero* pHero, CStoreable* pHovered);
// The pointer pass of a running game: picks the hovered object and hands the interface the targets.
void UpdatePointerTarget();
