#include "gamecore/Session/PresentationHost.h"

#include <utility>

namespace {
IPresentationHost* s_pPresentationHost = nullptr;
}  // namespace

IPresentationHost* GetPresentationHost()
{
    return s_pPresentationHost;
}

IPresentationHost* SetPresentationHost(IPresentationHost* pHost)
{
    return std::exchange(s_pPresentationHost, pHost);
}
