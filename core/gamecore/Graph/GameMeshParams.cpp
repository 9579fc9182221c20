/*
 * Turns per-mesh records of attachment slots, boxes and bounds into stream bytes and back, and
 * answers questions about them. Slots are kept sorted by locator kind: loading restores that order
 * if needed, insertion keeps it, and lookup and slot positions depend on it through a binary
 * search. The name table links the text name of a locator to the kind number stored in a slot.
 * Flags, radii and the union box are derived from the box list, so they have to be rebuilt after
 * the boxes change. A scaled copy multiplies the finished numbers instead of deriving them again.
 */
#include "gamecore/Graph/GameMeshParams.h"

#include <algorithm>

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/MathUtil.h"
#include "enginecore/StdLib/StoredRecords.h"
#include "enginecore/StdLib/Stream.h"
#include "enginecore/StdLib/StrUtil.h"
#include "gamecore/Graph/DirectionGeometry.h"
#include "gamecore/Graph/MeshHelpers.h"

namespace {

// The position in this table is the kind number that slots store, so "HANDLE" is kind 4.
// Reordering or inserting names would give the slots in existing stored records a different
// meaning.
constexpr const char* LOCATOR_NAMES[LOCATOR_KIND_COUNT] = {
    "NULL",     "RightTool", "LeftTool", "Hips",       "HANDLE",     "BPLUG1",     "BPLUG2",     "BPLUG3",
    "BPLUG4",   "BPLUG5",    "BPLUG6",   "BPLUG7",     "BPLUG8",     "PLACE1",     "PLACE2",     "PLACE3",
    "PLACE4",   "PLACE5",    "PLACE6",   "PLACE7",     "PLACE8",     "CENTER",     "SELECT",     "HIT",
    "GROUND",   "FXEFFECT",  "TRACK1",   "TRACK2",     "TRACK3",     "TRACK4",     "TRAILBEG_0", "TRAILEND_0",
    "TRAILBEG_1", "TRAILEND_1", "SIT",   "SLEEP"};

// Stored size of one slot: three 16-bit coordinates, a kind byte, a 16-bit index and three angle
// bytes, 6 + 1 + 2 + 3. It has to follow any change to SSlot::Read and SSlot::Write.
constexpr int64_t SLOT_BYTES = 12;
constexpr int64_t BOX_BYTES = CGameMeshParams::STORED_BOX_BYTES;

// Compares the kind alone, so slots of the same kind count as equal and a stable sort leaves their
// order as it was.
bool SlotLess(const CGameMeshParams::SSlot& a, const CGameMeshParams::SSlot& b)
{
    return a.locatorKind < b.locatorKind;
}

// The product is formed in 32 bits, since 16 would overflow early: 1000 at 150 passes through
// 150000 to give 1500. Division drops the fraction toward zero, so -5 at 50 becomes -2. The result
// has to fit 16 bits again.
int16_t Scale16(int16_t nValue, int nPercent)
{
    return static_cast<int16_t>(static_cast<int32_t>(nValue) * nPercent / 100);
}

// Starts from a full copy so that yaw and nodeId, which have no size, pass through unscaled.
SMeshParamsBox ScaledBox(const SMeshParamsBox& box, int nPercent)
{
    SMeshParamsBox scaled = box;
    for (int16_t* p : {&scaled.x0, &scaled.x1, &scaled.y0, &scaled.y1, &scaled.top, &scaled.bottom})
        *p = Scale16(*p, nPercent);
    return scaled;
}

// The axis-aligned rectangle of a box turned by its yaw about its centre.
void TurnedBoxRect(const SMeshParamsBox& box, int32_t& nMinX, int32_t& nMinY, int32_t& nMaxX, int32_t& nMaxY)
{
    const int32_t corners[4][2] = {{box.x0, box.y0}, {box.x0, box.y1}, {box.x1, box.y0}, {box.x1, box.y1}};
    for (int i = 0; i < 4; ++i) {
        int32_t x = corners[i][0], y = corners[i][1];
        RotateBoxPoint(x, y, box, 0);
        // The first corner overwrites the outputs, so whatever the caller had in them does not
        // take part in the minimum and maximum.
        nMinX = i == 0 ? x : std::min(nMinX, x);
        nMinY = i == 0 ? y : std::min(nMinY, y);
        nMaxX = i == 0 ? x : std::max(nMaxX, x);
        nMaxY = i == 0 ? y : std::max(nMaxY, y);
    }
}

// Expects a count, a grow step and then the records. The count is checked before the array is
// sized, so a damaged one cannot ask for a huge allocation; 32767 records is the largest count
// accepted. On any failure the array is left empty, never half filled.
template <class T, class FnRead>
bool ReadRecordArray(CSStream& stream, CArray<T>& arrOut, int64_t nBytes, FnRead fnRead, const char* szWhat)
{
    arrOut.RemoveAll();
    int32_t nCount = 0, nGrowBy = -1;
    if (!ReadLevelInt(stream, nCount, szWhat) || !ReadLevelInt(stream, nGrowBy, szWhat) ||
        !CheckLevelRecordCount(stream, nCount, nBytes, szWhat) || nCount > 0x7FFF) {
        if (nCount > 0x7FFF)
            REPORT_ERROR("Stored %s holds %d records, more than 16-bit indexes reach", szWhat, nCount);
        return false;
    }
    arrOut.SetSize(nCount, nGrowBy);
    for (int i = 0; i < nCount; ++i) {
        if (!fnRead(stream, arrOut[i])) {
            REPORT_ERROR("Stored %s ends after %d of %d records", szWhat, i, nCount);
            arrOut.RemoveAll();
            return false;
        }
    }
    return true;
}

} // namespace

