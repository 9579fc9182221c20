#pragma once
// Jointed figures of the demo: a skeleton of bones, boxes on them, and moves that turn the bones over a
// phase. From these come skinned model meshes (bind matrices, one or two bones a vertex) with their
// animation trees (one move a tree), and rigid figures: one mesh a bone and material, carried by that
// bone's node of a flat tree (every bone a child of the root, keyed with its whole transform) that lays
// many moves out at the frames a unit's animation table plays. A model entity given the flat tree finds
// its bones as locators. Models are built with y up and z forward, the axes of model files.
#include <functional>
#include <string>
#include <vector>

#include "tools/lib/AnimationFileWriter.h"
#include "tools/lib/ObjectFileWriter.h"

struct SFigureBone {
    const char* szName;
    int nParent;         // -1 for the root
    float arrJoint[3];   // the joint relative to the parent at bind
    // A locator the figure holds things by: its game name, and the fixed turn about x it keeps.
    const char* szLocatorName = nullptr;
    float fLocatorTurn = 0.0f;
};
using CFigureSkeleton = std::vector<SFigureBone>;

// A bone's turn in a move: angle about an axis (0 x: swing forward and back, 1 y: twist, 2 z: sideways)
// and a lift added to the joint's height, both of the phase 0..1 through the move.
struct SFigureTurn {
    int nAxis = 0;
    std::function<float(float)> fnAngle = [](float) { return 0.0f; };
    std::function<float(float)> fnLift = [](float) { return 0.0f; };
};
// A move: the turn of each bone.
using FigureMove = std::function<SFigureTurn(int nBone)>;

// A move played from frame nFirst to nLast; bHold keeps its last pose, otherwise the last key repeats
// the first.
struct SFigureSegment {
    int nFirst, nLast;
    FigureMove move;
    bool bHold = false;
};

// A box of a figure skinned to one bone; its top face goes to a second bone (nTopBone >= 0) or half with
// the bone's parent (FIGURE_TOP_HALF_PARENT, a hip or shoulder joint). nMesh picks the mesh it joins.
constexpr int FIGURE_TOP_SAME = -1;
constexpr int FIGURE_TOP_HALF_PARENT = -2;
struct SFigureBox {
    float arrMin[3], arrMax[3];
    int nBone;
    int nTopBone;
    int nMesh;
};

struct SFigureMesh {
    const char* szName;
    const char* szTexture;
    const char* szShader;
};

float FigureWave(float fPhase, float fAmplitude, float fShift = 0.0f);
// Rises to 1 by fPeak and falls back to 0 by fEnd.
float FigureBump(float fPhase, float fPeak, float fEnd);
SFigureTurn FigureSwing(float fAmplitude, float fShift = 0.0f, int nAxis = 0);
// A turn that rises to fAngle by fPeak and back by fEnd.
SFigureTurn FigureReach(float fAngle, float fPeak, float fEnd, int nAxis = 0);

// Joint position of a bone in model space at bind.
void FigureBindPosition(const CFigureSkeleton& skeleton, int nBone, float arrOut[3]);
// The skinned mesh of the boxes that join mesh nMesh.
SObjectMeshDesc FigureSkinnedMesh(const CFigureSkeleton& skeleton, const std::vector<SFigureBox>& boxes, int nMesh,
                                  const SFigureMesh& mesh);
// The tree from bone nBone down: keys every other frame of each segment and at its last frame.
SAnimationNodeDesc FigureTree(const CFigureSkeleton& skeleton, const std::vector<SFigureSegment>& segments, int nBone = 0);
// The flat tree of a rigid figure: the root and every bone below it, each keyed with its transform from
// the root, at every other frame of each segment and at its last frame.
SAnimationNodeDesc FigureFlatTree(const CFigureSkeleton& skeleton, const std::vector<SFigureSegment>& segments);
// The rigid meshes of a figure: for each mesh and bone that has boxes of it, one mesh (named the mesh's
// name and the bone's) in the bone's own axes, carried by the bone's node.
std::vector<SObjectMeshDesc> FigureRigidMeshes(const CFigureSkeleton& skeleton, const std::vector<SFigureBox>& boxes,
                                               const std::vector<SFigureMesh>& meshes);
// A rigid figure's model: its file below "Models/", its meshes, and its flat tree's file beside it; above
// 0, the height that sizes its level-of-detail choice (a box node of that height).
struct SDemoFigureModel {
    std::string strName;
    std::vector<SObjectMeshDesc> arrMeshes;
    std::string strTree;
    float fLevelSize = 0.0f;
};

// Writes the skinned model of the meshes; false when it cannot be written.
bool WriteFigureModel(const std::string& strPath, const CFigureSkeleton& skeleton, const std::vector<SFigureBox>& boxes,
                      const std::vector<SFigureMesh>& meshes);
