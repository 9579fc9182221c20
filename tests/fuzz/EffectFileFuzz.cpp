// Feeds arbitrary text to the effect file parser on the null device, then looks up what it made.
#include "FuzzSupport.h"
#include "platform/gfx/GfxEffect.h"
#include "platform/gfx/NullGfxDevice.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static CNullGfxDevice s_device{SGfxPresentParams{}};
    std::string strError;
    std::unique_ptr<CGfxEffect> pEffect(
        CGfxEffect::Create(s_device, std::string(reinterpret_cast<const char*>(pData), nSize), {"SKINNED"}, strError));
    if (pEffect) {
        for (int nTechnique = 0; nTechnique < pEffect->GetTechniqueCount(); ++nTechnique)
            pEffect->ValidateTechnique(nTechnique);
        pEffect->FindTechnique("Default");
    }
    return 0;
}
