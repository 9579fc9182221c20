#include "gamecore/ZarnoC/ScriptArrayCopies.h"

#include <map>
#include <utility>

namespace {
std::map<std::pair<int, int32_t>, CScriptIntArray*>& Copies()
{
    static std::map<std::pair<int, int32_t>, CScriptIntArray*> s_mapCopies;
    return s_mapCopies;
}
}  // namespace

uint32_t ScriptIntArrayCopy(int nFamily, int32_t nKey, const CSArray<int32_t>& source)
{
    CScriptIntArray*& pCopy = Copies()[{nFamily, nKey}];
    if (!pCopy)
        pCopy = new CScriptIntArray();
    pCopy->Copy(source);
    return ScriptArrayToWord(pCopy);
}

void FreeScriptIntArrayCopies()
{
    for (auto& entry : Copies())
        delete entry.second;
    Copies().clear();
}
