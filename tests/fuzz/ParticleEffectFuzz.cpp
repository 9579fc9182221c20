// Reads arbitrary bytes as a particle file, as the definition loader does, then runs an effect of it for
// two seconds of steps: whatever the file names, the running effect must only touch what exists.
#include "FuzzSupport.h"
#include "3dengineex/ParticleEx/ParticlesEmiter.h"
#include "3dengineex/ParticleEx/ParticlesMesh.h"

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    ErrorHook = IgnoreFuzzReport;
    auto pMesh = std::make_unique<CParticlesMesh>("fuzz.prt");
    pMesh->Read(pData, nSize, true);
    if (CParticlesEmiter* pEffect = CParticlesEmiter::Create()) {
        pEffect->Init(nullptr, pMesh.get(), 0);
        for (int nStep = 0; nStep < 60; ++nStep)
            pEffect->Update(1);
        pEffect->Destroy();
    }
    return 0;
}
