#pragma once
#include <cstdint>

class CSObject;

// The class registry: one static record per storeable class, linked at the head of one process-wide
// list while static objects are initialised, so the list runs from the last registered class to the
// first. Complete before main and read-only afterwards, so any thread may walk it.
//
// The records live in object files that nothing references by name: the libraries are linked whole so
// that the linker keeps them.
struct SClassRegistration {
    using CreateFn = CSObject* (*)();

    // Links the record at the head of the list.
    SClassRegistration(uint32_t nClassId, uint32_t nObjectSize, CreateFn pfnCreate);
    SClassRegistration(const SClassRegistration&) = delete;
    SClassRegistration& operator=(const SClassRegistration&) = delete;

    SClassRegistration* m_pNext;
    // The value the class's GetClassId returns.
    uint32_t m_nClassId;
    uint32_t m_nObjectSize;
    // Creates a new object of the class; null on failure.
    CreateFn m_pfnCreate;
};

// Head of the list; null while nothing is registered.
const SClassRegistration* GetClassRegistrationHead();
// The first record with exactly this class id, or null.
const SClassRegistration* FindClassRegistration(uint32_t nClassId);
// True when nClassId "is a" nBaseClassId: every bit of the base id is set (0 is a base of every id).
inline bool IsClassIdOf(uint32_t nClassId, uint32_t nBaseClassId)
{
    return (nClassId & nBaseClassId) == nBaseClassId;
}

// Registers a default-constructible class under a class id, in one .cpp file of the class (at namespace
// scope): REGISTER_STOREABLE_CLASS(CUnit, 0x10212). The name must be a plain identifier; a class with
// another factory (a pool, say) defines its own static SClassRegistration.
#define REGISTER_STOREABLE_CLASS(ClassName, nClassId)                                               \
    static SClassRegistration s_classRegistration##ClassName(                                         \
        (nClassId), sizeof(ClassName), []() -> CSObject* { return new ClassName(); })