// Words are read unsigned and cast to bring back the sign, so 0xFFFF becomes -1. The fields are
// assigned even when a read fails, so the box may be used only if the result is true.
bool ReadMeshParamsBox(CSStream& s, SMeshParamsBox& b)
{
    uint16_t anWords[4] = {};
    uint16_t nTop = 0, nBottom = 0;
    uint32_t nNode = 0;
    const bool bOk = s.ReadU16(anWords[0]) && s.ReadU16(anWords[1]) && s.ReadU16(anWords[2]) && s.ReadU16(anWords[3]) &&
                     s.ReadU8(b.yaw) && s.ReadU16(nTop) && s.ReadU16(nBottom) && s.ReadU32(nNode);
    b.x0 = static_cast<int16_t>(anWords[0]);
    b.x1 = static_cast<int16_t>(anWords[1]);
    b.y0 = static_cast<int16_t>(anWords[2]);
    b.y1 = static_cast<int16_t>(anWords[3]);
    b.top = static_cast<int16_t>(nTop);
    b.bottom = static_cast<int16_t>(nBottom);
    b.nodeId = static_cast<int32_t>(nNode);
    return bOk;
}

// The field order, with both x values before the y values and yaw before top and bottom, must
// match ReadMeshParamsBox exactly; change the two together.
bool WriteMeshParamsBox(CSStream& s, const SMeshParamsBox& b)
{
    return s.WriteU16(static_cast<uint16_t>(b.x0)) && s.WriteU16(static_cast<uint16_t>(b.x1)) &&
           s.WriteU16(static_cast<uint16_t>(b.y0)) && s.WriteU16(static_cast<uint16_t>(b.y1)) && s.WriteU8(b.yaw) &&
           s.WriteU16(static_cast<uint16_t>(b.top)) && s.WriteU16(static_cast<uint16_t>(b.bottom)) &&
           s.WriteU32(static_cast<uint32_t>(b.nodeId));
}

