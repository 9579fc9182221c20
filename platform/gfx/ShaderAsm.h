#pragma once
// Translation of the shader assembly the engine writes at run time into GLSL. The subset is what the
// engine's built-in shaders use: shaders of versions 1.x to 3.0 with "def", and the arithmetic
// instructions mov, add, sub, mul, mad, lrp, dp3, dp4, min, max, rcp and rsq, with write masks, swizzles
// and negated sources.
// - Pixel shaders: "dcl" of texture coordinates and of the colour v0, 2D samplers, texld; registers r, t,
//   v0, c0..c31, s and oC0.
// - Vertex shaders (both "vs_1_1" and "vs.1.1"): inputs declared by usage ("dcl_position v0",
//   "dcl_color v1", "dcl_texcoord1 v3", "dcl_normal"), m4x4, constants c0..c255 and the outputs oPos (in
//   the engine's 0..w depth), oD0, oD1, oT0..oT7 and oFog (dropped). A vertex shader beyond the subset
//   is still accepted, without GLSL: the devices then draw pre-transformed vertices, or untransformed
//   positions through its constants c0..c3.
#include <cstdint>
#include <string>

struct SShaderTranslation {
    bool bPixel = false;
    int nVersion = 0;        // major << 8 | minor
    uint32_t nSamplers = 0;  // bit per sampler register declared or read
    uint32_t nTexcoords = 0; // bit per texture-coordinate register read
    // The stage in GLSL (#version 330 core): a fragment shader, or a vertex shader whose inputs sit at the
    // devices' attribute locations and whose outputs (vColor, vColor1, t0..t7) feed the fragment stages.
    std::string strGlsl;
};

// The alpha test every translated shader ends with (uniforms uAlphaFunc, uAlphaRef; function AlphaPasses),
// for the device's own fragment shaders too.
extern const char* const ALPHA_TEST_GLSL;

// Translates the text; false with a reason (line number and what was wrong) in strError. A vertex shader
// beyond the subset gives true with an empty strGlsl and the reason in strError.
bool TranslateShaderAsm(const std::string& strText, SShaderTranslation& result, std::string& strError);
