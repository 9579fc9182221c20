#pragma once
// The objects a script may name. A script holds an object as its 32-bit address, and nothing stops
// compiled code from keeping a word after the object is gone or making one up; so world objects, players
// and script objects enter this set when they are constructed and leave it when they are destroyed, and a
// native looks a word up here before it reads the object (NativeGuard.h). One set for the process, reached
// through GetLiveObjects(); tests swap it with SetLiveObjects. Main thread only, like every native.
#include <cstdint>

enum class ELiveObjectKind : uint8_t {
    WorldObject,  // a CSObject of the world (CStoreable or derived): natives also test its class id
    Player,       // a player's CPlayerInterface
    ScriptObject, // a CScriptObject or derived
};

class ILiveObjectSet {
public:
    virtual ~ILiveObjectSet() = default;
    // Enters the object under its address; an object entered again takes the new kind.
    virtual void Add(const void* pObject, ELiveObjectKind eKind) = 0;
    // Takes the object out; an object that is not in the set is ignored.
    virtual void Remove(const void* pObject) = 0;
    // True, with its kind, when a live object has the address nWord.
    virtual bool Find(uint32_t nWord, ELiveObjectKind& eKind) const = 0;
    // Objects in the set.
    virtual int GetCount() const = 0;
};

// The set in use: the process's own unless a test set another.
ILiveObjectSet& GetLiveObjects();
// Makes pSet the set in use; null puts the process's own back.
void SetLiveObjects(ILiveObjectSet* pSet);