bool CGameMeshParams::SSlot::Read(CSStream& s)
{
    uint16_t nX = 0, nY = 0, nZ = 0, nIndex = 0;
    uint8_t nKind = 0;
    const bool bOk = s.ReadU16(nX) && s.ReadU16(nY) && s.ReadU16(nZ) && s.ReadU8(nKind) && s.ReadU16(nIndex) &&
                     s.ReadU8(angle0) && s.ReadU8(angle1) && s.ReadU8(angle2);
    x = static_cast<int16_t>(nX);
    y = static_cast<int16_t>(nY);
    z = static_cast<int16_t>(nZ);
    locatorKind = static_cast<int8_t>(nKind);
    locatorIndex = static_cast<int16_t>(nIndex);
    return bOk;
}

bool CGameMeshParams::SSlot::Write(CSStream& s) const
{
    return s.WriteU16(static_cast<uint16_t>(x)) && s.WriteU16(static_cast<uint16_t>(y)) &&
           s.WriteU16(static_cast<uint16_t>(z)) && s.WriteU8(static_cast<uint8_t>(locatorKind)) &&
           s.WriteU16(static_cast<uint16_t>(locatorIndex)) && s.WriteU8(angle0) && s.WriteU8(angle1) &&
           s.WriteU8(angle2);
}

// On failure the object is left partly replaced: name, flags and the arrays may already be new
// while scale, animLength and the radii still hold their old values. Callers have to discard it
// when the result is false.
bool CGameMeshParams::Read(CSStream& s)
{
    uint16_t nScale = 0, nLength = 0, nBoxRadius = 0, nRadius = 0, nHeight = 0;
    if (!name.Read(s) || !s.ReadU16(nScale) || !s.ReadU8(flags) || !s.ReadU16(nLength))
        return false;
    if (!ReadRecordArray(s, slots, SLOT_BYTES, [](CSStream& st, SSlot& slot) { return slot.Read(st); }, "mesh slots") ||
        !ReadRecordArray(s, boxes, BOX_BYTES, ReadMeshParamsBox, "mesh boxes") || !ReadMeshParamsBox(s, mainBox) ||
        !ReadMeshParamsBox(s, unionBox) || !s.ReadU16(nBoxRadius) || !s.ReadU16(nRadius) || !s.ReadU16(nHeight))
        return false;
    scale = static_cast<int16_t>(nScale);
    animLength = static_cast<int16_t>(nLength);
    boxRadius = static_cast<int16_t>(nBoxRadius);
    radius = static_cast<int16_t>(nRadius);
    heightOffset = static_cast<int16_t>(nHeight);
    // Slot searches are binary: a damaged order would hide slots.
    if (!std::is_sorted(slots.begin(), slots.end(), SlotLess)) {
        REPORT_ERROR("Mesh parameters %.200s: slots out of order, sorted", name.GetText());
        // Stable, so among slots of one kind the first stays first, and that is the one
        // FindMeshParamsSlot returns.
        std::stable_sort(slots.begin(), slots.end(), SlotLess);
    }
    return true;
}

// Count and grow step go ahead of each array because ReadRecordArray expects both. Once a write
// fails, bOk keeps the later ones from running, so nothing is appended after a gap.
bool CGameMeshParams::Write(CSStream& s) const
{
    bool bOk = name.Write(s) && s.WriteU16(static_cast<uint16_t>(scale)) && s.WriteU8(flags) &&
               s.WriteU16(static_cast<uint16_t>(animLength)) && s.WriteI32(slots.GetSize()) &&
               s.WriteI32(slots.GetGrowBy());
    for (const SSlot& slot : slots)
        bOk = bOk && slot.Write(s);
    bOk = bOk && s.WriteI32(boxes.GetSize()) && s.WriteI32(boxes.GetGrowBy());
    for (const SBox& box : boxes)
        bOk = bOk && WriteMeshParamsBox(s, box);
    return bOk && WriteMeshParamsBox(s, mainBox) && WriteMeshParamsBox(s, unionBox) &&
           s.WriteU16(static_cast<uint16_t>(boxRadius)) && s.WriteU16(static_cast<uint16_t>(radius)) &&
           s.WriteU16(static_cast<uint16_t>(heightOffset));
}

