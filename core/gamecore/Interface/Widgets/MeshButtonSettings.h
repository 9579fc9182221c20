#pragma once
// Tuning values of the mesh buttons (buttons that show a turning model of an object): the steps of the
// developer keys that move a preview's view values, the view and lighting overrides those keys tune,
// the preview cache's switch and limit, the right stick's turn rates and the close view's head framing
// height. Console variables ("MeshButton.*"), registered at start-up; each takes its default from its
// console description. One record behind its accessor; main thread only.
#include <vector>

struct SConsoleDecl;

// The override view values in their console order (which differs from a view record's).
enum EMeshOverrideView {
    OVERRIDE_OFFSET_X,
    OVERRIDE_OFFSET_Y,
    OVERRIDE_HEIGHT,
    OVERRIDE_DISTANCE,
    OVERRIDE_YAW,
    OVERRIDE_PITCH,
    OVERRIDE_ANGLE_D,
    OVERRIDE_ANGLE_E,
    OVERRIDE_ANGLE_F,
    OVERRIDE_VIEW_VALUES,
};
// The override lighting values in their console order: sun diffuse and ambient colours, sun yaw and
// pitch, then the three post-processing values.
constexpr int OVERRIDE_LIGHT_VALUES = 7;

struct SMeshButtonSettings {
    SMeshButtonSettings();

    // Non-zero: every mesh button draws with the override view, which the tuning keys change.
    int TuneOverrideView;
    // Non-zero: the tuning keys change the view of the mesh button under the cursor.
    int TuneButtonView;
    float OverrideView[OVERRIDE_VIEW_VALUES];
    // Non-zero: every mesh button uses the override lighting.
    int OverrideLighting;
    int OverrideLight[OVERRIDE_LIGHT_VALUES];

    // Change per frame of a held tuning key: offsets x, y, z, camera distance, camera azimuth, camera
    // polar angle, and each of the model's three rotation angles.
    float TuneStepX;
    float TuneStepY;
    float TuneStepZ;
    float TuneStepDistance;
    float TuneStepAzimuth;
    float TuneStepPolar;
    float TuneStepRotation;
    // Non-zero: rendered previews are shared through the preview cache; at the limit the oldest previews
    // no button holds are released.
    int PreviewCache;
    int PreviewCacheLimit;
    // Radians per second of a fully deflected right stick on a turnable button's camera (the azimuth is
    // decreased by its change, so the default sideways rate is negative).
    float PadAzimuthRate;
    float PadPolarRate;
    // Base of the height shift of a model in the close view (38/256).
    float HeadFramingHeight;
};
SMeshButtonSettings& MeshButtonSettings();
// The console entries of the record, in registration order.
std::vector<SConsoleDecl> DescribeMeshButtonSettings(SMeshButtonSettings& v);
