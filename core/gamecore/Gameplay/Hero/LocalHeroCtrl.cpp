#include "gamecore/Gameplay/Hero/LocalHeroCtrl.h"

#include <algorithm>

#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/ClassRegistry.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Movement/UnitHero.h"
#include "gamecore/Gameplay/Units/CommandTypeTable.h"
#include "gamecore/Gameplay/World/World.h"

REGISTER_STOREABLE_CLASS(CLocalHeroCtrl, CLocalHeroCtrl::CLASS_ID);

namespace {

IHeroReplaySink* s_pSink = nullptr;

} // namespace

void SetHeroReplaySink(IHeroReplaySink* pSink)
{
    s_pSink = pSink;
}

IHeroReplaySink* GetHeroReplaySink()
{
    return s_pSink;
}

void CLocalHeroCtrl::Store(CSArchive& archive)
{
    archive.WriteI32(m_nNextStamp);
    archive.WriteI32(m_nRecorded);
}

void CLocalHeroCtrl::Load(CSArchive& archive)
{
    archive.ReadI32(m_nNextStamp);
    archive.ReadI32(m_nRecorded);
}

void CLocalHeroCtrl::RecordTurn(CHero& hero)
{
    if (!hero.GetLevel())
        return;
    SHeroReplay replay;
    replay.nNumber = m_nRecorded;
    replay.position = hero.GetPosition();
    std::copy(std::begin(hero.GetDirection()), std::end(hero.GetDirection()), replay.anDir);
    replay.nLevel = hero.GetLevel()->GetLevelNumber();
    replay.nLimit = LOCAL_REPLAY_LIMIT;
    replay.nPlacement = hero.GetPlacementCount();
    replay.nStamp = m_nNextStamp++;
    ++m_nRecorded;
    CRef<CCommand> pRecord(new CCommand(COMMAND_HERO_REPLAY));
    if (!pRecord)
        return;
    WriteHeroReplay(*pRecord, replay);
    if (s_pSink)
        s_pSink->SendHeroReplay(hero, *pRecord);
}
