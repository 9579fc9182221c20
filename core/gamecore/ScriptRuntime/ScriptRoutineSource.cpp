#include "gamecore/ScriptRuntime/ScriptRoutineSource.h"

namespace {
std::vector<GetScriptRoutinesFn>& RoutineSources()
{
    // Made on first use: sources are static objects of other files, made in no fixed order.
    static std::vector<GetScriptRoutinesFn> s_arrSources;
    return s_arrSources;
}
}  // namespace

CScriptRoutineSource::CScriptRoutineSource(GetScriptRoutinesFn pfnGet)
{
    RoutineSources().push_back(pfnGet);
}

const std::vector<GetScriptRoutinesFn>& GetScriptRoutineSources()
{
    return RoutineSources();
}
