#pragma once
// The local player's hand on its hero: each turn it records the hero's movement as a replay record (an
// order of type 9 with the hero's position, facing, tilts, level, state bits and placement count under
// the next turn stamp) and hands it to the replay sink, which the network layer sets to send it to the
// peers, whose hero controllers replay it. Only the local player's hero owns one. Main thread only.
#include <cstdint>

#include "enginecore/StdLib/Object.h"

class CCommand;
class CHero;

// Where recorded replay records go (the network layer's outgoing orders; tests set their own).
class IHeroReplaySink {
public:
    virtual ~IHeroReplaySink() = default;
    virtual void SendHeroReplay(CHero& hero, CCommand& record) = 0;
};
// Null: records are made and dropped.
void SetHeroReplaySink(IHeroReplaySink* pSink);
IHeroReplaySink* GetHeroReplaySink();

// The interpolation limit our records ask of the peers.
constexpr int32_t LOCAL_REPLAY_LIMIT = 4;

class CLocalHeroCtrl : public CSObject {
public:
    static constexpr unsigned CLASS_ID = 0x40001;

    // Stored form: the next stamp and the last number.
    void Load(CSArchive& archive) override;
    void Store(CSArchive& archive) override;
    unsigned GetClassId() const override { return CLASS_ID; }

    // Makes this turn's record of the hero and sends it.
    void RecordTurn(CHero& hero);
    int32_t GetRecordedCount() const { return m_nRecorded; }

private:
    int32_t m_nNextStamp = 1;
    int32_t m_nRecorded = 0;
};
