#include "tools/lib/DemoHumanoid.h"

#include "tools/lib/AnimationFileWriter.h"
#include "tools/lib/DemoFigure.h"
#include "tools/lib/LipSyncWriter.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <utility>

namespace {

// Bones in mesh order; node ids are the bone index + 1. Positions are the joints relative to the parent
// at bind, in the model file's axes (y up, z forward).
enum EBone { ROOT, HIPS, SPINE, HEAD, LEFT_ARM, RIGHT_ARM, RIGHT_HAND, LEFT_LEG, RIGHT_LEG, JAW, BONE_COUNT };

const CFigureSkeleton& Skeleton()
{
    static const CFigureSkeleton s_skeleton = {
        {"Root", -1, {0, 0, 0}},          {"Hips", ROOT, {0, 1.2f, 0}},      {"Spine", HIPS, {0, 0.2f, 0}},
        {"Head", SPINE, {0, 0.85f, 0}},   {"LeftArm", SPINE, {0.7f, 0.75f, 0}}, {"RightArm", SPINE, {-0.7f, 0.75f, 0}},
        // The blade points forward out of the fist.
        {"RightHand", RIGHT_ARM, {0, -0.95f, 0}, "RightTool", -1.5707963f},
        {"LeftLeg", HIPS, {0.25f, 0, 0}}, {"RightLeg", HIPS, {-0.25f, 0, 0}},
        // The lip-sync controller's jaw bone, named as character faces name it.
        {"jaw_dawn", HEAD, {0, 0.1f, 0.3f}},
    };
    return s_skeleton;
}

// A character body's skeleton: the figure's, with the places a unit's worn and carried pieces hang on
// (the hands' tools, the two weapons on the back). A unit faces -z: the blade in the fist points there.
enum EBodyBone { RIGHT_TOOL = BONE_COUNT, LEFT_TOOL, BACK_RIGHT, BACK_LEFT };

const CFigureSkeleton& BodySkeleton()
{
    static const CFigureSkeleton s_skeleton = [] {
        CFigureSkeleton skeleton = Skeleton();
        skeleton.push_back({"RightTool", RIGHT_HAND, {0, 0, 0}});
        skeleton.push_back({"LeftTool", LEFT_ARM, {0, -0.95f, -0.1f}});
        skeleton.push_back({"WEAPON1", SPINE, {0.2f, -0.2f, 0.4f}});
        skeleton.push_back({"WEAPON2", SPINE, {-0.2f, -0.2f, 0.4f}});
        return skeleton;
    }();
    return s_skeleton;
}

SFigureTurn Still()
{
    return {};
}

SFigureTurn Lift(std::function<float(float)> fnLift)
{
    return {0, [](float) { return 0.0f; }, std::move(fnLift)};
}

SFigureTurn Idle(int nBone)
{
    if (nBone == HIPS)
        return Lift([](float p) { return FigureWave(p, 0.03f) - 0.03f; });
    if (nBone == LEFT_ARM || nBone == RIGHT_ARM)
        return {2, [=](float p) { return FigureWave(p, 0.06f) * (nBone == LEFT_ARM ? 1.0f : -1.0f); }};
    return Still();
}

SFigureTurn Walk(int nBone)
{
    switch (nBone) {
    case LEFT_LEG: return FigureSwing(0.5f);
    case RIGHT_LEG: return FigureSwing(0.5f, 0.5f);
    case LEFT_ARM: return FigureSwing(0.4f, 0.5f);
    case RIGHT_ARM: return FigureSwing(0.4f);
    case HIPS: return Lift([](float p) { return FigureWave(p * 2.0f, 0.04f); });
    default: return Still();
    }
}

SFigureTurn Run(int nBone)
{
    switch (nBone) {
    case LEFT_LEG: return FigureSwing(0.9f);
    case RIGHT_LEG: return FigureSwing(0.9f, 0.5f);
    case LEFT_ARM: return FigureSwing(0.8f, 0.5f);
    case RIGHT_ARM: return FigureSwing(0.8f);
    case SPINE: return {0, [](float) { return 0.25f; }};
    case HIPS: return Lift([](float p) { return FigureWave(p * 2.0f, 0.1f); });
    default: return Still();
    }
}

SFigureTurn Cast(int nBone)
{
    if (nBone == LEFT_ARM || nBone == RIGHT_ARM)
        return FigureReach(-1.6f, 0.4f, 0.9f);
    if (nBone == HEAD)
        return FigureReach(-0.3f, 0.4f, 0.9f);
    return Still();
}

SFigureTurn Hit(int nBone)
{
    if (nBone == SPINE)
        return FigureReach(-0.45f, 0.3f, 1.0f);
    if (nBone == HEAD)
        return FigureReach(-0.35f, 0.3f, 1.0f);
    return Still();
}

SFigureTurn Death(int nBone)
{
    if (nBone == HIPS)
        return {0, [](float p) { return -1.5f * std::min(p * 1.5f, 1.0f); },
                [](float p) { return -0.9f * std::min(p * 1.5f, 1.0f); }};
    if (nBone == LEFT_ARM || nBone == RIGHT_ARM)
        return {2, [=](float p) { return (nBone == LEFT_ARM ? 1.2f : -1.2f) * std::min(p * 1.5f, 1.0f); }};
    return Still();
}

SFigureTurn Attack(int nBone)
{
    if (nBone == RIGHT_ARM)
        return {0, [](float p) {
                    // Raised over the head, then swung down past the front.
                    return p < 0.4f ? -2.6f * (p / 0.4f) : p < 0.7f ? -2.6f + 3.2f * ((p - 0.4f) / 0.3f)
                                                                  : 0.6f * (1.0f - (p - 0.7f) / 0.3f);
                }};
    if (nBone == SPINE)
        return FigureReach(0.4f, 0.4f, 1.0f, 1);
    return Still();
}

// Drawing or putting away the weapon: the right hand reaches over the shoulder to the back and returns.
SFigureTurn Draw(int nBone)
{
    if (nBone == RIGHT_ARM)
        return FigureReach(-2.8f, 0.5f, 1.0f);
    return Still();
}

struct SMove {
    const char* szFile;
    int nFrames;   // the cycle; a key at nFrames repeats the first (LastFrame is nFrames - 1)
    bool bHold;    // the last pose holds (no return to the first)
    FigureMove move;
};

const std::vector<SMove>& Moves()
{
    static const std::vector<SMove> s_arrMoves = {
        {"Idle.ani", 40, false, Idle},   {"Walk.ani", 24, false, Walk},   {"Run.ani", 16, false, Run},
        {"Cast.ani", 30, false, Cast},   {"Hit.ani", 12, false, Hit},     {"Death.ani", 30, true, Death},
        {"Attack.ani", 20, false, Attack},
    };
    return s_arrMoves;
}

// The moves at the frames the units' animation tables play (idle, walk and run; steps; drawing and
// sheathing; swings, charges and shoves; dodges; deaths, which hold; casts, gestures and shots; waits).
std::vector<SFigureSegment> BodySegments()
{
    return {{0, 30, Idle},         {100, 124, Walk},      {130, 146, Run},       {200, 220, Walk},
            {300, 312, Draw},      {320, 332, Draw},      {400, 420, Attack},    {420, 440, Attack},
            {440, 466, Attack},    {470, 490, Attack},    {500, 520, Attack},    {530, 552, Attack},
            {560, 590, Attack},    {600, 612, Hit},       {615, 627, Hit},       {630, 642, Hit},
            {700, 712, Hit},       {715, 727, Hit},       {730, 742, Hit},       {760, 774, Hit},
            {800, 830, Death, true}, {840, 866, Death, true}, {870, 890, Death, true}, {900, 915, Cast},
            {920, 940, Cast},      {950, 974, Cast},      {980, 995, Cast},      {1000, 1020, Cast},
            {1030, 1054, Cast},    {1300, 1330, Cast},    {1340, 1366, Hit},     {1400, 1430, Idle},
            {1440, 1480, Idle},    {1500, 1530, Cast},    {1540, 1570, Cast},    {1580, 1610, Cast},
            {1620, 1644, Attack},  {1650, 1666, Attack},  {1680, 1700, Attack},  {1710, 1730, Attack},
            {1740, 1752, Hit},     {1760, 1776, Attack},  {1780, 1796, Attack},  {1800, 1830, Cast},
            {1850, 1870, Idle}};
}

// The figure: a cloth body and metal head and arms.
const std::vector<SFigureBox>& FigureBoxes()
{
    static const std::vector<SFigureBox> s_boxes = {
        {{-0.5f, 1.2f, -0.3f}, {0.5f, 2.2f, 0.3f}, HIPS, SPINE, 0},
        {{-0.3f, 2.2f, -0.3f}, {0.3f, 2.8f, 0.3f}, HEAD, FIGURE_TOP_SAME, 1},
        {{0.55f, 1.2f, -0.15f}, {0.85f, 2.2f, 0.15f}, LEFT_ARM, FIGURE_TOP_SAME, 1},
        {{-0.85f, 1.2f, -0.15f}, {-0.55f, 2.2f, 0.15f}, RIGHT_ARM, FIGURE_TOP_SAME, 1},
        {{-0.2f, 2.25f, 0.3f}, {0.2f, 2.4f, 0.42f}, JAW, FIGURE_TOP_SAME, 1},
        {{0.1f, 0, -0.18f}, {0.4f, 1.2f, 0.18f}, LEFT_LEG, FIGURE_TOP_HALF_PARENT, 0},
        {{-0.4f, 0, -0.18f}, {-0.1f, 1.2f, 0.18f}, RIGHT_LEG, FIGURE_TOP_HALF_PARENT, 0},
    };
    return s_boxes;
}

// A character body (the main part a look hangs its head on): a torso and sleeves (mesh 0), a belt, legs
// and boots (mesh 1); the hands (mesh 2) come apart.
const std::vector<SFigureBox>& BodyBoxes()
{
    static const std::vector<SFigureBox> s_boxes = {
        {{-0.48f, 1.25f, -0.28f}, {0.48f, 2.2f, 0.28f}, HIPS, SPINE, 0},
        {{0.54f, 1.35f, -0.15f}, {0.82f, 2.2f, 0.15f}, LEFT_ARM, FIGURE_TOP_SAME, 0},
        {{-0.82f, 1.35f, -0.15f}, {-0.54f, 2.2f, 0.15f}, RIGHT_ARM, FIGURE_TOP_SAME, 0},
        {{-0.5f, 1.1f, -0.3f}, {0.5f, 1.3f, 0.3f}, HIPS, FIGURE_TOP_SAME, 1},
        {{0.08f, 0.2f, -0.17f}, {0.42f, 1.2f, 0.17f}, LEFT_LEG, FIGURE_TOP_HALF_PARENT, 1},
        {{-0.42f, 0.2f, -0.17f}, {-0.08f, 1.2f, 0.17f}, RIGHT_LEG, FIGURE_TOP_HALF_PARENT, 1},
        {{0.06f, 0, -0.3f}, {0.44f, 0.22f, 0.2f}, LEFT_LEG, FIGURE_TOP_SAME, 1},
        {{-0.44f, 0, -0.3f}, {-0.06f, 0.22f, 0.2f}, RIGHT_LEG, FIGURE_TOP_SAME, 1},
    };
    return s_boxes;
}

// Bare hands at the ends of the sleeves.
const std::vector<SFigureBox>& HandBoxes()
{
    static const std::vector<SFigureBox> s_boxes = {
        {{0.57f, 1.08f, -0.12f}, {0.79f, 1.35f, 0.12f}, LEFT_ARM, FIGURE_TOP_SAME, 0},
        {{-0.79f, 1.08f, -0.12f}, {-0.57f, 1.35f, 0.12f}, RIGHT_ARM, FIGURE_TOP_SAME, 0},
    };
    return s_boxes;
}

struct SBodyModel {
    const char* szFile;
    const char* szTorso;
};

constexpr SBodyModel BODY_MODELS[] = {
    {"Body1.vdf", "demo_cloth.dds"}, {"Body2.vdf", "demo_metal.dds"}, {"Raider.vdf", "demo_raider.dds"}};

// The meshes of a whole figure beyond the body's three: its face, eyes and hat.
enum EFigureMesh { MESH_FACE = 3, MESH_EYES, MESH_HAT };

// A whole figure's head on the body: a face and two eyes looking forward (-z, where a unit faces), and its
// hat's boxes.
// The body's boxes with its hands (mesh 2).
std::vector<SFigureBox> BodyAndHandBoxes()
{
    std::vector<SFigureBox> boxes = BodyBoxes();
    for (SFigureBox hand : HandBoxes()) {
        hand.nMesh = 2;
        boxes.push_back(hand);
    }
    return boxes;
}

std::vector<SFigureBox> WholeFigureBoxes(std::initializer_list<SFigureBox> hat)
{
    std::vector<SFigureBox> boxes = BodyAndHandBoxes();
    boxes.push_back({{-0.26f, 2.22f, -0.26f}, {0.26f, 2.77f, 0.26f}, HEAD, FIGURE_TOP_SAME, MESH_FACE});
    boxes.push_back({{-0.19f, 2.5f, -0.29f}, {-0.07f, 2.6f, -0.25f}, HEAD, FIGURE_TOP_SAME, MESH_EYES});
    boxes.push_back({{0.07f, 2.5f, -0.29f}, {0.19f, 2.6f, -0.25f}, HEAD, FIGURE_TOP_SAME, MESH_EYES});
    boxes.insert(boxes.end(), hat);
    return boxes;
}

struct SWholeFigure {
    const char* szFile;
    const char* szTorso;
    const char* szHat;
    std::vector<SFigureBox> boxes;
};

const std::vector<SWholeFigure>& WholeFigures()
{
    static const std::vector<SWholeFigure> s_figures = {
        // A trader's broad hat.
        {"Trader.vdf", "demo_leather.dds", "demo_wood.dds",
         WholeFigureBoxes({{{-0.42f, 2.74f, -0.42f}, {0.42f, 2.8f, 0.42f}, HEAD, FIGURE_TOP_SAME, MESH_HAT},
                           {{-0.24f, 2.8f, -0.24f}, {0.24f, 3.02f, 0.24f}, HEAD, FIGURE_TOP_SAME, MESH_HAT}})},
        // A mage's robe to the knees and a pointed hat.
        {"Mage.vdf", "demo_cloth.dds", "demo_cloth.dds",
         WholeFigureBoxes({{{-0.52f, 0.5f, -0.34f}, {0.52f, 1.3f, 0.34f}, HIPS, FIGURE_TOP_SAME, 0},
                           {{-0.32f, 2.74f, -0.32f}, {0.32f, 2.88f, 0.32f}, HEAD, FIGURE_TOP_SAME, MESH_HAT},
                           {{-0.2f, 2.88f, -0.2f}, {0.2f, 3.1f, 0.2f}, HEAD, FIGURE_TOP_SAME, MESH_HAT},
                           {{-0.09f, 3.1f, -0.09f}, {0.09f, 3.4f, 0.09f}, HEAD, FIGURE_TOP_SAME, MESH_HAT}})},
    };
    return s_figures;
}

// A body's meshes at both levels of detail: the nearer as given, the farther the same again with a face
// on the head bone where a look's head stands, in the head's skin effect and picture, which the body's
// skin colour tints as the look's tints the head.
std::vector<SObjectMeshDesc> WithFarFace(const std::vector<SObjectMeshDesc>& arrNear)
{
    std::vector<SObjectMeshDesc> arrMeshes = arrNear;
    std::vector<SObjectMeshDesc> arrFar = arrNear;
    const std::vector<SObjectMeshDesc> arrFace =
        FigureRigidMeshes(BodySkeleton(), {{{-0.26f, 2.22f, -0.26f}, {0.26f, 2.77f, 0.26f}, HEAD, FIGURE_TOP_SAME, 0}},
                          {{"FarFace", "demo_face.dds", "human_skin.efx"}});
    arrFar.insert(arrFar.end(), arrFace.begin(), arrFace.end());
    for (SObjectMeshDesc& mesh : arrFar) {
        mesh.nLODLevel = 1;
        arrMeshes.push_back(std::move(mesh));
    }
    return arrMeshes;
}

}  // namespace

