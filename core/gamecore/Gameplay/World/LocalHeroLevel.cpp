/*
 * Keeps one process-wide host pointer, null until set; the setter swaps it and takes no ownership.
 */
#include "gamecore/Gameplay/World/LocalHeroLevel.h"

namespace {

ILocalHeroLevelHost* s_pHost = nullptr;

} // namespace

ILocalHeroLevelHost* GetLocalHeroLevelHost()
{
    return s_pHost;
}

ILocalHeroLevelHost* SetLocalHeroLevelHost(ILocalHeroLevelHost* pHost)
{
    ILocalHeroLevelHost* pOld = s_pHost;
    s_pHost = pHost;
    return pOld;
}
