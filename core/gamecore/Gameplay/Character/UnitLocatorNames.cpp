/*
 * Walks the unit templates, follows each to its model record and adds the names listed there to
 * the known locator table. Two sets keep the work small: one holds names already in the table, the
 * other model records already read.
 */
#include "gamecore/Gameplay/Character/UnitLocatorNames.h"

#include "3dengineex/MeshManager/LocatorNames.h"
#include "enginecore/StdLib/StringA.h"
#include "gamecore/Gameplay/Character/CharacterParams.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/ParamsInfo.h"

#include <set>

namespace {

bool s_bCollected = false;

// Names that differ only in case count as one.
struct SNoCaseLess {
    bool operator()(const CSStringA& a, const CSStringA& b) const { return a.CompareNoCase(b) < 0; }
};

} // namespace

void CollectUnitLocatorNames()
{
    if (s_bCollected)
        return;
    s_bCollected = true;
    std::set<CSStringA, SNoCaseLess> setSeen;
    // Seeding with the present table keeps its names from being added twice, also when collection
    // runs again after a reset.
    for (int i = 0; i < GetKnownLocatorCount(); ++i)
        setSeen.insert(GetKnownLocatorName(i));
    std::set<uint32_t> setVisited;
    const CArray<CItemInfo>& arrGroups = GetItemGroups();
    for (int nGroup = 1; nGroup < arrGroups.GetSize(); ++nGroup) {
        const CItemInfo& group = arrGroups[nGroup];
        if (group.m_nWordB)
            continue;
        for (int nEntry = 0; nEntry < group.m_arrTemplates.GetSize(); ++nEntry) {
            const CUpdateInfo& unit = group.m_arrTemplates[nEntry];
            if (!IsClassIdOf(unit.GetWord(PARAMS_WORD_CLASS_ID), CLASS_ID_UNIT))
                continue;
            const uint32_t nRecord = unit.GetWord(UNIT_WORD_MODEL_RECORD);
            // Units may share a model record; insert reports false for one already visited, so its
            // names are read once. Record 0 means no model record.
            if (!nRecord || !setVisited.insert(nRecord).second)
                continue;
            const CParamsSimpleArray<CSStringA>* pNames = GetRecordNames(GetUpdateInfo(nRecord), 0);
            for (int k = 0; pNames && k < pNames->GetCount(); ++k) {
                const CSStringA& strName = (*pNames)[k];
                // A name too long or past the table's end is still seen, and dropped.
                if (!strName.IsEmpty() && setSeen.insert(strName).second)
                    AddKnownLocatorName(strName.GetText());
            }
        }
    }
}

void ResetUnitLocatorNamesCollected()
{
    s_bCollected = false;
}
