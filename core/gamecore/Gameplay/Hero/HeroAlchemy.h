#pragma once
// The hero's alchemy pot: five ingredient slots filled from the inventory, cooking by the rules script
// (which reads the pot, consumes ingredients and writes the result into the sixth slot through the pot
// natives), the working formula that records a mixture, and the learnt formulas that refill the pot in
// one step. Potions brewed from a known formula carry its id as their stack key. Main thread only.
#include <cstdint>

struct CAlchemyFormula;
class CHero;
class CInventoryItem;
class CSStringW;

constexpr int POT_INGREDIENT_SLOTS = 5;
constexpr int POT_RESULT_SLOT = 5;
// Unit flags: the pot was cooked; the last cooking matched no known formula.
constexpr uint32_t UNIT_POT_COOKED = 0x100000;
constexpr uint32_t UNIT_POT_UNKNOWN_MIX = 0x200000;

// The next formula id of the running game: every new formula takes it and counts it up, so ids are
// unique in the game. The game start sets it to 1; saves keep it.
int32_t& AlchemyFormulaIdCounter();

// Pieces in the ingredient slots.
int CountAlchemyPotItems(const CHero& hero);
// The result slot is empty and at least two ingredients lie in the pot.
bool CanCook(const CHero& hero);
// As CanCook; bSingleIngredient tells the screens that exactly one piece lies in the pot.
bool CanCookWithReason(const CHero& hero, bool& bSingleIngredient);
// The main inventory and the pot together hold the ingredient's count of pieces that stack with it.
bool IsIngredientAvailable(const CHero& hero, const CInventoryItem& ingredient);
// Bit i set for each ingredient i of the formula that is not available; only the first with bStopAtFirst.
uint32_t GetMissingIngredients(const CAlchemyFormula& formula, const CHero& hero, bool bStopAtFirst);
// Clears both cooking flags, the per-slot values and the working formula.
void ResetWorkingFormula(CHero& hero);
// The rules script lets the item go into the pot (the pot limits' answer).
bool CanPutIntoPot(CHero& hero, const CInventoryItem& item);
// One or all pieces of a main entry into an ingredient slot (a slot already holding the ingredient takes
// them), within the rules' limits (ten in all without the script's answer).
void PutIntoPot(CHero& hero, int32_t nEntryId, int nSlot, bool bAll);
// One or all pieces of a slot back into the inventory, as far as they fit.
void ReturnPotItem(CHero& hero, int nSlot, bool bAll);
// One or all pieces of a slot lie down beside the hero; stops at the first that finds no place.
void DropPotItem(CHero& hero, int nSlot, bool bAll);
// Everything back; true when the pot ended empty.
bool EmptyPot(CHero& hero);
// The rules script cooks what lies in the pot; a known mixture marks its result with the formula's id.
void CookPotion(CHero& hero);
// Index of the formula with the id, or -1.
int FindAlchemyFormula(const CHero& hero, int32_t nId);
// The index of the hero's formula of the same ingredients as a formula item's template teaches, -1 for
// none (or for a template that is no formula item).
int FindFormulaForItem(const CHero& hero, uint32_t nTemplate);
// A formula item of the main inventory teaches its mixture when a trial cook gives a result; the pot is
// left as it was. True when a formula was learnt.
bool LearnAlchemyFormula(CHero& hero, int nIndex);
// Empties the pot and refills it with the formula's ingredients from the inventory, when all are there.
void FillPotFromFormula(CHero& hero, int32_t nId);

// Moves what lies in a slot (0..5) into an empty ingredient slot; the working formula starts anew.
void MovePotItem(CHero& hero, int nFrom, int nTo);
// The working formula, when it has a result, becomes a learnt formula under a new id (and the name, when
// one is given); a brewed result without a formula mark takes the id.
void SaveWorkingFormula(CHero& hero, const char16_t* szName);
// A non-empty name replaces the formula's.
void RenameAlchemyFormula(CHero& hero, int32_t nId, const char16_t* szName);
// The formula goes; items that carry its id keep its name as their own.
void DeleteAlchemyFormula(CHero& hero, int32_t nId);
// A hero brought in from a character record gets formula ids of the running game: each positive id met
// (formulas first, then the stack keys of every item the hero holds, in the pot and in the working
// formula) takes the next id of the counter once, and every place that named it follows.
void RenumberFormulaIds(CHero& hero);
// Swaps the formula with the one before (after) it in the list.
void MoveFormulaUp(CHero& hero, int32_t nId);
void MoveFormulaDown(CHero& hero, int32_t nId);

// ---- what the rules script calls while it cooks ----
// The item in a slot (0..5); null for an empty slot or another number.
const CInventoryItem* GetPotItem(const CHero& hero, int nSlot);
// Pieces in a slot (0..5); 0 for an empty slot or another number.
int GetPotItemCount(const CHero& hero, int nSlot);
// Puts the named result into the empty result slot; a trap built from a default block takes its second
// block part from the trap template it names, when that template is a trap with such a part.
void SetPotResult(CHero& hero, const char* szName, int nCount, bool bOwnBlock, const char* szSource,
                  const uint8_t* pEquipmentBlock, const uint8_t* pOtherBlock);
// Stores the slot's value; records the slot's item in the working formula and takes pieces off it.
void ConsumePotItem(CHero& hero, int nSlot, int nTake, bool bRecord, int nRecordedCount, int32_t nValue);
// The working formula's name (empty for null).
void SetWorkingFormulaName(CHero& hero, const char* szName);
