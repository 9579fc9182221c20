/*
 * Turns a skeleton, its boxes and its moves into meshes and animation trees. Both kinds of tree
 * sample the moves through AppendSegmentKeys, so their keys fall on the same frames; the nested
 * tree keeps them relative to the parent, the flat one multiplies them up to the root. Node and
 * bone ids are the bone's index plus 1, which leaves 0 for no parent. Boxes are given in model
 * space at bind: skinned meshes keep those coordinates and add bind matrices, rigid ones are moved
 * into the bone's axes.
 */
#include "tools/lib/DemoFigure.h"

#include <cmath>
#include <string>
#include <utility>

// Phase and shift count whole cycles, so phases 0 and 1 give the same value and a loop closes. A
// shift of 0.25 starts at the peak, 0.5 swings the opposite way.
float FigureWave(float fPhase, float fAmplitude, float fShift)
{
    return fAmplitude * std::sin((fPhase + fShift) * 6.2831853f);
}

float FigureBump(float fPhase, float fPeak, float fEnd)
{
    if (fPhase <= fPeak)
        return fPhase / fPeak;
    return fPhase >= fEnd ? 0.0f : 1.0f - (fPhase - fPeak) / (fEnd - fPeak);
}

SFigureTurn FigureSwing(float fAmplitude, float fShift, int nAxis)
{
    return {nAxis, [=](float p) { return FigureWave(p, fAmplitude, fShift); }};
}

SFigureTurn FigureReach(float fAngle, float fPeak, float fEnd, int nAxis)
{
    return {nAxis, [=](float p) { return fAngle * FigureBump(p, fPeak, fEnd); }};
}

void FigureBindPosition(const CFigureSkeleton& skeleton, int nBone, float arrOut[3])
{
    arrOut[0] = arrOut[1] = arrOut[2] = 0;
    // Joints have no rotation at bind, so adding the offsets up to the root (parent -1) gives the
    // position.
    for (int b = nBone; b >= 0; b = skeleton[size_t(b)].nParent) {
        for (int i = 0; i < 3; ++i)
            arrOut[i] += skeleton[size_t(b)].arrJoint[i];
    }
}

SObjectMeshDesc FigureSkinnedMesh(const CFigureSkeleton& skeleton, const std::vector<SFigureBox>& boxes, int nMesh,
                                  const SFigureMesh& desc)
{
    SObjectMeshDesc mesh;
    mesh.strName = desc.szName;
    mesh.material.strShader = desc.szShader;
    mesh.material.strName = desc.szTexture;
    mesh.material.arrTextures[0] = desc.szTexture;
    mesh.bSkinned = true;
    mesh.nNumBones = int(skeleton.size());
    for (size_t b = 0; b < skeleton.size(); ++b) {
        mesh.arrBoneIds.push_back(int32_t(b) + 1);
        float p[3];
        FigureBindPosition(skeleton, int(b), p);
        // A pure translation, with the position in the last row as row vectors need.
        const float arrBind[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, p[0], p[1], p[2], 1};
        mesh.arrBindMatrices.insert(mesh.arrBindMatrices.end(), arrBind, arrBind + 16);
    }
    for (const SFigureBox& box : boxes) {
        if (box.nMesh != nMesh)
            continue;
        SObjectSkin bottom, top;
        bottom.arrBones[0] = top.arrBones[0] = uint8_t(box.nBone);
        if (box.nTopBone >= 0)
            top.arrBones[0] = uint8_t(box.nTopBone);
        // Shares the top face evenly between bone and parent so that the joint bends smoothly. The
        // box's bone must have a parent: -1 would become index 255.
        if (box.nTopBone == FIGURE_TOP_HALF_PARENT) {
            top.arrBones[1] = uint8_t(skeleton[size_t(box.nBone)].nParent);
            top.arrWeights[0] = top.arrWeights[1] = 0.5f;
        }
        AppendSkinnedBoxGeometry(mesh, box.arrMin, box.arrMax, bottom, top);
    }
    return mesh;
}

namespace {

void AppendSegmentKeys(SAnimationNodeDesc& node, const SFigureBone& bone, const SFigureSegment& segment, int nBone)
{
    const SFigureTurn turn = segment.move(nBone);
    const float* j = bone.arrJoint;
    const int nLength = segment.nLast - segment.nFirst;
    const auto key = [&](int f) {
        // Without bHold the last key takes phase 0, the exact pose of the first, so the loop has
        // no jump; with it the phase reaches 1. nLast must be greater than nFirst, since the
        // length divides.
        const float fPhase = f == segment.nLast && !segment.bHold ? 0.0f : float(f - segment.nFirst) / float(nLength);
        // A locator ignores the move and keeps its joint and fixed turn, yet gets a key on each
        // sampled frame like other bones.
        if (bone.szLocatorName)
            return AnimationKey(f, j[0], j[1], j[2], bone.fLocatorTurn, 0);
        return AnimationKey(f, j[0], j[1] + turn.fnLift(fPhase), j[2], turn.fnAngle(fPhase), turn.nAxis);
    };
    // Stops short of nLast, which is added once below: frames 0 to 5 give keys at 0, 2, 4 and 5.
    for (int f = segment.nFirst; f < segment.nLast; f += 2)
        node.chunk.arrKeys.push_back(key(f));
    node.chunk.arrKeys.push_back(key(segment.nLast));
}

} // namespace