// Case is ignored. A null or unknown name gives -1, whereas the text "NULL" is a real entry and
// gives 0.
int GetLocatorSlotIndex(const char* szName)
{
    if (!szName)
        return -1;
    for (int i = 0; i < LOCATOR_KIND_COUNT; ++i) {
        if (StrCmpNoCaseA(szName, LOCATOR_NAMES[i]) == 0)
            return i;
    }
    return -1;
}

const char* GetLocatorName(int nKind)
{
    return nKind >= 0 && nKind < LOCATOR_KIND_COUNT ? LOCATOR_NAMES[nKind] : nullptr;
}

// Finds the first slot of the kind. With kinds 1, 4, 4, 9 and a search for 4, nHi drops to 2 and
// then 1, nLo rises to 1, and index 1 is returned. The pointer leads into the slot array, so don't
// keep it across an insertion or resize.
const CGameMeshParams::SSlot* FindMeshParamsSlot(const CGameMeshParams& params, int nKind)
{
    int nLo = 0, nHi = params.slots.GetSize();
    while (nLo < nHi) {
        const int nMid = (nLo + nHi) / 2;
        if (params.slots[nMid].locatorKind < nKind)
            nLo = nMid + 1;
        else
            nHi = nMid;
    }
    // The size test must come first: when every kind is smaller, or there are no slots, nLo is one
    // past the end.
    if (nLo == params.slots.GetSize() || params.slots[nLo].locatorKind != nKind)
        return nullptr;
    return &params.slots[nLo];
}

bool GetSlotPosition(const CGameMeshParams& params, int nKind, uint8_t nDirection, int32_t (&out)[3])
{
    const CGameMeshParams::SSlot* pSlot = FindMeshParamsSlot(params, nKind);
    if (!pSlot) {
        // A missing slot yields the mesh origin, so a caller that ignores the result still gets
        // defined numbers.
        out[0] = out[1] = out[2] = 0;
        return false;
    }
    const CGameMeshParams::SSlot& slot = *pSlot;
    TurnMeshPoint(slot.x, slot.y, nDirection, out[0], out[1]);
    out[2] = slot.z;
    return true;
}

// Turns a point about the vertical axis. Where the sine is one and the cosine zero, (10, 0) goes
// to (0, -10). The inputs are taken by value, so the outputs may be the same variables.
void TurnMeshPoint(int32_t x, int32_t y, uint8_t nDirection, int32_t& outX, int32_t& outY)
{
    const int32_t s = SinTable256(nDirection), c = CosTable256(nDirection);
    outX = FixedMul(x, c) + FixedMul(y, s);
    outY = FixedMul(-x, s) + FixedMul(y, c);
}

// Needs slots that are already sorted. The new slot goes before existing ones of its kind, so
// lookups find it first: adding kind 4 to 1, 4, 9 puts it at index 1.
void InsertMeshParamsSlot(CGameMeshParams& params, const CGameMeshParams::SSlot& slot)
{
    int nLo = 0, nHi = params.slots.GetSize();
    while (nLo < nHi) {
        const int nMid = (nLo + nHi) / 2;
        if (params.slots[nMid].locatorKind < slot.locatorKind)
            nLo = nMid + 1;
        else
            nHi = nMid;
    }
    params.slots.InsertAt(nLo, slot);
}