std::vector<SDemoFigureModel> DemoCharacterBodies()
{
    std::vector<SDemoFigureModel> arrBodies;
    for (const SBodyModel& body : BODY_MODELS) {
        arrBodies.push_back({std::string("Character/") + body.szFile,
                             WithFarFace(FigureRigidMeshes(BodySkeleton(), BodyBoxes(),
                                                           {{"Torso", body.szTorso, "metal.efx"},
                                                            {"Legs", "demo_leather.dds", "metal.efx"}})),
                             "Body.ani", DEMO_FIGURE_LEVEL_SIZE});
    }
    // The bare hands a look puts on the body as its skin part: drawn in the wearer's skin, as the face is.
    arrBodies.push_back({DEMO_HANDS_MODEL, FigureRigidMeshes(BodySkeleton(), HandBoxes(), {{"Hands", "demo_face.dds", "human_skin.efx"}}),
                         "Body.ani"});
    // Without a look to colour them, the whole figures' faces and hands are drawn in the demo's skin.
    for (const SWholeFigure& figure : WholeFigures()) {
        arrBodies.push_back({std::string("Character/") + figure.szFile,
                             FigureRigidMeshes(BodySkeleton(), figure.boxes,
                                               {{"Torso", figure.szTorso, "metal.efx"},
                                                {"Legs", "demo_leather.dds", "metal.efx"},
                                                {"Hands", "demo_skin.dds", "metal.efx"},
                                                {"Face", "demo_skin.dds", "metal.efx"},
                                                {"Eyes", "demo_eye.dds", "metal.efx"},
                                                {"Hat", figure.szHat, "metal.efx"}}),
                             "Body.ani"});
    }
    return arrBodies;
}

