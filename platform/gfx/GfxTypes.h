#pragma once
// Values and records of the graphics device layer. Result codes, formats, state numbers and flags keep
// the numbering the engine's caches and messages rely on (render states index a 256-entry table,
// sampler states run 1..13, formats print by number), under our own names.
#include <cstdint>

#include "platform/io/LittleEndian.h"

using GfxResult = int32_t;

constexpr GfxResult GFX_OK = 0;
constexpr GfxResult GFXERR_DEVICELOST = int32_t(0x88760868);
constexpr GfxResult GFXERR_DEVICENOTRESET = int32_t(0x88760869);
constexpr GfxResult GFXERR_DRIVERINTERNALERROR = int32_t(0x88760827);
constexpr GfxResult GFXERR_INVALIDCALL = int32_t(0x8876086C);
constexpr GfxResult GFXERR_NOTAVAILABLE = int32_t(0x8876086A);
constexpr GfxResult GFXERR_OUTOFVIDEOMEMORY = int32_t(0x8876017C);
constexpr GfxResult GFXERR_INVALIDDATA = int32_t(0x88760B59);
constexpr GfxResult GFX_E_OUTOFMEMORY = int32_t(0x8007000E);

constexpr uint32_t GfxFourCC(char a, char b, char c, char d)
{
    return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 | uint32_t(uint8_t(d)) << 24;
}

enum EGfxFormat : uint32_t {
    GFXFMT_UNKNOWN = 0,
    GFXFMT_R8G8B8 = 20,
    GFXFMT_A8R8G8B8 = 21,
    GFXFMT_X8R8G8B8 = 22,
    GFXFMT_R5G6B5 = 23,
    GFXFMT_A1R5G5B5 = 25,
    GFXFMT_A4R4G4B4 = 26,
    GFXFMT_A8 = 28,
    GFXFMT_G16R16 = 34,
    GFXFMT_A2R10G10B10 = 35,
    GFXFMT_L8 = 50,
    GFXFMT_V8U8 = 60,
    GFXFMT_D24S8 = 75,
    GFXFMT_D24X8 = 77,
    GFXFMT_D16 = 80,
    GFXFMT_INDEX16 = 101,
    GFXFMT_INDEX32 = 102,
    GFXFMT_R16F = 111,
    GFXFMT_G16R16F = 112,
    GFXFMT_A16B16G16R16F = 113,
    GFXFMT_R32F = 114,
    GFXFMT_DXT1 = GfxFourCC('D', 'X', 'T', '1'),
    GFXFMT_DXT2 = GfxFourCC('D', 'X', 'T', '2'),
    GFXFMT_DXT3 = GfxFourCC('D', 'X', 'T', '3'),
    GFXFMT_DXT4 = GfxFourCC('D', 'X', 'T', '4'),
    GFXFMT_DXT5 = GfxFourCC('D', 'X', 'T', '5'),
};

// Render state numbers (index into a 256-entry table).
enum EGfxRenderState : uint32_t {
    GFXRS_ZENABLE = 7,
    GFXRS_FILLMODE = 8,
    GFXRS_ZWRITEENABLE = 14,
    GFXRS_ALPHATESTENABLE = 15,
    GFXRS_SRCBLEND = 19,
    GFXRS_DESTBLEND = 20,
    GFXRS_CULLMODE = 22,
    GFXRS_ZFUNC = 23,
    GFXRS_ALPHAREF = 24,
    GFXRS_ALPHAFUNC = 25,
    GFXRS_ALPHABLENDENABLE = 27,
    GFXRS_STENCILENABLE = 52,
    GFXRS_STENCILFAIL = 53,
    GFXRS_STENCILZFAIL = 54,
    GFXRS_STENCILPASS = 55,
    GFXRS_STENCILFUNC = 56,
    GFXRS_STENCILREF = 57,
    GFXRS_STENCILMASK = 58,
    GFXRS_STENCILWRITEMASK = 59,
    GFXRS_FOGENABLE = 28,
    GFXRS_CLIPPLANEENABLE = 152,
    GFXRS_POINTSIZE = 154,
    GFXRS_MULTISAMPLEANTIALIAS = 161,
    GFXRS_POINTSIZE_MAX = 166,
    GFXRS_COLORWRITEENABLE = 168,
    GFXRS_BLENDOP = 171,
    // Two-sided stencil: counter-clockwise faces take the CCW operations below, clockwise ones the above.
    GFXRS_TWOSIDEDSTENCILMODE = 185,
    GFXRS_CCW_STENCILFAIL = 186,
    GFXRS_CCW_STENCILZFAIL = 187,
    GFXRS_CCW_STENCILPASS = 188,
    GFXRS_CCW_STENCILFUNC = 189,
};
constexpr int GFX_RENDER_STATES = 256;

