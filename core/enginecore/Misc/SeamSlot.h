#pragma once
// The one shape of a seam's setter: it installs the new implementation and returns the one it replaces,
// so a test can put the previous one back. A seam whose getter never answers null keeps a stand-in in
// its slot while nothing is installed; its setter reports the stand-in as null, so that setting the
// returned pointer again restores exactly what was there.

#include <type_traits>

// The slot's type alone decides T, so a derived stand-in converts.
template <class T>
T* ExchangeSeam(T*& pSlot, std::type_identity_t<T>* pNew, std::type_identity_t<T>* pStandIn)
{
    T* pPrevious = pSlot == pStandIn ? nullptr : pSlot;
    pSlot = pNew ? pNew : pStandIn;
    return pPrevious;
}
