#pragma once
// What a hero can reach from where it stands: storages it may open (shops, containers, the loot of dead
// units) and the reach each allows, objects it may pick up or use. Reaches come
// from the game rules' parameters; distances are measured from the hero to the object's centre. The
// hero's natives and its order choice ask these; they change nothing. Main thread only.
#include <cstdint>

#include "enginecore/Misc/Math3D.h"

class CHero;
class CStoreable;

// Game rules words: the reaches for trading, looting, containers, picking up and using.
constexpr int GAME_RULES_WORD_TRADING_REACH = 26;
constexpr int GAME_RULES_WORD_LOOT_REACH = 27;
constexpr int GAME_RULES_WORD_CONTAINER_REACH = 28;
constexpr int GAME_RULES_WORD_PICK_UP_REACH = 29;
constexpr int GAME_RULES_WORD_USE_REACH = 30;

// Whether the hero can open or trade with the object from some distance, the reach written out: a live
// shop unit (trading reach), a live container (container reach; with bRulesCheck the rules must allow
// it, and a locked one is refused to a riding hero), or the dead body of a unit that still has loot (loot
// reach; refused to a riding hero). Reach 0 and false for anything else.
bool GetStorageReach(const CHero& hero, const CStoreable* pObject, bool bRulesCheck, int32_t& nReach);
// Whether the hero reaches the storage: a container's footprint lies within the reach (or 1.5 hero radii)
// but no closer than the hero's radius; a dead body always; anything else by its centre's distance.
bool CanReachStorage(const CHero& hero, const CStoreable* pObject);
// The same test for choosing an order: a container as above but no closer than half the hero's radius;
// anything else by the distance from the hero to the object as if the object stood at the position.
bool CanReachStorageAt(const CHero& hero, const CStoreable* pObject, const CSPoint3D& position);

// Each requires a live object in the hero's level.
// An artefact, a trap or a carried teleport within the pick-up reach.
bool IsInPickUpReach(const CHero& hero, const CStoreable* pObject);
// Any object within the use reach.
bool IsInUseReach(const CHero& hero, const CStoreable* pObject);
// A passive object whose parameters mark it usable.
bool IsUsablePassive(const CHero& hero, const CStoreable* pObject);
// A unit with a talk script within its own talk distance.
bool IsInTalkReach(const CHero& hero, const CStoreable* pObject);
// A live teleport in the hero's level that is ready for the hero, who does not ride.
bool CanUseTeleport(const CHero& hero, const CStoreable* pObject);
// A live teleport in the unit's level within the game rules' reach for its teleport kind.
bool IsTeleportInReach(const CStoreable* pObject, const CStoreable& unit);
// The longest shot of the hero's hand weapon when it fires a missile (world units); 0 for a melee weapon
// or none.
int32_t GetShotReach(const CHero& hero);
// A live unit in the hero's level no farther than the hero's shot reach.
bool IsInShotReach(const CHero& hero, const CStoreable* pObject);
