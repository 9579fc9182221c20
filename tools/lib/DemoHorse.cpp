/*
 * Defines the demo horse as data, a skeleton and boxes, plus functions that give each bone's turn
 * in a move. HorseSegments lays the moves out on one frame line, and the DemoFigure builders turn
 * all this into rigid meshes and a flat tree. The model and its tree are produced separately but
 * share the skeleton, so bone ids agree between them.
 */
#include "tools/lib/DemoHorse.h"

#include "tools/lib/DemoFigure.h"

#include <algorithm>
#include <filesystem>

namespace {

// These values index the skeleton's list and serve as parents and box bones, so both orders must
// stay the same.
enum EHorseBone { HORSE_ROOT, TRUNK, NECK, HORSE_HEAD, FRONT_LEFT, FRONT_RIGHT, BACK_LEFT, BACK_RIGHT, TAIL, SADDLE };

// Joints are offsets from the parent: the head sits at 1.5 + 0.25 + 0.75 = 2.5 high.
const CFigureSkeleton& HorseSkeleton()
{
    static const CFigureSkeleton s_skeleton = {
        {"Root", -1, {0, 0, 0}},
        {"Trunk", HORSE_ROOT, {0, 1.5f, 0}},
        {"Neck", TRUNK, {0, 0.25f, -0.95f}},
        {"Head", NECK, {0, 0.75f, -0.35f}},
        {"FrontLeftLeg", TRUNK, {0.3f, -0.25f, -0.8f}},
        {"FrontRightLeg", TRUNK, {-0.3f, -0.25f, -0.8f}},
        {"BackLeftLeg", TRUNK, {0.3f, -0.25f, 0.8f}},
        {"BackRightLeg", TRUNK, {-0.3f, -0.25f, 0.8f}},
        {"Tail", TRUNK, {0, 0.2f, 1.1f}},
        // Where a rider's feet go: its hips then rest on the saddle.
        {"PLACE1", TRUNK, {0, -0.7f, 0}},
    };
    return s_skeleton;
}

// Corners are in model space at bind, and the last number picks Coat (0) or Mane (1) from
// DemoHorseModel. The rigid meshes use only the first bone; the top-face choice matters to skinned
// meshes alone.
const std::vector<SFigureBox>& HorseBoxes()
{
    static const std::vector<SFigureBox> s_boxes = {
        {{-0.42f, 1.2f, -1.1f}, {0.42f, 1.85f, 1.1f}, TRUNK, FIGURE_TOP_SAME, 0},
        {{-0.2f, 1.6f, -1.2f}, {0.2f, 2.35f, -0.8f}, NECK, FIGURE_TOP_SAME, 0},
        {{-0.18f, 2.2f, -1.85f}, {0.18f, 2.55f, -1.1f}, HORSE_HEAD, FIGURE_TOP_SAME, 0},
        {{0.18f, 0.12f, -0.95f}, {0.42f, 1.3f, -0.65f}, FRONT_LEFT, FIGURE_TOP_HALF_PARENT, 0},
        {{-0.42f, 0.12f, -0.95f}, {-0.18f, 1.3f, -0.65f}, FRONT_RIGHT, FIGURE_TOP_HALF_PARENT, 0},
        {{0.18f, 0.12f, 0.65f}, {0.42f, 1.3f, 0.95f}, BACK_LEFT, FIGURE_TOP_HALF_PARENT, 0},
        {{-0.42f, 0.12f, 0.65f}, {-0.18f, 1.3f, 0.95f}, BACK_RIGHT, FIGURE_TOP_HALF_PARENT, 0},
        {{-0.06f, 1.9f, -1.12f}, {0.06f, 2.6f, -0.78f}, NECK, FIGURE_TOP_SAME, 1},
        {{0.16f, 0, -0.97f}, {0.44f, 0.14f, -0.63f}, FRONT_LEFT, FIGURE_TOP_SAME, 1},
        {{-0.44f, 0, -0.97f}, {-0.16f, 0.14f, -0.63f}, FRONT_RIGHT, FIGURE_TOP_SAME, 1},
        {{0.16f, 0, 0.63f}, {0.44f, 0.14f, 0.97f}, BACK_LEFT, FIGURE_TOP_SAME, 1},
        {{-0.44f, 0, 0.63f}, {-0.16f, 0.14f, 0.97f}, BACK_RIGHT, FIGURE_TOP_SAME, 1},
        {{-0.07f, 0.9f, 1.08f}, {0.07f, 1.8f, 1.25f}, TAIL, FIGURE_TOP_SAME, 1},
        {{-0.45f, 1.84f, -0.35f}, {0.45f, 1.96f, 0.35f}, TRUNK, FIGURE_TOP_SAME, 1},
    };
    return s_boxes;
}

// Also the fallback of the moves below for bones they don't drive. An empty turn keeps a bone at
// its joint without rotation.
SFigureTurn Stand(int nBone)
{
    if (nBone == NECK)
        return FigureSwing(0.05f);
    if (nBone == TAIL)
        return FigureSwing(0.25f, 0.0f, 1);
    return {};
}

// The head goes down to the grass and comes up again.
SFigureTurn Graze(int nBone)
{
    // Lowest at phase 0.3: in frames 40 to 70 that is frame 49, between the keys at 48 and 50.
    if (nBone == NECK)
        return FigureReach(-1.0f, 0.3f, 1.0f);
    return Stand(nBone);
}

// A gait: the diagonal pairs of legs swing together, half a cycle apart (a gallop leads with the front).
FigureMove Gait(float fAmplitude, float fLead)
{
    return [=](int nBone) -> SFigureTurn {
        switch (nBone) {
        // With fLead 0 this leg matches the back right one; the gallop's 0.25 puts both front legs
        // a quarter cycle ahead of their partners.
        case FRONT_LEFT: return FigureSwing(fAmplitude, fLead);
        case BACK_RIGHT: return FigureSwing(fAmplitude);
        case FRONT_RIGHT: return FigureSwing(fAmplitude, 0.5f + fLead);
        case BACK_LEFT: return FigureSwing(fAmplitude, 0.5f);
        case NECK: return FigureSwing(fAmplitude * 0.3f, 0.25f);
        // The doubled phase bobs the body twice per stride, once for each pair of legs; an
        // amplitude of 0.8 lifts it by up to 0.08.
        case TRUNK: return {0, [](float) { return 0.0f; }, [=](float p) { return FigureWave(p * 2.0f, fAmplitude * 0.1f); }};
        default: return Stand(nBone);
        }
    };
}

// Up on the hind legs and down again.
SFigureTurn Rear(int nBone)
{
    if (nBone == TRUNK)
        return FigureReach(0.5f, 0.4f, 1.0f);
    // The legs hang from the trunk, so their turn adds to its own: 0.5 + 0.8 = 1.3 radians at the
    // peak.
    if (nBone == FRONT_LEFT || nBone == FRONT_RIGHT)
        return FigureReach(0.8f, 0.4f, 1.0f);
    return Stand(nBone);
}

// Over onto its side, legs stretched, and lying there.
SFigureTurn Fall(int nBone)
{
    // Reaches 1 at two thirds of the move and stays there: in frames 800 to 830 the horse is down
    // by 820.
    const auto share = [](float p) { return std::min(p * 1.5f, 1.0f); };
    // The drop of 0.95 goes with the roll and brings the trunk joint from 1.5 down to 0.55.
    if (nBone == TRUNK)
        return {2, [=](float p) { return 1.45f * share(p); }, [=](float p) { return -0.95f * share(p); }};
    if (nBone == NECK)
        return {0, [=](float p) { return -0.6f * share(p); }};
    return {};
}

// Keep the segments in rising frame order: the tree's last frame is read from the final entry.
// Only the falls hold their end pose; the others return to their first.
std::vector<SFigureSegment> HorseSegments()
{
    const FigureMove walk = Gait(0.35f, 0.0f), trot = Gait(0.55f, 0.0f), gallop = Gait(0.8f, 0.25f);
    return {{0, 30, Stand},     {40, 70, Graze},    {100, 124, walk},   {130, 146, trot},
            {150, 162, gallop}, {200, 212, walk},   {250, 274, walk},   {280, 300, walk},
            {600, 612, Rear},   {615, 627, Rear},   {630, 642, Rear},   {800, 830, Fall, true},
            {840, 866, Fall, true}};
}

}  // namespace

// The order of Coat and Mane must match the mesh numbers in HorseBoxes, and the tree name must
// match the file WriteDemoHorseTree writes.
SDemoFigureModel DemoHorseModel()
{
    return {"Character/Horse.vdf",
            FigureRigidMeshes(HorseSkeleton(), HorseBoxes(),
                              {{"Coat", "demo_horse.dds", "metal.efx"}, {"Mane", "demo_leather.dds", "metal.efx"}}),
            "Horse.ani"};
}

bool WriteDemoHorseTree(const std::string& strDataFolder, std::string& strError)
{
    const std::filesystem::path tree = std::filesystem::path(strDataFolder) / "Models" / "Character" / "Horse.ani";
    // Creates no folders itself; on failure strError receives the path, otherwise it is left
    // alone.
    if (!WriteAnimationTreeFile(tree.string(), 0, HorseSegments().back().nLast, FigureFlatTree(HorseSkeleton(), HorseSegments()))) {
        strError = tree.string();
        return false;
    }
    return true;
}
