#pragma once
// Tuning values of the mesh buttons (buttons that show a turning model of an object): the steps of the
// developer keys that move a preview's view values, the preview cache's switch and limit, the right
// stick's turn rates and the close view's head framing height. Console variables ("MeshButton.*"),
// registered at start-up; each takes its default from its console description. The mesh button control
// that reads them belongs to the dialog controls, which are not built yet. One record behind its
// accessor; main thread only.
#include <vector>

struct SConsoleDecl;

struct SMeshButtonSettings {
    SMeshButtonSettings();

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
