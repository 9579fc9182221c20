#pragma once
// Writes compiled script units (.zco) for tests and the demo data: a data-file header with the unit's
// GUID and its script kind (the header's id), then the unit image.
#include "enginecore/StdLib/Guid.h"

#include <cstdint>

class CZCAsmGen;
class CEncodedBlock;

// The unit image alone, as CZCAsmGen::Write renders it, into block. False on failure.
bool EncodeUnitImage(CEncodedBlock& block, const CZCAsmGen& image);
// Creates szHostPath: a data-file header with the GUID and the script kind (0: none), the image behind
// it, the whole file compressed at nZlibLevel (0: plain), with an optional stored name (a campaign's
// display name key). False on failure (reported).
bool WriteZcoUnit(const char* szHostPath, const CZCAsmGen& image, const SGuid& guid, int32_t nScriptKind,
                  int nZlibLevel = 0, const char* szStoredName = nullptr);
