#pragma once
// The part of every world object (and piece of equipment) that the sound subsystem holds and reads: the
// reference count through which a playing sound keeps its emitter alive, and the sound-pack state in
// which the object's code requests sounds by slot. It sits on the game floor so that the sound
// subsystem holds emitters without knowing the object model, and the object model requests sounds
// through the floor's IGameSound. Objects are counted, not atomically: they belong to the main thread.
#include <cstdint>

#include "enginecore/StdLib/Object.h"
#include "enginecore/StdLib/Ref.h"

class CSoundPacksSet;

// An object's sound-pack state: the set of packs its params name (one per sound slot), the slots it
// wants played and the slots that loop while wanted.
struct SSoundPackState {
    CSoundPacksSet* m_pSet = nullptr;
    uint32_t m_nRequested = 0; // bit i: slot i wanted
    uint32_t m_nLooping = 0;   // bit i: slot i loops while requested
    int32_t m_nRequestTurn = 0;

    // True when some slot is both wanted and looping.
    bool HasLoopingSound() const { return (m_nRequested & m_nLooping) != 0; }
    // Takes slot nSlot off the wanted and the looping sounds.
    void StopSlot(int nSlot)
    {
        m_nRequested &= ~(1u << nSlot);
        m_nLooping &= ~(1u << nSlot);
    }
    // Stops the continuous sounds: clears both bits of every wanted, looping slot.
    void ClearLoopingSounds()
    {
        const uint32_t nLoops = m_nRequested & m_nLooping;
        m_nRequested &= ~nLoops;
        m_nLooping &= ~nLoops;
    }
};

// Counted like every shared object: 1 once the constructor ran (the creator's reference), deleted when
// the last reference goes.
class CGameSoundObject : public CSObject, public CSRefBase {
public:
    SSoundPackState& GetSoundPackState() { return m_soundPack; }
    const SSoundPackState& GetSoundPackState() const { return m_soundPack; }

protected:
    ~CGameSoundObject() override = default;

    SSoundPackState m_soundPack;
};
