#include "gamecore/ZarnoC/ScriptArrayCopies.h"

#include <map>
#include <memory>
#include <utility>

namespace {
using CCopies = std::map<std::pair<int, int32_t>, std::unique_ptr<CScriptIntArray>>;

// Made by the first copy and freed with the copies: no static destructor, so the game session's own
// end (which frees the copies, also at exit) never meets a map already destroyed.
CCopies* s_pCopies = nullptr;
}  // namespace

uint32_t ScriptIntArrayCopy(int nFamily, int32_t nKey, const CSArray<int32_t>& source)
{
    if (!s_pCopies)
        s_pCopies = new CCopies;
    std::unique_ptr<CScriptIntArray>& pCopy = (*s_pCopies)[{nFamily, nKey}];
    if (!pCopy)
        pCopy = std::make_unique<CScriptIntArray>();
    pCopy->Copy(source);
    return ScriptArrayToWord(pCopy.get());
}

void FreeScriptIntArrayCopies()
{
    delete s_pCopies;
    s_pCopies = nullptr;
}
