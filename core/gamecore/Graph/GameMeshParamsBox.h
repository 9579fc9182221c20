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
