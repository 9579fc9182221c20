#pragma once
// The picture cache of the mesh buttons: 64 x 64 render targets holding a still picture of a non-hero
// model, shared by every button that shows the same object (and the same equipment variant) from the same
// view in the same light. The cache holds one texture reference per entry and each button that shows the
// picture one more. At the limit the least recently used pictures that only the cache still holds are
// dropped. Everything goes when the device is lost and when the in-game interface is torn down. Process
// wide, main thread only.
#include <cstdint>

class c_D3DTEXTURE;

constexpr int MESH_PICTURE_SIZE = 64;
constexpr int MESH_VIEW_VALUES = 9;
constexpr int MESH_LIGHT_VALUES = 7;
// Pictures dropped beyond what the limit needs, so that eviction does not run for every new picture.
constexpr int MESH_PICTURE_EVICTION_SLACK = 8;

// What a picture shows. The lighting values take part in the match: two looks of one button that light
// the model differently must not share a picture.
struct SMeshPictureKey {
    int32_t nHandle = 0;
    int32_t nEquipment = 0;
    int32_t arrLight[MESH_LIGHT_VALUES] = {};
    float arrView[MESH_VIEW_VALUES] = {};

    bool operator==(const SMeshPictureKey& other) const;
};

struct CAnimButtonMeshCache {
    SMeshPictureKey key;
    c_D3DTEXTURE* pTexture = nullptr;
    uint32_t nLastUse = 0;
};

// The first entry that shows the key: its time becomes nNow and the caller receives one new reference on
// its texture; null when none.
c_D3DTEXTURE* FindMeshPicture(const SMeshPictureKey& key, uint32_t nNow);
// Enters a rendered picture (the cache takes one new reference), evicting first when the cache is at
// nLimit entries.
void AddMeshPicture(const SMeshPictureKey& key, c_D3DTEXTURE* pTexture, uint32_t nNow, int nLimit);
// Releases every entry's reference and empties the cache; pictures that buttons still hold survive with
// those buttons.
void ReleaseMeshButtonTextures();
int GetMeshPictureCount();
const CAnimButtonMeshCache* GetMeshPicture(int nIndex);