// Sampler state numbers 1..13.
enum EGfxSamplerState : uint32_t {
    GFXSAMP_ADDRESSU = 1,
    GFXSAMP_ADDRESSV = 2,
    GFXSAMP_ADDRESSW = 3,
    GFXSAMP_BORDERCOLOR = 4,
    GFXSAMP_MAGFILTER = 5,
    GFXSAMP_MINFILTER = 6,
    GFXSAMP_MIPFILTER = 7,
    GFXSAMP_MIPMAPLODBIAS = 8,
    GFXSAMP_MAXMIPLEVEL = 9,
    GFXSAMP_MAXANISOTROPY = 10,
    GFXSAMP_SRGBTEXTURE = 11,
    GFXSAMP_ELEMENTINDEX = 12,
    GFXSAMP_DMAPOFFSET = 13,
};
constexpr int GFX_SAMPLER_STATES = 13;
constexpr int GFX_SAMPLERS = 8;
constexpr int GFX_STREAMS = 2;
// Stream frequency settings: stream 0 repeats its indexed geometry for n instances
// (GFX_STREAMSOURCE_INDEXEDDATA | n) while stream 1 steps once per instance (GFX_STREAMSOURCE_INSTANCEDATA | 1).
constexpr uint32_t GFX_STREAMSOURCE_INDEXEDDATA = 1u << 30;
constexpr uint32_t GFX_STREAMSOURCE_INSTANCEDATA = 2u << 30;
constexpr int GFX_VS_CONSTANTS = 256;
constexpr int GFX_CLIP_PLANES = 6;

// Texture filters of the sampler states.
constexpr uint32_t GFXTEXF_NONE = 0;
constexpr uint32_t GFXTEXF_POINT = 1;
constexpr uint32_t GFXTEXF_LINEAR = 2;
constexpr uint32_t GFXTEXF_ANISOTROPIC = 3;

// Texture address modes.
constexpr uint32_t GFXTADDRESS_WRAP = 1;
constexpr uint32_t GFXTADDRESS_MIRROR = 2;
constexpr uint32_t GFXTADDRESS_CLAMP = 3;

// Compare functions (depth, alpha).
constexpr uint32_t GFXCMP_NEVER = 1;
constexpr uint32_t GFXCMP_LESS = 2;
constexpr uint32_t GFXCMP_EQUAL = 3;
constexpr uint32_t GFXCMP_LESSEQUAL = 4;
constexpr uint32_t GFXCMP_GREATER = 5;
constexpr uint32_t GFXCMP_NOTEQUAL = 6;
constexpr uint32_t GFXCMP_GREATEREQUAL = 7;
constexpr uint32_t GFXCMP_ALWAYS = 8;

// Blend factors.
constexpr uint32_t GFXBLEND_ZERO = 1;
constexpr uint32_t GFXBLEND_ONE = 2;
constexpr uint32_t GFXBLEND_SRCCOLOR = 3;
constexpr uint32_t GFXBLEND_INVSRCCOLOR = 4;
constexpr uint32_t GFXBLEND_SRCALPHA = 5;
constexpr uint32_t GFXBLEND_INVSRCALPHA = 6;
constexpr uint32_t GFXBLEND_DESTALPHA = 7;
constexpr uint32_t GFXBLEND_INVDESTALPHA = 8;
constexpr uint32_t GFXBLEND_DESTCOLOR = 9;
constexpr uint32_t GFXBLEND_INVDESTCOLOR = 10;

