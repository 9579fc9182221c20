#pragma once
// Items lying on the ground: the world form an item takes when it leaves a carrier or is put down by a
// script or the console, made and placed in one place so that every drop keeps the item the same way.
// Main thread only; the level holds what is laid down.
#include <cstdint>

class CInventoryItem;
class CStoreable;
class CWorld;
struct CSPoint3D;

// What lies down: the item's template and the template of its world form, the 154-byte block an
// equipment artefact keeps, and the carried entry whose block, stack key and name an item artefact
// keeps (either may be null).
struct SGroundItem {
    uint32_t m_nItem = 0;
    uint32_t m_nForm = 0;
    const uint8_t* m_pEquipmentBlock = nullptr;
    const CInventoryItem* m_pEntry = nullptr;
};

// The template an item lies on the ground as: equipment its dropped form (params word 19), any other
// carried kind its own template; 0 for a template that is no item or equipment without a dropped form.
uint32_t GetItemGroundForm(uint32_t nItem);
// Makes the world form and places it at the point of the level, facing the direction. Equipment lies
// only as an equipment artefact, which keeps it, and nothing else lies as one. Null when nothing was made.
CStoreable* LayItemOnGround(CWorld& level, const CSPoint3D& at, uint8_t nDirection, const SGroundItem& item);
// The item lies at (x, y) of the level behind the world script object, at height z (0: on the surface),
// as the update's template when nUpdate is not 0, else in its own form. 1 when an object was made.
int DropItemAtPosition(uint32_t nWorldScriptObject, int32_t x, int32_t y, int32_t z, uint32_t nItem, uint32_t nUpdate);
