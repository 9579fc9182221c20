/*
 * Stores the current pointer object in a file-local variable that callers fetch or exchange;
 * nothing is deleted here.
 */
#include "gamecore/Session/PresentationPointer.h"

#include <utility>

namespace {
IPresentationPointer* s_pPointer = nullptr;
}  // namespace

IPresentationPointer* GetPresentationPointer()
{
    return s_pPointer;
}

IPresentationPointer* SetPresentationPointer(IPresentationPointer* pPointer)
{
    return std::exchange(s_pPointer, pPointer);
}
