#pragma once
// Facts about a model that the game logic needs and the meshes do not carry in a usable form: its
// named points (slots) relative to the object's origin, the boxes it occupies, its reach and height,
// in game units (256 to a terrain square) in the object's own frame before its turn. One record per
// model name and scale.
#include <cstdint>

#include "enginecore/StdLib/Array.h"
#include "enginecore/StdLib/StringA.h"
#include "gamecore/Graph/GameMeshParamsBox.h"

class CSStream;

// Locator kinds: index of a named point in the locator kind names.
constexpr int LOCATOR_KIND_COUNT = 36;
constexpr int LOCATOR_CENTER = 21;
constexpr int LOCATOR_HIT = 23;
constexpr int LOCATOR_GROUND = 24;

// Record flags.
constexpr uint8_t MESH_PARAMS_LIGHTS = 0x01;
constexpr uint8_t MESH_PARAMS_PARTICLES = 0x02;
constexpr uint8_t MESH_PARAMS_ONE_YAW = 0x04;
constexpr uint8_t MESH_PARAMS_NO_YAW = 0x08;
constexpr uint8_t MESH_PARAMS_LOOPED = 0x10;

class CGameMeshParams {
public:
    using SBox = SMeshParamsBox;

    // Bytes of a stored box, and the fewest bytes a stored record takes besides its name's characters
    // (no slots, no boxes): the name's length, scale, flags, animation length, two empty arrays, the
    // main and union boxes, and the three radii.
    static constexpr int64_t STORED_BOX_BYTES = 17;
    static constexpr int64_t MIN_STORED_BYTES = 4 + 2 + 1 + 2 + 8 + 8 + 2 * STORED_BOX_BYTES + 6;

    // One named point of the model.
    struct SSlot {
        int16_t x = 0, y = 0, z = 0;
        int8_t locatorKind = -1;
        int16_t locatorIndex = -1;
        uint8_t angle0 = 0, angle1 = 0, angle2 = 0;

        bool Read(CSStream& stream);
        bool Write(CSStream& stream) const;
    };

    // The stored form: name, scale, flags, animation length, slots, boxes, main and union box, radii
    // and height offset. A slot array out of kind order is reported and put in order.
    bool Read(CSStream& stream);
    bool Write(CSStream& stream) const;

    CSStringA name;
    int16_t scale = 100;
    uint8_t flags = 0;
    int16_t animLength = 0;
    // Ordered by locatorKind (signed); equal kinds keep their order.
    CArray<SSlot> slots;
    CArray<SBox> boxes;
    SBox mainBox;
    SBox unionBox;
    int16_t boxRadius = 0;
    int16_t radius = 0;
    int16_t heightOffset = 0;
};

// The kind of a locator name (without case), -1 for null or an unknown name.
int GetLocatorSlotIndex(const char* szName);
// The name of a locator kind, null outside 0..35.
const char* GetLocatorName(int nKind);
// The first slot of that kind, or null.
const CGameMeshParams::SSlot* FindMeshParamsSlot(const CGameMeshParams& params, int nKind);
// A point of the model's frame (x, y) turned by the direction byte.
void TurnMeshPoint(int32_t x, int32_t y, uint8_t nDirection, int32_t& outX, int32_t& outY);
// The slot of that kind turned by the direction byte into (x, y, z); false (and zeros) without one.
bool GetSlotPosition(const CGameMeshParams& params, int nKind, uint8_t nDirection, int32_t (&out)[3]);
// Inserts a slot before the slots of its kind that are already there.
void InsertMeshParamsSlot(CGameMeshParams& params, const CGameMeshParams::SSlot& slot);
// Derives the yaw flags, boxRadius, unionBox and radius from the boxes.
void FinishMeshParamsBounds(CGameMeshParams& params);
// dst = src with every length multiplied by percent / 100 (truncating).
void CopyScaledMeshParams(CGameMeshParams& dst, const CGameMeshParams& src, int nPercent);

// Stored forms of boxes (17 bytes).
bool ReadMeshParamsBox(CSStream& stream, SMeshParamsBox& box);
bool WriteMeshParamsBox(CSStream& stream, const SMeshParamsBox& box);
