#pragma once
// One box of an object's mesh parameters: a footprint rectangle turned about its own centre, with its
// height range. Coordinates are game units in the object's frame before the object's own turn.
#include <cstdint>

struct SMeshParamsBox {
    int16_t x0 = 0, x1 = 0;
    int16_t y0 = 0, y1 = 0;
    // Turn of the box about its centre ((x0 + x1) / 2, (y0 + y1) / 2), 256 steps to a turn.
    uint8_t yaw = 0;
    int16_t top = 0;
    int16_t bottom = 0;
    // Id of the model's bounds node that gave the box (0 when none).
    int32_t nodeId = 0;
};

// Kind bits of a footprint box: the 32-bit word a box carries beside its geometry (the id of the bounds
// node it came from, whose high bits the models use as kind bits). Boxes with any of the three "not
// solid" bits do not block by default; a house-area box marks the floor of a house: points in it lie in
// the house.
constexpr uint32_t FOOTPRINT_BOX_NOT_SOLID = 0x700000;
constexpr uint32_t FOOTPRINT_BOX_HOUSE_AREA = 0x200000;
// Kind bits of a gate's boxes: the closed leaf, and the space the leaf takes when open.
constexpr uint32_t GATE_BOX_LEAF = 0x1;
constexpr uint32_t GATE_BOX_SWEPT = 0x2;
inline uint32_t GetBoxKindBits(const SMeshParamsBox& box)
{
    return static_cast<uint32_t>(box.nodeId);
}
