#pragma once
// The rules every game-object native follows on entry. A native receives its object first and its
// declared arguments after it, all as 32-bit words; before it reads an object it asks here, and at the
// first check that fails it returns its neutral answer (0, null, or the shared empty text) and changes
// nothing:
// - a null object is a normal script value: no report;
// - a word that names no live object (stale, forged, or an object of another kind) is a fault of the
//   script: reported, naming the running native;
// - a live world object of another class than the native needs (a passive given to a unit native) is a
//   normal script value again: no report.
// An object of class C is one whose class id masked with C's id equals C's id. String words are checked
// by ScriptStringVariable.h.
#include "gamecore/Session/LiveObjectSet.h"

#include <cstdint>

class CSObject;

// The live world object at nWord when its class id contains every bit of nClassId; else null.
CSObject* GetScriptWorldObject(uint32_t nWord, uint32_t nClassId);
// The live world object of class T (T::CLASS_ID) at nWord, or null.
template <class T> T* GetScriptWorldObjectAs(uint32_t nWord)
{
    return static_cast<T*>(GetScriptWorldObject(nWord, T::CLASS_ID));
}
// The live object of kind eKind (a player or a script object) at nWord, or null.
void* GetScriptLiveObject(uint32_t nWord, ELiveObjectKind eKind);
// The 32-bit guest address of an engine object or block, as scripts see it.
inline uint32_t GuestWord(const void* p)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p));
}

// True when a world object's class id makes it an object of class nClassId.
inline bool IsOfClass(uint32_t nObjectClassId, uint32_t nClassId)
{
    return (nObjectClassId & nClassId) == nClassId;
}

// The lifecycle natives of the counted object types, which compiled code calls for its object
// variables: the object itself when it lives (else null); add a reference; drop one (the last one
// deletes the object). A null word does nothing; a word that names no live object is reported.
uint32_t GetScriptObjectSelf(uint32_t nWord);
void AddScriptObjectReference(uint32_t nWord);
void ReleaseScriptObjectReference(uint32_t nWord);
// A native's object out-argument: the script variable keeps one reference to what it holds, so the new
// object (null allowed) gains one and the one it held loses one.
void AssignScriptObjectVariable(uint32_t& nVariable, const void* pObject);

// The neutral answer of natives whose result is text: an empty text in the arena, for either width.
uint32_t GetNeutralScriptText();
// The name of a template as a script text (owned by the parameter file for the run); the neutral text for
// no template or a template without a name.
uint32_t GetTemplateNameText(uint32_t nParamsId);