bool WriteDemoCharacterBodyTree(const std::string& strDataFolder, std::string& strError)
{
    const std::filesystem::path tree = std::filesystem::path(strDataFolder) / "Models" / "Character" / "Body.ani";
    if (!WriteAnimationTreeFile(tree.string(), 0, BodySegments().back().nLast, FigureFlatTree(BodySkeleton(), BodySegments()))) {
        strError = tree.string();
        return false;
    }
    return true;
}

// The hero's shapes. Each is one slider, from seven tenths to fourteen tenths of the bones' size; its name
// before the bar labels the slider, the name after it the group the "Looks" row steps to. The head's set
// scales the eyes and the mouth on the head's own tree. On the body's flat tree a bone's scale shapes its
// own boxes only, so a shape also moves the joints it pushes: the offset range, the scale range less one,
// gives an offset of the scale less one times the line's offset, the joint's distance in model units.
std::string HeroBodyScalers()
{
    const char* const szRange = " [0.7 1.4 0 0 -0.3 0.4]\n";
    std::string strText = std::string("[Height|Build]") + szRange;
    // Longer legs lift every bone above them by the legs' growth (their length 1.2), the feet staying down.
    for (const char* szLeg : {"LeftLeg", "RightLeg"})
        strText += std::string(szLeg) + " 0 1 0 0 0 0 0 1.2 0\n";
    for (const char* szBone : {"Hips", "Spine", "Head", "LeftArm", "RightArm", "RightHand", "RightTool", "LeftTool",
                               "WEAPON1", "WEAPON2"})
        strText += std::string(szBone) + " 0 0 0 0 0 0 0 1.2 0\n";
    // A broader torso (half as wide as the shoulders' 0.48) pushes the arms and what they hold outwards,
    // and the hips the legs (0.25 out); the right side's lines move the other way (L).
    strText += std::string("[Breadth|Build]") + szRange + "Hips 1 0 1\n";
    for (const char* szLeft : {"LeftArm", "LeftTool"})
        strText += std::string(szLeft) + " 0 0 0 0 0 0 0.48 0 0\n";
    for (const char* szRight : {"RightArm", "RightHand", "RightTool"})
        strText += std::string(szRight) + " 0 0 0 0 0 0 0.48 0 0 L\n";
    strText += "LeftLeg 0 0 0 0 0 0 0.25 0 0\nRightLeg 0 0 0 0 0 0 0.25 0 0 L\n";
    strText += std::string("[Arms|Build]") + szRange + "LeftArm 1 0 1\nRightArm 1 0 1\n";
    strText += std::string("[Legs|Build]") + szRange + "LeftLeg 1 0 1\nRightLeg 1 0 1\n";
    return strText;
}