SAnimationNodeDesc FigureTree(const CFigureSkeleton& skeleton, const std::vector<SFigureSegment>& segments, int nBone)
{
    const SFigureBone& bone = skeleton[size_t(nBone)];
    SAnimationNodeDesc node;
    node.strName = bone.szName;
    node.nSelfID = nBone + 1;
    node.nParentID = bone.nParent >= 0 ? bone.nParent + 1 : 0;
    if (bone.szLocatorName) {
        node.bLocator = true;
        node.strGameName = bone.szLocatorName;
    }
    for (const SFigureSegment& segment : segments)
        AppendSegmentKeys(node, bone, segment, nBone);
    // Children are found by scanning for bones that name this one as parent, then built the same
    // way, so parent links must not form a loop.
    for (size_t nChild = 0; nChild < skeleton.size(); ++nChild) {
        if (skeleton[nChild].nParent == nBone)
            node.arrChildren.push_back(FigureTree(skeleton, segments, int(nChild)));
    }
    return node;
}

namespace {

// Row vectors: a point goes through a, then b.
SAnimationKeyDesc Then(const SAnimationKeyDesc& a, const SAnimationKeyDesc& b)
{
    SAnimationKeyDesc out;
    out.nTime = a.nTime;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            float f = 0;
            for (int k = 0; k < 4; ++k)
                f += a.arrMatrix[r * 4 + k] * b.arrMatrix[k * 4 + c];
            out.arrMatrix[r * 4 + c] = f;
        }
    }
    return out;
}

// A bone's keys from the root: its own keys through its parent's.
std::vector<SAnimationKeyDesc> KeysFromRoot(const CFigureSkeleton& skeleton, const std::vector<SFigureSegment>& segments,
                                            int nBone)
{
    // A scratch node that only collects the keys.
    SAnimationNodeDesc own;
    for (const SFigureSegment& segment : segments)
        AppendSegmentKeys(own, skeleton[size_t(nBone)], segment, nBone);
    const int nParent = skeleton[size_t(nBone)].nParent;
    if (nParent < 0)
        return own.chunk.arrKeys;
    const std::vector<SAnimationKeyDesc> arrParent = KeysFromRoot(skeleton, segments, nParent);
    // Pairing by index works because key times depend on the segments alone, not on the bone. The
    // bone's own matrix comes first, then the parent's, which already reaches from the root.
    for (size_t i = 0; i < own.chunk.arrKeys.size(); ++i)
        own.chunk.arrKeys[i] = Then(own.chunk.arrKeys[i], arrParent[i]);
    return own.chunk.arrKeys;
}

} // namespace

SAnimationNodeDesc FigureFlatTree(const CFigureSkeleton& skeleton, const std::vector<SFigureSegment>& segments)
{
    SAnimationNodeDesc root;
    root.strName = skeleton[0].szName;
    root.nSelfID = 1;
    root.chunk.arrKeys = KeysFromRoot(skeleton, segments, 0);
    for (size_t b = 1; b < skeleton.size(); ++b) {
        SAnimationNodeDesc node;
        node.strName = skeleton[b].szName;
        node.nSelfID = int32_t(b) + 1;
        // Each node hangs from the root whatever its skeleton parent is; the parents' motion is
        // already in its keys.
        node.nParentID = 1;
        node.chunk.arrKeys = KeysFromRoot(skeleton, segments, int(b));
        root.arrChildren.push_back(node);
    }
    return root;
}

std::vector<SObjectMeshDesc> FigureRigidMeshes(const CFigureSkeleton& skeleton, const std::vector<SFigureBox>& boxes,
                                               const std::vector<SFigureMesh>& meshes)
{
    std::vector<SObjectMeshDesc> arrOut;
    for (size_t m = 0; m < meshes.size(); ++m) {
        for (size_t b = 0; b < skeleton.size(); ++b) {
            SObjectMeshDesc mesh;
            mesh.strName = std::string(meshes[m].szName) + skeleton[b].szName;
            mesh.material.strShader = meshes[m].szShader;
            mesh.material.strName = meshes[m].szTexture;
            mesh.material.arrTextures[0] = meshes[m].szTexture;
            // Equals the id FigureFlatTree gives this bone's node, which ties the mesh to it.
            mesh.nSelfID = int32_t(b) + 1;
            float arrJoint[3];
            FigureBindPosition(skeleton, int(b), arrJoint);
            for (const SFigureBox& box : boxes) {
                if (box.nMesh != int(m) || box.nBone != int(b))
                    continue;
                float arrMin[3], arrMax[3];
                for (int i = 0; i < 3; ++i) {
                    // Makes the joint the origin, so the node's keys turn the box about it: a
                    // bottom at 1.2 under a joint at 1.5 becomes -0.3.
                    arrMin[i] = box.arrMin[i] - arrJoint[i];
                    arrMax[i] = box.arrMax[i] - arrJoint[i];
                }
                AppendBoxGeometry(mesh, arrMin, arrMax);
            }
            // Bones without a box in this mesh, such as a bare root, leave no empty mesh behind.
            if (mesh.nVertices > 0)
                arrOut.push_back(std::move(mesh));
        }
    }
    return arrOut;
}

bool WriteFigureModel(const std::string& strPath, const CFigureSkeleton& skeleton, const std::vector<SFigureBox>& boxes,
                      const std::vector<SFigureMesh>& meshes)
{
    CObjectFileWriter writer;
    // The position in meshes is the number that a box's nMesh selects; boxes with other numbers
    // are left out.
    for (size_t i = 0; i < meshes.size(); ++i)
        writer.Mesh(FigureSkinnedMesh(skeleton, boxes, int(i), meshes[i]));
    return writer.WriteFile(strPath);
}