// Stencil operations.
constexpr uint32_t GFXSTENCILOP_KEEP = 1;
constexpr uint32_t GFXSTENCILOP_ZERO = 2;
constexpr uint32_t GFXSTENCILOP_REPLACE = 3;
constexpr uint32_t GFXSTENCILOP_INCRSAT = 4;
constexpr uint32_t GFXSTENCILOP_DECRSAT = 5;
constexpr uint32_t GFXSTENCILOP_INVERT = 6;
constexpr uint32_t GFXSTENCILOP_INCR = 7;
constexpr uint32_t GFXSTENCILOP_DECR = 8;

// Cull modes.
constexpr uint32_t GFXCULL_NONE = 1;
constexpr uint32_t GFXCULL_CW = 2;
constexpr uint32_t GFXCULL_CCW = 3;

// Texture stage states.
constexpr uint32_t GFXTSS_TEXCOORDINDEX = 11;
constexpr uint32_t GFXTSS_TEXTURETRANSFORMFLAGS = 24;

// Flexible vertex formats: the layouts the device understands without a declaration.
// The position field (bits 1-3): XYZ, XYZRHW, or XYZB1..XYZB5 (a position followed by 1..5 blend betas).
constexpr uint32_t GFXFVF_POSITION_MASK = 0x00E;
constexpr uint32_t GFXFVF_XYZ = 0x002;
constexpr uint32_t GFXFVF_XYZRHW = 0x004;
constexpr uint32_t GFXFVF_XYZB1 = 0x006;
constexpr uint32_t GFXFVF_XYZB4 = 0x00C;
constexpr uint32_t GFXFVF_XYZB5 = 0x00E;
// Three floats after the position and betas.
constexpr uint32_t GFXFVF_NORMAL = 0x010;
// The last beta holds four bone bytes instead of a weight.
constexpr uint32_t GFXFVF_LASTBETA_UBYTE4 = 0x1000;
constexpr uint32_t GFXFVF_DIFFUSE = 0x040;
// A second colour after the diffuse one (aColor1 of the effects).
constexpr uint32_t GFXFVF_SPECULAR = 0x080;
constexpr uint32_t GFXFVF_TEX1 = 0x100;
constexpr uint32_t GFXFVF_TEX2 = 0x200;
constexpr uint32_t GFXFVF_TEX3 = 0x300;
constexpr uint32_t GFXFVF_TEXCOUNT_MASK = 0xF00;
constexpr uint32_t GFXFVF_TEXCOUNT_SHIFT = 8;

enum EGfxPrimitive : uint32_t {
    GFXPT_POINTLIST = 1, GFXPT_LINELIST, GFXPT_LINESTRIP, GFXPT_TRIANGLELIST, GFXPT_TRIANGLESTRIP, GFXPT_TRIANGLEFAN
};

// Resource usages.
constexpr uint32_t GFXUSAGE_RENDERTARGET = 0x1;
constexpr uint32_t GFXUSAGE_DEPTHSTENCIL = 0x2;
constexpr uint32_t GFXUSAGE_DYNAMIC = 0x200;
enum EGfxPool : uint32_t { GFXPOOL_DEFAULT = 0, GFXPOOL_MANAGED = 1, GFXPOOL_SYSTEMMEM = 2, GFXPOOL_SCRATCH = 3 };

// Lock flags.
constexpr uint32_t GFXLOCK_READONLY = 0x10;
constexpr uint32_t GFXLOCK_DISCARD = 0x2000;
constexpr uint32_t GFXLOCK_NO_DIRTY_UPDATE = 0x8000;

// Clear flags.
constexpr uint32_t GFXCLEAR_TARGET = 0x1;
constexpr uint32_t GFXCLEAR_ZBUFFER = 0x2;
constexpr uint32_t GFXCLEAR_STENCIL = 0x4;

// Capability bits.
constexpr uint32_t GFXCAPS2_FULLSCREENGAMMA = 0x20000;

struct SGfxRect {
    int32_t nLeft, nTop, nRight, nBottom;
};

struct SGfxLockedRect {
    int32_t nPitch = 0;
    void* pBits = nullptr;
};

struct SGfxLockedBox {
    int32_t nRowPitch = 0;
    int32_t nSlicePitch = 0;
    void* pBits = nullptr;
};

struct SGfxSurfaceDesc {
    uint32_t nFormat = GFXFMT_UNKNOWN;
    uint32_t nUsage = 0;
    uint32_t nPool = GFXPOOL_MANAGED;
    uint32_t nWidth = 0;
    uint32_t nHeight = 0;
};

