/*
 * Enters the player in the live-object set on construction, takes it out on destruction, and
 * carries its slot, conversation and script pause through an archive.
 */
#include "gamecore/Interface/PlayerInterface.h"

#include "enginecore/StdLib/Archive.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Session/LiveObjectSet.h"

REGISTER_STOREABLE_CLASS(CPlayerInterface, CLASS_ID_PLAYER_INTERFACE);

CPlayerInterface::CPlayerInterface()
{
    GetLiveObjects().Add(this, ELiveObjectKind::Player, nullptr);
}

CPlayerInterface::~CPlayerInterface()
{
    GetLiveObjects().Remove(this);
}

unsigned CPlayerInterface::GetClassId() const
{
    return CLASS_ID_PLAYER_INTERFACE;
}

void CPlayerInterface::EndConversation(int32_t nAnswer)
{
    m_bConversation = 0;
    m_nLastAnswer = nAnswer;
}

void CPlayerInterface::Load(CSArchive& archive)
{
    // Reads in the order Store writes; the last answer and the lock bits are not in the archive,
    // so a load leaves them alone.
    archive.ReadI32(m_nSlot);
    archive.ReadI32(m_bConversation);
    archive.ReadI32(m_bScriptPause);
}

void CPlayerInterface::Store(CSArchive& archive)
{
    archive.WriteI32(m_nSlot);
    archive.WriteI32(m_bConversation);
    archive.WriteI32(m_bScriptPause);
}
