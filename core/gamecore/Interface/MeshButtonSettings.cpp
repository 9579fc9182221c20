#include "gamecore/Interface/MeshButtonSettings.h"

#include "enginecore/Misc/ConsoleDecl.h"

namespace {

bool RegisterMeshButtonSettings()
{
    return RegisterConsoleDecls(DescribeMeshButtonSettings(MeshButtonSettings()));
}

[[maybe_unused]] const bool s_bMeshButtonSettingsRegistered = RegisterMeshButtonSettings();

} // namespace

SMeshButtonSettings::SMeshButtonSettings()
{
    ApplyConsoleDefaults(DescribeMeshButtonSettings(*this));
}

SMeshButtonSettings& MeshButtonSettings()
{
    static SMeshButtonSettings s_settings;
    return s_settings;
}

std::vector<SConsoleDecl> DescribeMeshButtonSettings(SMeshButtonSettings& v)
{
    return {
        ConsoleVar("MeshButton.TuneStepX", v.TuneStepX, 0.01f, "x offset change per frame of a held tuning key"),
        ConsoleVar("MeshButton.TuneStepY", v.TuneStepY, 0.01f, "y offset change per frame of a held tuning key"),
        ConsoleVar("MeshButton.TuneStepZ", v.TuneStepZ, 0.01f, "z offset change per frame of a held tuning key"),
        ConsoleVar("MeshButton.TuneStepDistance", v.TuneStepDistance, 0.02f,
                   "camera distance change per frame of a held tuning key"),
        ConsoleVar("MeshButton.TuneStepAzimuth", v.TuneStepAzimuth, 0.01f,
                   "camera azimuth change per frame of a held tuning key"),
        ConsoleVar("MeshButton.TuneStepPolar", v.TuneStepPolar, 0.01f,
                   "camera polar angle change per frame of a held tuning key"),
        ConsoleVar("MeshButton.TuneStepRotation", v.TuneStepRotation, 0.01f,
                   "model rotation angle change per frame of a held tuning key"),
        ConsoleVar("MeshButton.PreviewCache", v.PreviewCache, 1, "non-zero: rendered previews are shared"),
        ConsoleVar("MeshButton.PreviewCacheLimit", v.PreviewCacheLimit, 50,
                   "cached previews at which the oldest unheld ones are released"),
        ConsoleVar("MeshButton.PadAzimuthRate", v.PadAzimuthRate, -2.0f,
                   "radians per second the right stick turns a button's camera sideways"),
        ConsoleVar("MeshButton.PadPolarRate", v.PadPolarRate, 2.0f,
                   "radians per second the right stick turns a button's camera up or down"),
        ConsoleVar("MeshButton.HeadFramingHeight", v.HeadFramingHeight, 0.1484375f,
                   "base height shift of a model in a button's close view"),
    };
}
