/*
 * Keeps the interface's screen size in file-level variables for the getters; loading, unloading
 * and updating do nothing.
 */
#include "gamecore/Interface/InterfaceSet.h"

namespace {

int s_nScreenWidth = 0;
int s_nScreenHeight = 0;

} // namespace

// The height comes before the width.
void SetInterfaceScreenSize(int nHeight, int nWidth, int)
{
    s_nScreenWidth = nWidth;
    s_nScreenHeight = nHeight;
}

int GetInterfaceScreenWidth()
{
    return s_nScreenWidth;
}

int GetInterfaceScreenHeight()
{
    return s_nScreenHeight;
}

void LoadInterfaceSet(const char*)
{
}

void UnloadInterfaceSet()
{
}

void UpdateInterface()
{
}
