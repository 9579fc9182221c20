#pragma once
// The objects a script may name. A script holds an object as its 32-bit address, and nothing stops
// compiled code from keeping a word after the object is gone or making one up; so world objects, players
// and script objects enter this set when they are constructed and leave it when they are destroyed, and a
// native looks a word up here before it reads the object (NativeGuard.h). One set for the process, reached
// through GetLiveObjects(); tests swap it with SetLiveObjects. Main thread only, like every native.
#include <cstdint>
#include <unordered_map>

enum class ELiveObjectKind : uint8_t {
    WorldObject,  // a CSObject of the world (CStoreable or derived): natives also test its class id
    Player,       // a player's CPlayerInterface
    ScriptObject, // a CScriptObject or derived
};

// How scripts add and drop a reference to a counted object (world objects and script objects count their
// holders; players do not). The object's class gives these with its entry, so the set knows no classes.
struct SLiveObjectCounting {
    void (*m_pfnAddRef)(void* pObject);
    // May delete the object (which then leaves the set).
    void (*m_pfnRelease)(void* pObject);
};

// One object of the set.
struct SLiveObject {
    ELiveObjectKind m_eKind;
    // Null for objects that are not counted.
    const SLiveObjectCounting* m_pCounting;
};

class ILiveObjectSet {
public:
    virtual ~ILiveObjectSet() = default;
    // Enters the object under its address (pCounting null when it is not counted); an object entered
    // again takes the new entry. Objects outside the guest arena are not entered: no script can name them.
    virtual void Add(const void* pObject, ELiveObjectKind eKind, const SLiveObjectCounting* pCounting) = 0;
    // Takes the object out; an object that is not in the set is ignored.
    virtual void Remove(const void* pObject) = 0;
    // True, with its entry, when a live object has the address nWord.
    virtual bool Find(uint32_t nWord, SLiveObject& object) const = 0;
    // Objects in the set.
    virtual int GetCount() const = 0;
};

// The set by address (arena addresses, so the 32-bit word is the whole key); the process has one, tests
// make their own.
class CLiveObjectSet : public ILiveObjectSet {
public:
    void Add(const void* pObject, ELiveObjectKind eKind, const SLiveObjectCounting* pCounting) override;
    void Remove(const void* pObject) override;
    bool Find(uint32_t nWord, SLiveObject& object) const override;
    int GetCount() const override { return static_cast<int>(m_objects.size()); }

private:
    std::unordered_map<uint32_t, SLiveObject> m_objects;
};

// The set in use: the process's own unless a test set another.
ILiveObjectSet& GetLiveObjects();
// Makes pSet the set in use; null puts the process's own back. Returns the set it replaces (null for the
// process's own).
ILiveObjectSet* SetLiveObjects(ILiveObjectSet* pSet);
