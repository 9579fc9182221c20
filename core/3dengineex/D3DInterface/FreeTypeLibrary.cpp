#include "3dengineex/D3DInterface/FreeTypeLibrary.h"

#include <mutex>

namespace {

struct SFreeType {
    // The loading screen's thread may make a screen font while the main thread loads an interface set.
    std::mutex mutex;
    FT_Library pLibrary = nullptr;
    int nUsers = 0;
};

SFreeType& FreeType()
{
    static SFreeType s_freeType;
    return s_freeType;
}

} // namespace

FT_Library AcquireFreeType()
{
    SFreeType& ft = FreeType();
    std::lock_guard lock(ft.mutex);
    if (ft.nUsers == 0 && FT_Init_FreeType(&ft.pLibrary) != 0) {
        ft.pLibrary = nullptr;
        return nullptr;
    }
    ++ft.nUsers;
    return ft.pLibrary;
}

void ReleaseFreeType()
{
    SFreeType& ft = FreeType();
    std::lock_guard lock(ft.mutex);
    if (ft.nUsers == 0 || --ft.nUsers > 0)
        return;
    FT_Done_FreeType(ft.pLibrary);
    ft.pLibrary = nullptr;
}

FT_Library GetFreeType()
{
    return FreeType().pLibrary;
}
