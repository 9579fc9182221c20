#include "gamecore/ZarnoC/ScriptArrayCopies.h"

#include <map>
#include <memory>
#include <utility>

namespace {
// Owns the copies, so that those still kept at exit go with the map.
std::map<std::pair<int, int32_t>, std::unique_ptr<CScriptIntArray>>& Copies()
{
    static std::map<std::pair<int, int32_t>, std::unique_ptr<CScriptIntArray>> s_mapCopies;
    return s_mapCopies;
}
}  // namespace

uint32_t ScriptIntArrayCopy(int nFamily, int32_t nKey, const CSArray<int32_t>& source)
{
    std::unique_ptr<CScriptIntArray>& pCopy = Copies()[{nFamily, nKey}];
    if (!pCopy)
        pCopy = std::make_unique<CScriptIntArray>();
    pCopy->Copy(source);
    return ScriptArrayToWord(pCopy.get());
}

void FreeScriptIntArrayCopies()
{
    Copies().clear();
}
