/*
 * Renders a compiled script unit into a memory block and only then passes it to the data-file
 * writer, so a unit that cannot be encoded never reaches WriteDataFile.
 */
#include "tools/lib/ZcoUnitWriter.h"

#include "gamecore/ScriptRuntime/ZCAsmGen.h"
#include "tools/lib/DataFileWriter.h"
#include "tools/lib/StreamEncode.h"

namespace {
constexpr int IMAGE_GROW_STEP = 4096;
}  // namespace

bool EncodeUnitImage(CEncodedBlock& block, const CZCAsmGen& image)
{
    CSStream* pStream = block.Open(0, IMAGE_GROW_STEP);
    if (!pStream)
        return false;
    // Kept rather than returned at once, so that Finish still runs on the block after a failed
    // write.
    const bool bWritten = image.Write(*pStream) == 1;
    return block.Finish() && bWritten;
}

bool WriteZcoUnit(const char* szHostPath, const CZCAsmGen& image, const SGuid& guid, int32_t nScriptKind,
                  int nZlibLevel, const char* szStoredName)
{
    CEncodedBlock block;
    if (!EncodeUnitImage(block, image))
        return false;
    SDataFileOptions options;
    options.nZlibLevel = nZlibLevel;
    options.nId = nScriptKind;
    options.pGuid = &guid;
    options.szStoredName = szStoredName;
    return WriteDataFile(szHostPath, block.GetData(), block.GetSize(), options);
}
