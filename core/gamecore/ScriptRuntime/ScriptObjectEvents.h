#pragma once
// The script object events the engine raises, with their arguments (objects as their script words) and
// their out-values. Each answers 0, and leaves the out-values as described, when the object is null,
// has no script or its unit has no such event.
#include <cstdint>

class CScriptObject;

// Event 10: an artefact naming this script object is used; the event's result.
int RaiseArtefactUsed(CScriptObject* pObject, uint32_t nArtefact, uint32_t nUser, int32_t nValue);
// Event 11: a trader's price factors; the two factors keep what the caller preset (the trader code
// presets 100) unless the script changes them. A zero result lets the rules script answer.
int RaiseTraderPriceFactors(CScriptObject* pObject, uint32_t nTrader, uint32_t nHero, int32_t& nBuy, int32_t& nSell);
// Event 12: a hero begins to use an object naming this script object; the three answers start at 0.
int RaiseUseBegin(CScriptObject* pObject, uint32_t nUsed, uint32_t nHero, int32_t nA, int32_t nB, int32_t (&anOut)[3]);
// Event 13: the use begun by event 12 ends.
void RaiseUseEnd(CScriptObject* pObject, uint32_t nUsed, uint32_t nHero, int32_t nA, int32_t nB);
// Event 14: a unit's conversation with the hero starts.
void RaiseConversationStart(CScriptObject* pObject, uint32_t nUnit, uint32_t nHero, int32_t nValue);
// Event 15: a conversation begun by a script ends.
void RaiseConversationEnd(CScriptObject* pObject, int32_t nA, int32_t nB, int32_t nC);
// Event 17: a message box opened for this script object is closed.
void RaiseMessageBoxClosed(CScriptObject* pObject, int32_t nBox, int32_t nButton);
// Event 19: a unit asks to use a gate naming this script object; the three answers start at 0.
int RaiseGateUse(CScriptObject* pObject, uint32_t nGate, uint32_t nUnit, int32_t nA, int32_t nB, int32_t (&anOut)[3]);
// Events 29 and 30 (campaign): a level was loaded / is about to be unloaded, with its first world
// script object (nothing happens without one).
void RaiseLevelLoaded(CScriptObject* pCampaign, uint32_t nLevelScript, int32_t nValue);
void RaiseLevelUnloading(CScriptObject* pCampaign, uint32_t nLevelScript);
