// The demo's particle effects as the build writes them: every particle's texture suits the way it is
// drawn. A glow adds its texels' colour to the screen whatever their alpha, so its texture must be black
// wherever the shape ends; a blended puff shows by its alpha, which must be 0 there.
#include "3dengineex/ParticleEx/ParticleFile.h"
#include "common/TempDir.h"
#include "tools/lib/DemoParticles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr size_t DDS_HEADER_BYTES = 128;

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint32_t HeaderWord(const std::vector<uint8_t>& arrFile, size_t nOffset)
{
    return uint32_t(arrFile[nOffset]) | uint32_t(arrFile[nOffset + 1]) << 8 | uint32_t(arrFile[nOffset + 2]) << 16 |
           uint32_t(arrFile[nOffset + 3]) << 24;
}

// The brightest colour channel and the alpha of the texels on a texture's rim, and the brightest channel
// anywhere, of an uncompressed 32-bit texture.
struct SRim {
    int nRimColour = 0, nRimAlpha = 0, nPeakColour = 0;
};

SRim MeasureRim(const std::vector<uint8_t>& arrFile)
{
    const uint32_t nHeight = HeaderWord(arrFile, 12), nWidth = HeaderWord(arrFile, 16);
    SRim rim;
    for (uint32_t y = 0; y < nHeight; ++y)
        for (uint32_t x = 0; x < nWidth; ++x) {
            const uint8_t* p = &arrFile[DDS_HEADER_BYTES + 4 * (y * nWidth + x)];
            const int nColour = std::max({p[0], p[1], p[2]});
            rim.nPeakColour = std::max(rim.nPeakColour, nColour);
            if (x == 0 || y == 0 || x == nWidth - 1 || y == nHeight - 1) {
                rim.nRimColour = std::max(rim.nRimColour, nColour);
                rim.nRimAlpha = std::max(rim.nRimAlpha, int(p[3]));
            }
        }
    return rim;
}

TEST(DemoParticleLooks, GlowsFadeToBlackAtTheirRimAndPuffsToNoAlpha)
{
    CTempDir dir;
    std::string strError;
    ASSERT_TRUE(WriteDemoParticles(dir.Path().string(), strError)) << strError;
    int nGlows = 0, nBlended = 0;
    for (const std::string& strName : DemoParticleNames()) {
        const std::vector<uint8_t> arrEffect = ReadBytes(dir.Path() / "Particles" / strName);
        SParticlesFile file;
        ASSERT_TRUE(file.ReadImage(arrEffect.data(), arrEffect.size())) << strName;
        for (const auto& pParticle : file.m_arrParticles)
            for (const std::string& strTexture : pParticle->arrTextures) {
                SCOPED_TRACE(strName + " " + pParticle->strName + " " + strTexture);
                const std::vector<uint8_t> arrTexture =
                    ReadBytes(dir.Path() / "textures" / "Particles" / strTexture.substr(strTexture.rfind('\\') + 1));
                ASSERT_GT(arrTexture.size(), DDS_HEADER_BYTES);
                const SRim rim = MeasureRim(arrTexture);
                EXPECT_GT(rim.nPeakColour, 200) << "the shape shows";
                if (pParticle->nBlendGroup == 0) {
                    ++nGlows;
                    EXPECT_EQ(rim.nRimColour, 0) << "an added texture shows as a square";
                } else {
                    ++nBlended;
                    EXPECT_EQ(rim.nRimAlpha, 0) << "a blended texture shows as a square";
                }
            }
    }
    // Fire, sparks, rain, the spell trail, the lights, marks and the hero's arrow on the round map glow;
    // smoke, scorch marks and the five map signs drawn as discs are blended.
    EXPECT_GE(nGlows, 10);
    EXPECT_EQ(nBlended, 7);
}

} // namespace
