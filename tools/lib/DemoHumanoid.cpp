#include "tools/lib/DemoHumanoid.h"

#include "tools/lib/AnimationFileWriter.h"
#include "tools/lib/LipSyncWriter.h"
#include "tools/lib/ObjectFileWriter.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>

namespace {

// Bones in mesh order; node ids are the bone index + 1. Positions are the joints relative to the parent
// at bind, in the model file's axes (y up, z forward).
enum EBone { ROOT, HIPS, SPINE, HEAD, LEFT_ARM, RIGHT_ARM, RIGHT_HAND, LEFT_LEG, RIGHT_LEG, JAW, BONE_COUNT };

struct SBoneDesc {
    const char* szName;
    int nParent;
    float arrJoint[3];
};

constexpr SBoneDesc BONES[BONE_COUNT] = {
    {"Root", -1, {0, 0, 0}},          {"Hips", ROOT, {0, 1.2f, 0}},      {"Spine", HIPS, {0, 0.2f, 0}},
    {"Head", SPINE, {0, 0.85f, 0}},   {"LeftArm", SPINE, {0.7f, 0.75f, 0}}, {"RightArm", SPINE, {-0.7f, 0.75f, 0}},
    {"RightHand", RIGHT_ARM, {0, -0.95f, 0}}, {"LeftLeg", HIPS, {0.25f, 0, 0}}, {"RightLeg", HIPS, {-0.25f, 0, 0}},
    // The lip-sync controller's jaw bone, named as character faces name it.
    {"jaw_dawn", HEAD, {0, 0.1f, 0.3f}},
};

// Joint position in model space at bind.
void BindPosition(int nBone, float arrOut[3])
{
    arrOut[0] = arrOut[1] = arrOut[2] = 0;
    for (int b = nBone; b >= 0; b = BONES[b].nParent) {
        for (int i = 0; i < 3; ++i)
            arrOut[i] += BONES[b].arrJoint[i];
    }
}

// A bone's turn per frame: angle about an axis (0 x: swing forward and back, 1 y: twist, 2 z: sideways).
struct STurn {
    int nAxis = 0;
    std::function<float(float)> fnAngle;  // of the phase 0..1 through the animation
    std::function<float(float)> fnLift;   // added to the joint's height
};

struct SMove {
    const char* szFile;
    int nFrames;   // the cycle; a key at nFrames repeats the first (LastFrame is nFrames - 1)
    bool bHold;    // the last pose holds (no return to the first)
    std::function<STurn(int nBone)> fnTurn;
};

float Wave(float fPhase, float fAmplitude, float fShift = 0.0f)
{
    return fAmplitude * std::sin((fPhase + fShift) * 6.2831853f);
}

// Rises to 1 by fPeak and falls back to 0 by fEnd.
float Bump(float fPhase, float fPeak, float fEnd)
{
    if (fPhase <= fPeak)
        return fPhase / fPeak;
    return fPhase >= fEnd ? 0.0f : 1.0f - (fPhase - fPeak) / (fEnd - fPeak);
}

STurn Still()
{
    return {0, [](float) { return 0.0f; }, [](float) { return 0.0f; }};
}

STurn Swing(float fAmplitude, float fShift = 0.0f)
{
    return {0, [=](float p) { return Wave(p, fAmplitude, fShift); }, [](float) { return 0.0f; }};
}

const std::vector<SMove>& Moves()
{
    static const std::vector<SMove> s_arrMoves = {
        {"Idle.ani", 40, false,
         [](int nBone) {
             if (nBone == HIPS)
                 return STurn{0, [](float) { return 0.0f; }, [](float p) { return Wave(p, 0.03f) - 0.03f; }};
             if (nBone == LEFT_ARM || nBone == RIGHT_ARM)
                 return STurn{2, [=](float p) { return Wave(p, 0.06f) * (nBone == LEFT_ARM ? 1.0f : -1.0f); },
                              [](float) { return 0.0f; }};
             return Still();
         }},
        {"Walk.ani", 24, false,
         [](int nBone) {
             switch (nBone) {
             case LEFT_LEG: return Swing(0.5f);
             case RIGHT_LEG: return Swing(0.5f, 0.5f);
             case LEFT_ARM: return Swing(0.4f, 0.5f);
             case RIGHT_ARM: return Swing(0.4f);
             case HIPS: return STurn{0, [](float) { return 0.0f; }, [](float p) { return Wave(p * 2.0f, 0.04f); }};
             default: return Still();
             }
         }},
        {"Run.ani", 16, false,
         [](int nBone) {
             switch (nBone) {
             case LEFT_LEG: return Swing(0.9f);
             case RIGHT_LEG: return Swing(0.9f, 0.5f);
             case LEFT_ARM: return Swing(0.8f, 0.5f);
             case RIGHT_ARM: return Swing(0.8f);
             case SPINE: return STurn{0, [](float) { return 0.25f; }, [](float) { return 0.0f; }};
             case HIPS: return STurn{0, [](float) { return 0.0f; }, [](float p) { return Wave(p * 2.0f, 0.1f); }};
             default: return Still();
             }
         }},
        {"Cast.ani", 30, false,
         [](int nBone) {
             if (nBone == LEFT_ARM || nBone == RIGHT_ARM)
                 return STurn{0, [](float p) { return -1.6f * Bump(p, 0.4f, 0.9f); }, [](float) { return 0.0f; }};
             if (nBone == HEAD)
                 return STurn{0, [](float p) { return -0.3f * Bump(p, 0.4f, 0.9f); }, [](float) { return 0.0f; }};
             return Still();
         }},
        {"Hit.ani", 12, false,
         [](int nBone) {
             if (nBone == SPINE)
                 return STurn{0, [](float p) { return -0.45f * Bump(p, 0.3f, 1.0f); }, [](float) { return 0.0f; }};
             if (nBone == HEAD)
                 return STurn{0, [](float p) { return -0.35f * Bump(p, 0.3f, 1.0f); }, [](float) { return 0.0f; }};
             return Still();
         }},
        {"Death.ani", 30, true,
         [](int nBone) {
             if (nBone == HIPS)
                 return STurn{0, [](float p) { return -1.5f * std::min(p * 1.5f, 1.0f); },
                              [](float p) { return -0.9f * std::min(p * 1.5f, 1.0f); }};
             if (nBone == LEFT_ARM || nBone == RIGHT_ARM)
                 return STurn{2, [=](float p) { return (nBone == LEFT_ARM ? 1.2f : -1.2f) * std::min(p * 1.5f, 1.0f); },
                              [](float) { return 0.0f; }};
             return Still();
         }},
        {"Attack.ani", 20, false,
         [](int nBone) {
             if (nBone == RIGHT_ARM)
                 return STurn{0,
                              [](float p) {
                                  // Raised over the head, then swung down past the front.
                                  return p < 0.4f ? -2.6f * (p / 0.4f) : p < 0.7f ? -2.6f + 3.2f * ((p - 0.4f) / 0.3f)
                                                                                : 0.6f * (1.0f - (p - 0.7f) / 0.3f);
                              },
                              [](float) { return 0.0f; }};
             if (nBone == SPINE)
                 return STurn{1, [](float p) { return 0.4f * Bump(p, 0.4f, 1.0f); }, [](float) { return 0.0f; }};
             return Still();
         }},
    };
    return s_arrMoves;
}

// Keys every other frame of the cycle, and one at its end (the first again, or the held last pose).
SAnimationNodeDesc AnimatedNode(const SMove& move, int nBone)
{
    SAnimationNodeDesc node;
    node.strName = BONES[nBone].szName;
    node.nSelfID = nBone + 1;
    node.nParentID = BONES[nBone].nParent >= 0 ? BONES[nBone].nParent + 1 : 0;
    const STurn turn = move.fnTurn(nBone);
    const float* j = BONES[nBone].arrJoint;
    for (int f = 0; f <= move.nFrames; f += 2) {
        const float fPhase = f == move.nFrames && !move.bHold ? 0.0f : float(f) / float(move.nFrames);
        node.chunk.arrKeys.push_back(AnimationKey(f, j[0], j[1] + turn.fnLift(fPhase), j[2], turn.fnAngle(fPhase), turn.nAxis));
    }
    if (nBone == RIGHT_HAND) {
        node.bLocator = true;
        node.strGameName = "RightTool";
        // The blade points forward out of the fist.
        for (SAnimationKeyDesc& key : node.chunk.arrKeys)
            key = AnimationKey(key.nTime, j[0], j[1], j[2], -1.5707963f, 0);
    }
    for (int nChild = 0; nChild < BONE_COUNT; ++nChild) {
        if (BONES[nChild].nParent == nBone)
            node.arrChildren.push_back(AnimatedNode(move, nChild));
    }
    return node;
}

// A box of the body skinned to one bone, or blending to a second one on its top face.
struct SBodyPart {
    float arrMin[3], arrMax[3];
    int nBone;
    int nTopBone;  // -1: the same bone
    bool bMetal;
};

constexpr SBodyPart PARTS[] = {
    {{-0.5f, 1.2f, -0.3f}, {0.5f, 2.2f, 0.3f}, HIPS, SPINE, false},
    {{-0.3f, 2.2f, -0.3f}, {0.3f, 2.8f, 0.3f}, HEAD, -1, true},
    {{0.55f, 1.2f, -0.15f}, {0.85f, 2.2f, 0.15f}, LEFT_ARM, -1, true},
    {{-0.85f, 1.2f, -0.15f}, {-0.55f, 2.2f, 0.15f}, RIGHT_ARM, -1, true},
    {{-0.2f, 2.25f, 0.3f}, {0.2f, 2.4f, 0.42f}, JAW, -1, true},
    {{0.1f, 0, -0.18f}, {0.4f, 1.2f, 0.18f}, LEFT_LEG, -2, false},
    {{-0.4f, 0, -0.18f}, {-0.1f, 1.2f, 0.18f}, RIGHT_LEG, -2, false},
};

SObjectMeshDesc SkinnedMesh(const char* szName, const char* szTexture, bool bMetal)
{
    SObjectMeshDesc mesh;
    mesh.strName = szName;
    mesh.material.strShader = "metal_hs.efx";
    mesh.material.strName = szTexture;
    mesh.material.arrTextures[0] = szTexture;
    mesh.bSkinned = true;
    mesh.nNumBones = BONE_COUNT;
    for (int b = 0; b < BONE_COUNT; ++b) {
        mesh.arrBoneIds.push_back(b + 1);
        float p[3];
        BindPosition(b, p);
        const float arrBind[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, p[0], p[1], p[2], 1};
        mesh.arrBindMatrices.insert(mesh.arrBindMatrices.end(), arrBind, arrBind + 16);
    }
    for (const SBodyPart& part : PARTS) {
        if (part.bMetal != bMetal)
            continue;
        SObjectSkin bottom, top;
        bottom.arrBones[0] = uint8_t(part.nBone);
        top.arrBones[0] = uint8_t(part.nBone);
        if (part.nTopBone >= 0)
            top.arrBones[0] = uint8_t(part.nTopBone);
        if (part.nTopBone == -2) {
            // The hip joint: the top of a leg goes half with the hips.
            top.arrBones[1] = HIPS;
            top.arrWeights[0] = top.arrWeights[1] = 0.5f;
        }
        AppendSkinnedBoxGeometry(mesh, part.arrMin, part.arrMax, bottom, top);
    }
    return mesh;
}

}  // namespace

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
        if (strBone == BONES[b].szName) {
            BindPosition(b, arrOut);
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
    if (!CObjectFileWriter()
             .Mesh(SkinnedMesh("Body", "demo_cloth.dds", false))
             .Mesh(SkinnedMesh("Limbs", "demo_metal.dds", true))
             .WriteFile(model.string())) {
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
        if (!WriteAnimationTreeFile(path.string(), 0, move.nFrames - 1, AnimatedNode(move, ROOT))) {
            strError = path.string();
            return false;
        }
    }
    return true;
}
