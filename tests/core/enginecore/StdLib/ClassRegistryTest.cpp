#include "enginecore/StdLib/ClassRegistry.h"

#include <gtest/gtest.h>

#include <set>

#include "enginecore/StdLib/Object.h"

namespace {

constexpr uint32_t FIRST_PROBE_CLASS_ID = 0x7B000001;
constexpr uint32_t SECOND_PROBE_CLASS_ID = 0x7B000002;

class CFirstProbe : public CSObject {
public:
    unsigned GetClassId() const override { return FIRST_PROBE_CLASS_ID; }
    int m_anPadding[5] = {};
};

class CSecondProbe : public CSObject {
public:
    unsigned GetClassId() const override { return SECOND_PROBE_CLASS_ID; }
};

REGISTER_STOREABLE_CLASS(CFirstProbe, FIRST_PROBE_CLASS_ID);
REGISTER_STOREABLE_CLASS(CSecondProbe, SECOND_PROBE_CLASS_ID);

// Class ids that must be registered in this test binary: records from object files that nothing
// references by name (the archive test's classes here; storeable classes of the linked libraries go
// here as they are written). A record the linker dropped shows up as a missing id.
constexpr uint32_t kExpectedClassIds[] = {
    0x7A000001, 0x7A000003, 0x7A000004, 0x7A000008, FIRST_PROBE_CLASS_ID, SECOND_PROBE_CLASS_ID,
};

TEST(ClassRegistry, ExpectedClassIdsAreRegistered)
{
    for (uint32_t nClassId : kExpectedClassIds)
        EXPECT_NE(FindClassRegistration(nClassId), nullptr) << std::hex << nClassId;
    EXPECT_EQ(FindClassRegistration(0x7BFFFFFF), nullptr);
}

TEST(ClassRegistry, LaterRegistrationsComeFirstWithTheirSizes)
{
    const SClassRegistration* pFirst = FindClassRegistration(FIRST_PROBE_CLASS_ID);
    const SClassRegistration* pSecond = FindClassRegistration(SECOND_PROBE_CLASS_ID);
    ASSERT_TRUE(pFirst && pSecond);
    EXPECT_EQ(pFirst->m_nObjectSize, sizeof(CFirstProbe));
    EXPECT_EQ(pSecond->m_nObjectSize, sizeof(CSecondProbe));

    int nIndex = 0, nFirstIndex = -1, nSecondIndex = -1;
    for (const SClassRegistration* pRecord = GetClassRegistrationHead(); pRecord; pRecord = pRecord->m_pNext, ++nIndex) {
        if (pRecord == pFirst)
            nFirstIndex = nIndex;
        if (pRecord == pSecond)
            nSecondIndex = nIndex;
    }
    EXPECT_LT(nSecondIndex, nFirstIndex);
}

// Whatever is registered: one record per class id, and a factory makes objects of its own class.
TEST(ClassRegistry, EveryRecordCreatesObjectsOfItsOwnClass)
{
    std::set<uint32_t> setSeen;
    for (const SClassRegistration* pRecord = GetClassRegistrationHead(); pRecord; pRecord = pRecord->m_pNext) {
        SCOPED_TRACE(pRecord->m_nClassId);
        EXPECT_TRUE(setSeen.insert(pRecord->m_nClassId).second) << "class id registered twice";
        EXPECT_GT(pRecord->m_nObjectSize, 0u);
        ASSERT_NE(pRecord->m_pfnCreate, nullptr);
        CSObject* pObject = pRecord->m_pfnCreate();
        if (pObject) {
            EXPECT_EQ(pObject->GetClassId(), pRecord->m_nClassId);
        }
        delete pObject;
    }
}

TEST(ClassRegistry, IsClassIdOfNeedsEveryBitOfTheBase)
{
    struct Case {
        uint32_t nClassId, nBase;
        bool bIsA;
    } cases[] = {
        {0x1010212, 0x10212, true},
        {0x10212, 0x10212, true},
        {0x412, 0x212, false},
        {0x10212, 0x1010212, false},
        {0x812, 0, true},
    };
    for (const Case& test : cases)
        EXPECT_EQ(IsClassIdOf(test.nClassId, test.nBase), test.bIsA) << std::hex << test.nClassId << " " << test.nBase;
}

}  // namespace
