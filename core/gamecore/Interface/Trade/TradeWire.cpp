/*
 * Converts commands and items to bytes and back through the engine's archive. StoreBytes and
 * RestoreBytes own the buffers and the success checks; the public functions supply only what is
 * written or read in between. Writer and reader must keep the same order: a command has a version
 * word in front, an item has none. A failed store gives an empty vector, which the reading side
 * refuses as well.
 */
#include "gamecore/Interface/Trade/TradeWire.h"

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/Buffer.h"
#include "gamecore/Gameplay/Command.h"
#include "gamecore/Gameplay/Units/InventoryItem.h"

#include <climits>
#include <cstring>
#include <functional>

namespace {

// What the archive writer produced, or nothing when it failed.
std::vector<uint8_t> StoreBytes(const std::function<void(CSArchive&)>& fnStore)
{
    uint8_t* pData = nullptr;
    int nSize = 0;
    bool bWritten = false;
    {
        // The inner scope ends the archive before the buffer is copied and freed. The stream fills
        // in pData and nSize through the addresses it gets here.
        CSArchiveOnStream archive(new CSBuffer(&pData, &nSize, STREAM_WRITE, -1, 256));
        fnStore(archive);
        // Close counts towards success too, so bytes of an archive that failed to finish are not
        // handed out.
        bWritten = archive.IsOk() && archive.Close();
    }
    std::vector<uint8_t> arrBytes;
    if (bWritten)
        arrBytes.assign(pData, pData + nSize);
    ThreadFree(pData);
    return arrBytes;
}

// Whether the reader took the bytes and the archive stayed good to its end.
bool RestoreBytes(const uint8_t* pData, size_t nSize, const std::function<bool(CSArchive&)>& fnRestore)
{
    // The stream takes its size as an int; a larger size would not survive the cast below.
    if (!pData || nSize == 0 || nSize > size_t(INT_MAX))
        return false;
    // The buffer stream reads memory of the engine's own allocator.
    auto* pCopy = static_cast<uint8_t*>(ThreadAlloc(nSize));
    std::memcpy(pCopy, pData, nSize);
    int nCopySize = static_cast<int>(nSize);
    bool bRead = false;
    {
        CSArchiveOnStream archive(new CSBuffer(&pCopy, &nCopySize, STREAM_READ));
        // The second IsOk catches a failure that arises during reading, such as data that ends too
        // early.
        bRead = archive.IsOk() && fnRestore(archive) && archive.IsOk();
    }
    ThreadFree(pCopy);
    return bRead;
}

} // namespace

std::vector<uint8_t> StoreUserCommand(CCommand& command)
{
    return StoreBytes([&](CSArchive& archive) {
        archive.WriteVersion(COMMAND_VERSION_EXTRA);
        command.Store(archive);
    });
}

CRef<CCommand> RestoreUserCommand(const uint8_t* pData, size_t nSize)
{
    CRef<CCommand> pCommand;
    pCommand.Attach(new CCommand());
    const bool bRead = pCommand && RestoreBytes(pData, nSize, [&](CSArchive& archive) {
        archive.ReadVersion();
        pCommand->Load(archive);
        // Load's outcome is not looked at here, so success rests on the archive check that follows
        // in RestoreBytes.
        return true;
    });
    if (!bRead) {
        REPORT_ERROR("A command from another user (%u bytes) cannot be read", static_cast<unsigned>(nSize));
        pCommand.Release();
    }
    return pCommand;
}

std::vector<uint8_t> StoreTradeItem(const CInventoryItem& item)
{
    return StoreBytes([&](CSArchive& archive) { item.Store(archive); });
}

bool RestoreTradeItem(const std::vector<uint8_t>& arrData, CInventoryItem& item)
{
    const bool bRead = RestoreBytes(arrData.data(), arrData.size(), [&](CSArchive& archive) {
        return item.Restore(archive);
    });
    // Readable bytes are not enough: a dropped item or one without a kind is refused too. The item
    // was read into directly, so after false the caller must not count on its old contents.
    if (bRead && !item.IsDropped() && item.m_nKind != ITEM_KIND_NONE)
        return true;
    REPORT_ERROR("A traded item (%u bytes) cannot be read", static_cast<unsigned>(arrData.size()));
    return false;
}
