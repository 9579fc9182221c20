/*
 * Feeds small shader assembly texts to TranslateShaderAsm and looks for expected fragments in the
 * GLSL it produces. The outcome has three forms: translated, refused with false and a message, or,
 * for vertex shaders beyond the supported subset, accepted with a message but empty GLSL. The
 * version line decides between the pixel and vertex rules, which name their registers differently.
 * Checks search for substrings, so the surrounding GLSL may change without breaking them.
 */
#include "platform/gfx/ShaderAsm.h"

#include <gtest/gtest.h>

namespace {

TEST(ShaderAsm, TranslatesTheInstructionsOfTheBuiltInShaders)
{
    // Pairs one instruction with the statement expected for it. A single-component source is
    // spread over four, and a masked destination takes the same components from the whole result:
    // "mul r0.a, r0.a, r1.a" multiplies two .wwww vectors and keeps .w. The lrp operands change
    // order, because lrp takes its weight first and mix takes it last, with the value for weight 0
    // in front.
    const struct {
        const char* szLine;
        const char* szGlsl;
    } arrCases[] = {
        {"texld r0, t0, s0", "r0 = texture(s0, (t0).xy);"},
        {"mul r0, r0, c0", "r0 = r0 * c[0];"},
        {"mov r0, c0", "r0 = c[0];"},
        {"mov oC0, r2", "oC0 = r2;"},
        {"lrp r2.rgb, r1.a, c0, r0", "r2.xyz = (mix(r0, c[0], (r1).wwww)).xyz;"},
        {"mov r2.a, r0.a", "r2.w = ((r0).wwww).w;"},
        {"mul r0.a, r0.a, r1.a", "r0.w = ((r0).wwww * (r1).wwww).w;"},
        {"mad r1, -r0, c1, c2", "r1 = (-r0) * c[1] + c[2];"},
        {"dp3 r1, r0, c1", "r1 = vec4(dot((r0).xyz, (c[1]).xyz));"},
        {"add r3.xy, r0, c0.x", "r3.xy = (r0 + (c[0]).xxxx).xy;"},
    };
    for (const auto& c : arrCases) {
        SShaderTranslation result;
        std::string strError;
        // The prefix declares t0 and s0 for the texld case, and the other cases simply leave them
        // unused.
        ASSERT_TRUE(TranslateShaderAsm(std::string("ps_2_0\ndcl t0.xy\ndcl_2d s0\n") + c.szLine, result, strError))
            << c.szLine << ": " << strError;
        EXPECT_NE(result.strGlsl.find(c.szGlsl), std::string::npos) << c.szLine << "\n" << result.strGlsl;
        EXPECT_TRUE(result.bPixel);
        // The major version sits in the high byte and the minor in the low one, so 2.0 gives 0x200
        // and 1.1 gives 0x101.
        EXPECT_EQ(result.nVersion, 0x200);
    }
}

TEST(ShaderAsm, DefinedConstantsCommentsAndSamplers)
{
    SShaderTranslation result;
    std::string strError;
    // Covers both comment marks, // and ;, each following real text on its line.
    ASSERT_TRUE(TranslateShaderAsm("ps_2_0 // header\ndef c3, 1, 0.5, 0, 1 ; halves\ndcl_2d s1\n"
                                   "texld r0, t1, s1\nmul oC0, r0, c3\n",
                                   result, strError))
        << strError;
    // A constant defined in the text becomes a GLSL constant of its own, d3, and reads of c3 use
    // it instead of the c array that the caller fills.
    EXPECT_NE(result.strGlsl.find("const vec4 d3 = vec4(1.0, 0.5, 0.0, 1.0);"), std::string::npos) << result.strGlsl;
    EXPECT_NE(result.strGlsl.find("oC0 = r0 * d3;"), std::string::npos);
    // These are the highest index used plus one, not the number of registers used: s1 and t1
    // appear alone, yet both results are 2.
    EXPECT_EQ(result.nSamplers, 2u);
    EXPECT_EQ(result.nTexcoords, 2u);
}

TEST(ShaderAsm, DefinedValuesMayCarryTheFloatSuffix)
{
    // The renderer's built-in texts write constants as C float literals.
    SShaderTranslation result;
    std::string strError;
    ASSERT_TRUE(TranslateShaderAsm("ps_1_1 \ndef c0, 1.0f, 1.0f, 1.0f, 0.007f \nmov r0, c0 \n", result, strError))
        << strError;
    // The expected text stops after 0.007 without the closing bracket, so further printed digits
    // are accepted.
    EXPECT_NE(result.strGlsl.find("vec4(1.0, 1.0, 1.0, 0.007"), std::string::npos) << result.strGlsl;
}

TEST(ShaderAsm, RefusesWhatItCannotTranslate)
{
    const char* const arrBad[] = {
        "",                                   // no version
        "mov r0, c0",                         // no version line first
        "ps_2_0\nfrobnicate r0, r1",          // unknown instruction
        "ps_2_0\nmov r0",                     // operand count
        "ps_2_0\nmov c0, r0",                 // constant as destination
        "ps_2_0\nmov r0, r99",                // register out of range
        "ps_2_0\nmov r0.q, r1",               // bad mask
        "ps_2_0\ntexld r0, t0, c0",           // texld without a sampler
        "ps_2_0\ndef c0, 1, 2, x, 4",         // bad number
        "ps_2_0\ndef c0, 1, 2, 3ff, 4",       // a suffix twice
    };
    // Each refusal must also fill strError, so that the caller can report why the text was turned
    // down.
    for (const char* szText : arrBad) {
        SShaderTranslation result;
        std::string strError;
        EXPECT_FALSE(TranslateShaderAsm(szText, result, strError)) << szText;
        EXPECT_FALSE(strError.empty()) << szText;
    }
}

TEST(ShaderAsm, PixelShadersReadTheInterpolatedColour)
{
    // A particle's vertex colour reaches the pixel: v0 is the colour the vertex stage passes on.
    SShaderTranslation result;
    std::string strError;
    ASSERT_TRUE(TranslateShaderAsm("ps_2_0\ndcl t0.xy\ndcl v0\ndcl_2d s0\ntexld r0, t0, s0\nmul r0, r0, v0\nmov oC0, r0\n",
                                   result, strError))
        << strError;
    EXPECT_NE(result.strGlsl.find("in vec4 vColor;"), std::string::npos) << result.strGlsl;
    EXPECT_NE(result.strGlsl.find("r0 = r0 * vColor;"), std::string::npos) << result.strGlsl;
}

TEST(ShaderAsm, VertexShadersTranslateTheirInputsOutputsAndConstants)
{
    // Vertex constants are read from vc, not the c array of pixel shaders. A short swizzle repeats
    // its last component to fill four, so .xy becomes .xyyy. m4x4 takes four constants in a row,
    // one dot product each: c20 stands for vc[20] to vc[23].
    const struct {
        const char* szLine;
        const char* szGlsl;
    } arrCases[] = {
        {"mov oPos, v0", "oPos = v0;"},
        {"mov oD0, v1", "vColor = v1;"},
        {"mov oT1, v3", "t1 = v3;"},
        {"mul r0.xy, v0.xy, c10.xy", "r0.xy = ((v0).xyyy * (vc[10]).xyyy).xy;"},
        {"m4x4 oPos, v0, c20", "oPos = vec4(dot(v0, vc[20]), dot(v0, vc[21]), dot(v0, vc[22]), dot(v0, vc[23]));"},
        {"mad r1, v0.w, c11.x, c200", "r1 = (v0).wwww * (vc[11]).xxxx + vc[200];"},
    };
    for (const auto& c : arrCases) {
        SShaderTranslation result;
        std::string strError;
        ASSERT_TRUE(TranslateShaderAsm(std::string("vs_2_0\ndcl_position v0\ndcl_color v1\ndcl_texcoord1 v3\n") +
                                           c.szLine,
                                       result, strError))
            << c.szLine;
        // An accepted vertex shader may still carry a message when it has no GLSL, so the return
        // value alone doesn't prove that it was translated.
        EXPECT_TRUE(strError.empty()) << c.szLine << ": " << strError;
        EXPECT_FALSE(result.bPixel);
        EXPECT_NE(result.strGlsl.find(c.szGlsl), std::string::npos) << c.szLine << "\n" << result.strGlsl;
        // Inputs sit where the devices' layouts put position, colour and the second texture pair.
        EXPECT_NE(result.strGlsl.find("layout(location = 0) in vec4 v0;"), std::string::npos);
        EXPECT_NE(result.strGlsl.find("layout(location = 1) in vec4 v1;"), std::string::npos);
        EXPECT_NE(result.strGlsl.find("layout(location = 3) in vec4 v3;"), std::string::npos);
        // The engine's 0..w depth becomes GL's -w..w, and texture targets turn over.
        EXPECT_NE(result.strGlsl.find("gl_Position = vec4(oPos.x, oPos.y * uTarget.z, oPos.z * 2.0 - oPos.w, oPos.w);"),
                  std::string::npos);
    }
}

// Unlike the pixel texts refused above, these return true with empty GLSL and the reason in
// strError. A caller must therefore check strGlsl before compiling it. In the matrix case, m4x4 at
// c254 would need c254 to c257.
TEST(ShaderAsm, VertexShadersBeyondTheSubsetAreKeptWithoutGlsl)
{
    const char* const arrBeyond[] = {
        "vs_2_0\ndcl_position v0\nmov oPos, v5\n",         // an input never declared
        "vs_2_0\ndcl_blendweight v1\nmov oPos, v1\n",       // a usage the layouts do not carry
        "vs_2_0\ndcl_position v0\nsge r0, v0, c0\n",        // an instruction outside the subset
        "vs_2_0\ndcl_position v0\nm4x4 oPos, v0, c254\n",   // rows past the constants
        "vs_1_1\nmov oPos, t0\n",                           // a pixel register
    };
    for (const char* szText : arrBeyond) {
        SShaderTranslation result;
        std::string strError;
        EXPECT_TRUE(TranslateShaderAsm(szText, result, strError)) << szText;
        EXPECT_TRUE(result.strGlsl.empty()) << szText;
        EXPECT_FALSE(strError.empty()) << szText;
    }
    // The dotted version form of the water's occlusion-query shader translates, its fog output dropped.
    SShaderTranslation result;
    std::string strError;
    // r0 gets its w from c10.x, which is 1.0, so the matrix rows act on a complete position.
    ASSERT_TRUE(TranslateShaderAsm("vs.1.1\ndef c10, 1.0, 0.0, 0.0, 0.0\ndcl_position v0\nmov r0.xyz, v0.xyz\n"
                                   "mov r0.w, c10.x\nm4x4 oPos, r0, c0\nmov oFog, c10.x\n",
                                   result, strError))
        << strError;
    EXPECT_EQ(result.nVersion, 0x101);
    EXPECT_NE(result.strGlsl.find("oPos = vec4(dot(r0, vc[0])"), std::string::npos) << result.strGlsl;
    // The name must be missing from the whole text, because a leftover write to oFog would name a
    // variable that the GLSL doesn't declare.
    EXPECT_EQ(result.strGlsl.find("oFog"), std::string::npos);
}

} // namespace
