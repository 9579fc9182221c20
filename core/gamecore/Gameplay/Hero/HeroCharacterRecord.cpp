/*
 * Reads and writes three fields in one fixed order, stopping at the first stream call that fails.
 */
#include "gamecore/Gameplay/Hero/HeroCharacterRecord.h"

#include "enginecore/StdLib/Stream.h"

bool SHeroCharacterRecord::Read(CSStream& stream)
{
    return stream.ReadI32(m_nFlags) && stream.ReadI32(m_nValue) && m_strGuildName.Read(stream);
}

bool SHeroCharacterRecord::Write(CSStream& stream) const
{
    return stream.WriteI32(m_nFlags) && stream.WriteI32(m_nValue) && m_strGuildName.Write(stream);
}
