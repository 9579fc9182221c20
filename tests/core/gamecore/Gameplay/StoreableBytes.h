#pragma once
// A world object stored alone through the archive and read back, as the object tests round-trip them.
#include <cstring>
#include <vector>

#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/Buffer.h"
#include "enginecore/StdLib/Ref.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Storeable.h"
#include "gamecore/Gameplay/World/World.h"

// The object's stored form (with whatever it refers to).
inline std::vector<uint8_t> StoreObject(CStoreable& object)
{
    uint8_t* pData = nullptr;
    int nSize = 0;
    {
        CSArchiveOnStream archive(new CSBuffer(&pData, &nSize, STREAM_WRITE));
        archive.WriteObjectRef(&object);
        archive.Close();
    }
    std::vector<uint8_t> arrBytes(pData, pData + nSize);
    ThreadFree(pData);
    return arrBytes;
}

// The object read back from a stored form; null when the archive failed.
inline CRef<CStoreable> LoadObject(const std::vector<uint8_t>& arrBytes)
{
    uint8_t* pData = static_cast<uint8_t*>(ThreadAlloc(arrBytes.size()));
    std::memcpy(pData, arrBytes.data(), arrBytes.size());
    int nSize = static_cast<int>(arrBytes.size());
    CSObject* pObject = nullptr;
    bool bOk = false;
    {
        CSArchiveOnStream archive(new CSBuffer(&pData, &nSize, STREAM_READ));
        archive.ReadObjectRef(pObject, CLASS_ID_STOREABLE);
        bOk = archive.IsOk();
    }
    ThreadFree(pData);
    CRef<CStoreable> loaded;
    loaded.Attach(dynamic_cast<CStoreable*>(pObject));
    if (!bOk)
        loaded.Release();
    return loaded;
}

// An object read alone brings a copy of the level it stood in, which only its level pointer names (a
// game's list of levels would own it): the test deletes the copy, and the object no longer points at it.
inline void ReleaseReadLevel(CStoreable& object)
{
    CWorld* pLevel = object.GetLevel();
    object.SetLevel(nullptr);
    delete pLevel;
}