struct SGfxViewport {
    uint32_t nX = 0, nY = 0, nWidth = 0, nHeight = 0;
    float fMinZ = 0.0f, fMaxZ = 1.0f;
};

// What the device can do, in the terms the engine checks at creation.
struct SGfxCaps {
    uint32_t nCaps2 = 0;
    uint32_t nMaxTextureWidth = 0;
    uint32_t nMaxTextureHeight = 0;
    uint32_t nMaxSimultaneousTextures = 0;
    uint32_t nNumSimultaneousRTs = 0;
    uint32_t nMaxPrimitiveCount = 0;
    float fMaxPointSize = 0.0f;
    uint32_t nVertexShaderVersion = 0;  // major << 8 | minor
    uint32_t nPixelShaderVersion = 0;
};

struct SGfxPresentParams {
    uint32_t nWidth = 0;
    uint32_t nHeight = 0;
    uint32_t nFormat = GFXFMT_A8R8G8B8;
    uint32_t nBackBuffers = 2;
    uint32_t nMultisampleType = 0;
    uint32_t nMultisampleQuality = 0;
    int32_t bWindowed = 1;
    uint32_t nDepthStencilFormat = GFXFMT_D24S8;
    uint32_t nFlags = 0;
};

// Present flags.
constexpr uint32_t GFXPRESENTFLAG_LOCKABLE_BACKBUFFER = 0x1;
constexpr uint32_t GFXPRESENTFLAG_DISCARD_DEPTHSTENCIL = 0x2;

// Vertex declaration element types and usages (the numbering of the engine's mesh declarations).
constexpr uint8_t GFXDECLTYPE_FLOAT1 = 0;
constexpr uint8_t GFXDECLTYPE_FLOAT2 = 1;
constexpr uint8_t GFXDECLTYPE_FLOAT3 = 2;
constexpr uint8_t GFXDECLTYPE_FLOAT4 = 3;
constexpr uint8_t GFXDECLTYPE_D3DCOLOR = 4;
constexpr uint8_t GFXDECLTYPE_UBYTE4 = 5;
constexpr uint8_t GFXDECLTYPE_UBYTE4N = 8;
constexpr uint8_t GFXDECLTYPE_FLOAT16_2 = 15;
constexpr uint8_t GFXDECLTYPE_FLOAT16_4 = 16;
constexpr uint8_t GFXDECLUSAGE_POSITION = 0;
constexpr uint8_t GFXDECLUSAGE_BLENDWEIGHT = 1;
constexpr uint8_t GFXDECLUSAGE_BLENDINDICES = 2;
constexpr uint8_t GFXDECLUSAGE_NORMAL = 3;
constexpr uint8_t GFXDECLUSAGE_TEXCOORD = 5;
constexpr uint8_t GFXDECLUSAGE_TANGENT = 6;
constexpr uint8_t GFXDECLUSAGE_COLOR = 10;

// One element of a vertex declaration.
struct SGfxVertexElement {
    uint16_t nStream, nOffset;
    uint8_t nType, nMethod, nUsage, nUsageIndex;
};

// 256 entries per channel, 0..65535.
struct SGfxGammaRamp {
    uint16_t arrRed[256];
    uint16_t arrGreen[256];
    uint16_t arrBlue[256];
};

// Bytes of one row of nWidth texels of a format (a row of 4x4 blocks for the compressed formats); 0 for
// formats without a texel size.
uint32_t GfxRowBytes(uint32_t nFormat, uint32_t nWidth);
// Rows that hold nHeight texel rows (block rows for the compressed formats).
uint32_t GfxRowCount(uint32_t nFormat, uint32_t nHeight);
// True for DXT1..DXT5.
bool GfxIsCompressed(uint32_t nFormat);
// Levels of a full mip chain down to 1x1.
uint32_t GfxMipChainLength(uint32_t nWidth, uint32_t nHeight);
// Vertex size of an FVF code in bytes (position, diffuse and the texture-coordinate pairs).
uint32_t GfxFvfStride(uint32_t nFvf);
// True for pre-transformed positions (XYZRHW).
bool GfxFvfIsPretransformed(uint32_t nFvf);
// Bytes of the position and its blend betas (0 without a position).
uint32_t GfxFvfPositionSize(uint32_t nFvf);
