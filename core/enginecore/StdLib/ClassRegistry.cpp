/*
 * Keeps the registered classes as an intrusive linked list: each record's constructor pushes it at
 * the head, and lookups walk from there without allocating.
 */
#include "enginecore/StdLib/ClassRegistry.h"

namespace {
// Constant-initialised, so it is null before any registration's dynamic initialisation runs.
constinit SClassRegistration* s_pClassRegistrationHead = nullptr;
}

SClassRegistration::SClassRegistration(uint32_t nClassId, uint32_t nObjectSize, CreateFn pfnCreate)
    : m_pNext(s_pClassRegistrationHead), m_nClassId(nClassId), m_nObjectSize(nObjectSize),
      m_pfnCreate(pfnCreate)
{
    s_pClassRegistrationHead = this;
}

const SClassRegistration* GetClassRegistrationHead()
{
    return s_pClassRegistrationHead;
}

// Takes linear time; if two records share an id, the one registered later is found, because it
// sits nearer the head.
const SClassRegistration* FindClassRegistration(uint32_t nClassId)
{
    for (const SClassRegistration* pRecord = s_pClassRegistrationHead; pRecord; pRecord = pRecord->m_pNext) {
        if (pRecord->m_nClassId == nClassId)
            return pRecord;
    }
    return nullptr;
}
