#pragma once
// The 256 edge-mask textures of the renderer's pass texture list: 32 x 32 grey masks, one for every
// combination of a sub-patch's eight neighbours, cut from one grey source bitmap
// ("Liquids/LavaMaskSource.bmp" of the data folder, 128 x 64, uncompressed, 24 or 8 bits a pixel). Mask
// k (0..7) is the 32 x 32 block at column k/2 of the lower half (k even) or the upper half (k odd);
// texture i holds per texel the smallest value of the masks whose bit is clear in i (255 when all are
// set). The fog map shapes its fog with them; the terrain's grass and lava pass reads them too.
//
// A source that cannot be used is reported and leaves the masks white (no edge shaping); the 256
// textures are made all the same. Main thread, at renderer start.
#include <cstddef>
#include <cstdint>
#include <vector>

class c_D3DTEXTURE;

constexpr int EDGE_MASK_TEXTURES = 256;
constexpr int EDGE_MASK_EDGE = 32;
constexpr int EDGE_MASK_SOURCE_WIDTH = 128;
constexpr int EDGE_MASK_SOURCE_HEIGHT = 64;

// Decodes a source bitmap into 128 x 64 grey bytes, row 0 on top; false (reported) at the first check
// that fails. An 8-bit palette holds at most 256 colours and every pixel must name one of them.
bool DecodeEdgeMaskSource(const uint8_t* pData, size_t nSize, uint8_t* pGrey);
// Reads the source bitmap of the data folder into the buffer (128 x 64 bytes); false (reported) when it
// cannot be opened or used. Without a data folder there is nothing to read and nothing is reported.
bool LoadEdgeMaskSource(uint8_t* pGrey);
// The 32 x 32 texels of edge-mask texture nIndex for the grey source.
void ComputeEdgeMask(const uint8_t* pGrey, int nIndex, uint8_t* pOut);
// Copies height rows of width bytes from tightly packed data into level 0 of an L8 texture.
bool FillL8Texture(c_D3DTEXTURE* pTexture, const uint8_t* pData);
// Releases the list's textures, then appends the 256 edge masks in index order.
void BuildEdgeMaskTextures(std::vector<c_D3DTEXTURE*>& arrPassTextures);
// Releases every texture of the list and empties it.
void ReleasePassTextures(std::vector<c_D3DTEXTURE*>& arrPassTextures);