bool WriteDemoHeroScalers(const std::string& strDataFolder, std::string& strError)
{
    const std::filesystem::path folder = std::filesystem::path(strDataFolder) / "Scalers";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::pair<const char*, std::string> files[] = {
        {"HeroHead.txt", "[Eyes|Head] [0.7 1.4 0 0 0 0]\nEyes 1 1 1\n[Mouth|Head] [0.7 1.4 0 0 0 0]\njaw_dawn 1 1 1\n"},
        {"HeroBody.txt", HeroBodyScalers()},
    };
    for (const auto& [szName, strText] : files) {
        std::ofstream file(folder / szName, std::ios::binary);
        file << strText;
        if (!file) {
            strError = (folder / szName).string();
            return false;
        }
    }
    return true;
}

const std::vector<std::string>& DemoHumanoidAnimations()
{
    static const std::vector<std::string> s_arrNames = [] {
        std::vector<std::string> arrNames;
        for (const SMove& move : Moves())
            arrNames.emplace_back(move.szFile);
        return arrNames;
    }();
    return s_arrNames;
}

bool GetDemoHumanoidJoint(const std::string& strBone, float arrOut[3])
{
    for (int b = 0; b < BONE_COUNT; ++b) {
        if (strBone == Skeleton()[size_t(b)].szName) {
            FigureBindPosition(Skeleton(), b, arrOut);
            return true;
        }
    }
    return false;
}