// Call it after the box list changes. With no boxes both yaw flags stay set, the radii are 0 and
// the union is a default box. mainBox and heightOffset are not touched.
void FinishMeshParamsBounds(CGameMeshParams& params)
{
    params.flags |= MESH_PARAMS_ONE_YAW | MESH_PARAMS_NO_YAW;
    params.boxRadius = 0;
    for (int i = 0; i < params.boxes.GetSize(); ++i) {
        const SMeshParamsBox& box = params.boxes[i];
        for (int nLength : {GetLength2D(box.x0, box.y0), GetLength2D(box.x0, box.y1), GetLength2D(box.x1, box.y0),
                            GetLength2D(box.x1, box.y1)})
            params.boxRadius = static_cast<int16_t>(std::max<int>(params.boxRadius, nLength));
        // Comparing neighbours is enough, since all yaws are equal exactly when each adjacent pair
        // is.
        if (i > 0 && box.yaw != params.boxes[i - 1].yaw)
            params.flags &= ~MESH_PARAMS_ONE_YAW;
        if (box.yaw != 0)
            params.flags &= ~MESH_PARAMS_NO_YAW;
    }
    SMeshParamsBox& u = params.unionBox;
    u = SMeshParamsBox();
    // A second pass is needed because whether all boxes share one yaw is known only after the
    // first has seen every box.
    for (int i = 0; i < params.boxes.GetSize(); ++i) {
        const SMeshParamsBox& box = params.boxes[i];
        int32_t nMinX = box.x0, nMinY = box.y0, nMaxX = box.x1, nMaxY = box.y1;
        if (!(params.flags & MESH_PARAMS_ONE_YAW))
            TurnedBoxRect(box, nMinX, nMinY, nMaxX, nMaxY);
        if (i == 0) {
            // The first box seeds the union, including top and bottom. Growing from zeros instead
            // would stretch a lone box at x 10 to 20 back to 0.
            u = box;
            if (!(params.flags & MESH_PARAMS_ONE_YAW))
                u.yaw = 0;
            u.x0 = static_cast<int16_t>(nMinX), u.y0 = static_cast<int16_t>(nMinY);
            u.x1 = static_cast<int16_t>(nMaxX), u.y1 = static_cast<int16_t>(nMaxY);
            continue;
        }
        u.x0 = static_cast<int16_t>(std::min<int32_t>(u.x0, nMinX));
        u.y0 = static_cast<int16_t>(std::min<int32_t>(u.y0, nMinY));
        u.x1 = static_cast<int16_t>(std::max<int32_t>(u.x1, nMaxX));
        u.y1 = static_cast<int16_t>(std::max<int32_t>(u.y1, nMaxY));
        u.bottom = std::min(u.bottom, box.bottom);
        u.top = std::max(u.top, box.top);
    }
    // The seed copy brought along the first box's node, which does not stand for the whole union.
    u.nodeId = 0;
    params.radius = params.boxRadius;
}

// The name and scale of dst are left alone, so the caller has to set them. Kinds are unchanged, so
// the slots stay sorted. Each number is truncated separately, so scaled bounds can differ slightly
// from ones rebuilt out of the scaled boxes.
void CopyScaledMeshParams(CGameMeshParams& dst, const CGameMeshParams& src, int nPercent)
{
    dst.flags = src.flags;
    dst.animLength = src.animLength;
    dst.slots.SetSize(src.slots.GetSize());
    for (int i = 0; i < src.slots.GetSize(); ++i) {
        dst.slots[i] = src.slots[i];
        dst.slots[i].x = Scale16(src.slots[i].x, nPercent);
        dst.slots[i].y = Scale16(src.slots[i].y, nPercent);
        dst.slots[i].z = Scale16(src.slots[i].z, nPercent);
    }
    dst.boxes.SetSize(src.boxes.GetSize());
    for (int i = 0; i < src.boxes.GetSize(); ++i)
        dst.boxes[i] = ScaledBox(src.boxes[i], nPercent);
    dst.mainBox = ScaledBox(src.mainBox, nPercent);
    dst.unionBox = ScaledBox(src.unionBox, nPercent);
    dst.boxRadius = Scale16(src.boxRadius, nPercent);
    dst.radius = Scale16(src.radius, nPercent);
    dst.heightOffset = Scale16(src.heightOffset, nPercent);
}
