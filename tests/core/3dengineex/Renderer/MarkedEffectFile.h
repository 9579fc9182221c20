#pragma once
// Effects for tests whose techniques can be told apart on the null device: technique i has one pass that
// sets the render state AlphaRef to EffectMark(i), so the recorded state changes show which techniques
// ran, in order.
#include "platform/gfx/NullGfxDevice.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

inline uint32_t EffectMark(int nTechnique)
{
    return 100u + uint32_t(nTechnique);
}

// arrParameters: "type name" pairs as the effect format writes them.
inline std::string MarkedEffectText(const std::vector<std::string>& arrParameters,
                                    const std::vector<std::string>& arrTechniques)
{
    std::string strText;
    for (const std::string& strParameter : arrParameters)
        strText += "param " + strParameter + "\n";
    for (size_t i = 0; i < arrTechniques.size(); ++i) {
        strText += "technique " + arrTechniques[i] + "\npass\nstate AlphaRef " + std::to_string(EffectMark(int(i))) +
                   "\nvertex\nvoid main() { gl_Position = QmDeviceClip(vec4(aPosition.xyz, 1.0)); }\nend\n"
                   "fragment\nvoid main() { oColor = vec4(1.0); }\nend\nendpass\nendtechnique\n";
    }
    return strText;
}

// Writes "efx/<name>" under the data folder.
inline void WriteMarkedEffect(const std::filesystem::path& folder, const std::string& strName,
                              const std::vector<std::string>& arrParameters,
                              const std::vector<std::string>& arrTechniques)
{
    std::filesystem::create_directories(folder / "efx");
    std::ofstream((folder / "efx" / strName).string(), std::ios::binary)
        << MarkedEffectText(arrParameters, arrTechniques);
}

// The marks set on the device since its calls were cleared, in order: the techniques that ran.
inline std::vector<int> RecordedTechniques(const CNullGfxDevice& device)
{
    std::vector<int> arrTechniques;
    for (const SGfxCall& call : device.GetCalls()) {
        if (call.eCall == EGfxCall::RenderState && call.a == GFXRS_ALPHAREF && call.b >= 100)
            arrTechniques.push_back(int(call.b) - 100);
    }
    return arrTechniques;
}
