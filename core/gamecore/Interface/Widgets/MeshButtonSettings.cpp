/*
 * Keeps one table of the mesh button settings, in which each row ties a console name and a help
 * text to a field and its default value. The table is used twice: the constructor applies its
 * defaults to the object being built, and a start-up initialiser registers the table of the single
 * shared object with the console. Asking for that shared object builds it on first use, so its
 * defaults are in place before its rows are registered.
 */
#include "gamecore/Interface/Widgets/MeshButtonSettings.h"

#include "enginecore/Misc/ConsoleDecl.h"

namespace {

// Runs during static initialisation, when other source files may not have initialised their
// globals yet. Fetching the settings through the accessor avoids depending on that order.
bool RegisterMeshButtonSettings()
{
    return RegisterConsoleDecls(DescribeMeshButtonSettings(MeshButtonSettings()));
}

// Exists for the side effect of its initialiser; nothing reads the value, hence the attribute.
[[maybe_unused]] const bool s_bMeshButtonSettingsRegistered = RegisterMeshButtonSettings();

} // namespace

SMeshButtonSettings::SMeshButtonSettings()
{
    // Describes *this and must not go through MeshButtonSettings(): the shared object is still
    // under construction here, and entering its static initialisation again is undefined
    // behaviour.
    ApplyConsoleDefaults(DescribeMeshButtonSettings(*this));
}

SMeshButtonSettings& MeshButtonSettings()
{
    // Built on the first call and kept until the program ends, so references to its fields outlive
    // the registration.
    static SMeshButtonSettings s_settings;
    return s_settings;
}

// Takes the object by non-const reference so that the rows name the fields of that very instance.
// A new setting needs a field and a row here to get both its default and its console name.
std::vector<SConsoleDecl> DescribeMeshButtonSettings(SMeshButtonSettings& v)
{
    // Tuning steps count per frame, so 0.01 at 60 frames a second moves a value by 0.6 each
    // second, while pad rates count per second: 2.0 radians makes a full turn in about 3.1
    // seconds. The cast on 0xFF000000u is needed because the value exceeds the largest int; it
    // keeps the bits and gives -16777216. Likewise -1 sets all 32 bits.
    return {
        ConsoleVar("MeshButton.TuneOverrideView", v.TuneOverrideView, 0,
                   "1: all mesh buttons draw with the override view, which the tuning keys change"),
        ConsoleVar("MeshButton.TuneButtonView", v.TuneButtonView, 0,
                   "1: the tuning keys change the view of the mesh button under the cursor"),
        ConsoleVar("MeshButton.OverrideX", v.OverrideView[OVERRIDE_OFFSET_X], 0.0f, "override model x offset"),
        ConsoleVar("MeshButton.OverrideY", v.OverrideView[OVERRIDE_OFFSET_Y], 0.0f, "override model y offset"),
        ConsoleVar("MeshButton.OverrideZ", v.OverrideView[OVERRIDE_HEIGHT], 0.0f, "override model height offset"),
        ConsoleVar("MeshButton.OverrideDistance", v.OverrideView[OVERRIDE_DISTANCE], 2.0f, "override camera distance"),
        ConsoleVar("MeshButton.OverrideYaw", v.OverrideView[OVERRIDE_YAW], 0.0f, "override camera yaw"),
        ConsoleVar("MeshButton.OverridePitch", v.OverrideView[OVERRIDE_PITCH], 0.3f, "override camera pitch"),
        ConsoleVar("MeshButton.OverrideAngleD", v.OverrideView[OVERRIDE_ANGLE_D], 0.0f, "override model angle d"),
        ConsoleVar("MeshButton.OverrideAngleE", v.OverrideView[OVERRIDE_ANGLE_E], 0.0f, "override model angle e"),
        ConsoleVar("MeshButton.OverrideAngleF", v.OverrideView[OVERRIDE_ANGLE_F], 0.0f, "override model angle f"),
        ConsoleVar("MeshButton.OverrideLighting", v.OverrideLighting, 0,
                   "1: all mesh buttons use the override lighting"),
        ConsoleVar("MeshButton.OverrideSunDiffuse", v.OverrideLight[0], -1, "override sun diffuse colour"),
        ConsoleVar("MeshButton.OverrideSunAmbient", v.OverrideLight[1], -1, "override sun ambient colour"),
        ConsoleVar("MeshButton.OverrideSunYaw", v.OverrideLight[2], 0, "override sun yaw (1/256 turns)"),
        ConsoleVar("MeshButton.OverrideSunPitch", v.OverrideLight[3], 0, "override sun pitch (1/256 turns)"),
        ConsoleVar("MeshButton.OverridePost1", v.OverrideLight[4], int(0xFF000000u), "override first post value"),
        ConsoleVar("MeshButton.OverridePost2", v.OverrideLight[5], 4, "override second post value"),
        ConsoleVar("MeshButton.OverridePost3", v.OverrideLight[6], -1, "override third post value"),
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
