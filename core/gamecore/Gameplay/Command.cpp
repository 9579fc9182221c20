#include "gamecore/Gameplay/Command.h"

#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/ElementStream.h"
#include "gamecore/Gameplay/ClassIds.h"

REGISTER_STOREABLE_CLASS(CCommand, CLASS_ID_COMMAND);

void CCommand::Release()
{
    if (--m_nRefCount == 0)
        delete this;
}

unsigned CCommand::GetClassId() const
{
    return CLASS_ID_COMMAND;
}

void CCommand::Load(CSArchive& archive)
{
    for (int32_t& nWord : m_anWords)
        archive.ReadI32(nWord);
    LoadElement(archive, m_pTarget);
    m_strText.Read(archive);
}

void CCommand::Store(CSArchive& archive)
{
    for (int32_t nWord : m_anWords)
        archive.WriteI32(nWord);
    StoreElement(archive, m_pTarget);
    m_strText.Write(archive);
}
