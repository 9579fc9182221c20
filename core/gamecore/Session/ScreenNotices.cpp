/*
 * Keeps one borrowed notices pointer and swaps it on installation, returning the previous one.
 */
#include "gamecore/Session/ScreenNotices.h"

#include <utility>

namespace {
IScreenNotices* s_pNotices = nullptr;
}  // namespace

IScreenNotices* GetScreenNotices()
{
    return s_pNotices;
}

IScreenNotices* SetScreenNotices(IScreenNotices* pNotices)
{
    return std::exchange(s_pNotices, pNotices);
}
