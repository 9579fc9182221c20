#pragma once

#include <cstdint>

#include "enginecore/StdLib/Archive.h"
#include "gamecore/Session/ParamFile.h"

// A hero's look fields: the template (by name), body variant, look parts, look values and the two look
// lists, in the order its snapshot, its new-character state and its online summary share.
// The template id is given apart: a live hero answers it from its params, a record keeps it.
template <class T> void StoreLookFields(CSArchive& archive, uint32_t nTemplateId, T& record)
{
    WriteUpdateIdAsName(nTemplateId, archive);
    archive.WriteI32(record.m_nBodyVariant);
    for (int32_t nValue : record.m_anLookParts)
        archive.WriteI32(nValue);
    for (int32_t nValue : record.m_anLookValues)
        archive.WriteI32(nValue);
    record.m_afLookA.Store(archive);
    record.m_afLookB.Store(archive);
}

template <class T> void RestoreLookFields(CSArchive& archive, T& record)
{
    ReadUpdateIdByName(archive, record.m_nTemplateId);
    archive.ReadI32(record.m_nBodyVariant);
    for (int32_t& nValue : record.m_anLookParts)
        archive.ReadI32(nValue);
    for (int32_t& nValue : record.m_anLookValues)
        archive.ReadI32(nValue);
    record.m_afLookA.Load(archive);
    record.m_afLookB.Load(archive);
}