bool WriteDemoHumanoid(const std::string& strDataFolder, std::string& strError)
{
    const std::filesystem::path folder = std::filesystem::path(strDataFolder) / "Models" / "Humanoid";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::filesystem::path model = folder / "Humanoid.vdf";
    if (!WriteFigureModel(model.string(), Skeleton(), FigureBoxes(),
                          {{"Body", "demo_cloth.dds", "metal_hs.efx"}, {"Limbs", "demo_metal.dds", "metal_hs.efx"}})) {
        strError = model.string();
        return false;
    }
    // The figure's speech: a new viseme every 120 ms for three seconds, a pause in the middle.
    SLipSyncSpeechDesc speech{DEMO_HUMANOID_SPEECH, {}, std::nullopt, std::nullopt};
    for (uint32_t k = 0; k < 25; ++k) {
        if (k != 12)
            speech.arrKeys.push_back({k * 120, k * 120 + 110, uint8_t(1 + (k * 7) % 38)});
    }
    const std::filesystem::path lipSync = std::filesystem::path(strDataFolder) / "XACT" / "Win" / "LipSync" / "data.lipsync";
    if (!WriteLipSyncFile(lipSync.string(), {speech})) {
        strError = lipSync.string();
        return false;
    }
    for (const SMove& move : Moves()) {
        const std::filesystem::path path = folder / move.szFile;
        const SFigureSegment segment{0, move.nFrames, move.move, move.bHold};
        if (!WriteAnimationTreeFile(path.string(), 0, move.nFrames - 1, FigureTree(Skeleton(), {segment}))) {
            strError = path.string();
            return false;
        }
    }
    return true;
}
