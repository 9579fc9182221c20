#pragma once
// Translation of the shader assembly the engine writes at run time into GLSL. The subset is what the
// engine's built-in shaders use: pixel shaders of versions 1.x to 3.0 with "dcl" of texture coordinates
// and 2D samplers, "def", and the arithmetic instructions mov, add, sub, mul, mad, lrp, dp3, dp4, min,
// max, rcp, rsq and texld, with write masks, swizzles and negated sources; registers r, t, c, s and
// oC0. Vertex shaders are checked for their version line only (both "vs_1_1" and "vs.1.1"): the devices
// draw pre-transformed and fixed-layout vertices without them, and untransformed positions under a vertex
// shader through its constants c0..c3 (the m4x4 of the engine's occlusion-query shaders).
#include <cstdint>
#include <string>

struct SShaderTranslation {
    bool bPixel = false;
    int nVersion = 0;        // major << 8 | minor
    uint32_t nSamplers = 0;  // bit per sampler register declared or read
    uint32_t nTexcoords = 0; // bit per texture-coordinate register read
    std::string strGlsl;     // fragment shader (#version 330 core), pixel shaders only
};

// The alpha test every translated shader ends with (uniforms uAlphaFunc, uAlphaRef; function AlphaPasses),
// for the device's own fragment shaders too.
extern const char* const ALPHA_TEST_GLSL;

// Translates the text; false with a reason (line number and what was wrong) in strError.
bool TranslateShaderAsm(const std::string& strText, SShaderTranslation& result, std::string& strError);
