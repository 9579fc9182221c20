/*
 * Turns two constant tables, six bodies and five joints, into physics description records and
 * writes them beside a text of rag-doll forces. Positions and axes start in the figure's model
 * space and pass through ToPhysics; a body sits at the demo humanoid's joint of the same name.
 * Joints name their bodies by id and the force text by bone, so a body renamed, moved or inserted
 * in BODIES must be followed in both.
 */
#include "tools/lib/DemoRagDoll.h"

#include "physiclib/Wraper/PhysicDescription.h"
#include "tools/lib/DemoHumanoid.h"

#include <filesystem>
#include <fstream>

namespace {

// A model point in physics space.
void ToPhysics(const float arrModel[3], float arrOut[3])
{
    // Swapping y and z and mirroring x together keep the handedness: the left shoulder's anchor
    // (0.7, 2.15, 0) becomes (-0.7, 0, 2.15). Applied twice, it gives the first point back.
    arrOut[0] = -arrModel[0];
    arrOut[1] = arrModel[2];
    arrOut[2] = arrModel[1];
}

// A body driving one bone: a box of model-space size whose centre lies fCentreY along the bone's y.
struct SDollBody {
    const char* szBone;
    float arrSize[3];
    // Negative where the box hangs below its bone: an arm, 0.9 tall about -0.5, reaches from -0.05
    // to -0.95.
    float fCentreY;
};

constexpr SDollBody BODIES[] = {
    {"Hips", {1.0f, 1.0f, 0.6f}, 0.5f},       {"Head", {0.6f, 0.5f, 0.6f}, 0.3f},
    {"LeftArm", {0.3f, 0.9f, 0.3f}, -0.5f},   {"RightArm", {0.3f, 0.9f, 0.3f}, -0.5f},
    {"LeftLeg", {0.3f, 1.1f, 0.36f}, -0.6f},  {"RightLeg", {0.3f, 1.1f, 0.36f}, -0.6f},
};

// A joint between two bodies (ids: index + 1 in BODIES) at a model-space anchor with a model-space axis.
struct SDollJoint {
    const char* szName;
    int nType;
    int nBody1, nBody2;
    float arrAnchor[3];
    float arrAxis[3];
    float fTwist, fSwing1, fSwing2;  // six-axis limits, degrees
    float fLow, fHigh;               // hinge limits, degrees
};

constexpr SDollJoint JOINTS[] = {
    {"Neck", PHYSICS_NODE_JOINT_DOF6, 1, 2, {0, 2.22f, 0}, {0, 1, 0}, 20, 30, 30, 0, 0},
    {"LeftShoulder", PHYSICS_NODE_JOINT_DOF6, 1, 3, {0.7f, 2.15f, 0}, {0, -1, 0}, 30, 60, 60, 0, 0},
    {"RightShoulder", PHYSICS_NODE_JOINT_DOF6, 1, 4, {-0.7f, 2.15f, 0}, {0, -1, 0}, 30, 60, 60, 0, 0},
    {"LeftHip", PHYSICS_NODE_JOINT_HINGE, 1, 5, {0.25f, 1.18f, 0}, {1, 0, 0}, 0, 0, 0, -70, 30},
    {"RightHip", PHYSICS_NODE_JOINT_HINGE, 1, 6, {-0.25f, 1.18f, 0}, {1, 0, 0}, 0, 0, 0, -70, 30},
};

SPhysicsRecordDesc BodyRecord(int nId, const SDollBody& body)
{
    float arrJoint[3], arrAt[3];
    GetDemoHumanoidJoint(body.szBone, arrJoint);
    ToPhysics(arrJoint, arrAt);
    SPhysicsRecordDesc record = PhysicsBodyRecord(nId, PHYSICS_NODE_BOX, body.szBone, arrAt[0], arrAt[1], arrAt[2]);
    // The body turns as the model does: its axes are the model's axes in physics space.
    const float arrTurn[9] = {-1, 0, 0, 0, 0, 1, 0, 1, 0};
    // Row r is the image of model axis r under ToPhysics, so a change there must be made in this
    // matrix too. Only the 3 x 3 part is replaced; the rest of the pose stays as PhysicsBodyRecord
    // made it.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            record.afPose[4 * r + c] = arrTurn[3 * r + c];
    for (int i = 0; i < 3; ++i)
        record.afParams[i] = body.arrSize[i];
    record.afShapePose[13] = body.fCentreY;
    return record;
}

SPhysicsRecordDesc JointRecord(int nId, const SDollJoint& joint)
{
    SPhysicsRecordDesc record;
    record.nId = nId;
    record.nType = joint.nType;
    record.strName = joint.szName;
    record.nBody1 = joint.nBody1;
    record.nBody2 = joint.nBody2;
    ToPhysics(joint.arrAnchor, record.afAnchor);
    ToPhysics(joint.arrAxis, record.afAxis);
    record.fLowLimit = joint.fLow;
    record.fHighLimit = joint.fHigh;
    // Six-axis: position locked, every turn limited.
    for (int i = 0; i < 6; ++i)
        record.anMotions[i] = i < 3 ? 0 : 1;
    // For the neck these become -20, 20, 30 and 30. Hinge rows carry zeros here, as six-axis rows
    // do in the low and high limits.
    record.aafLimits[1][0] = -joint.fTwist;
    record.aafLimits[2][0] = joint.fTwist;
    record.aafLimits[3][0] = joint.fSwing1;
    record.aafLimits[4][0] = joint.fSwing2;
    return record;
}

} // namespace

std::vector<SPhysicsRecordDesc> DemoRagDollRecords()
{
    std::vector<SPhysicsRecordDesc> arrRecords;
    // One counter runs through both loops: bodies take 1 to 6, as nBody1 and nBody2 expect, and
    // joints go on from 7 to 11.
    int nId = 1;
    for (const SDollBody& body : BODIES)
        arrRecords.push_back(BodyRecord(nId++, body));
    for (const SDollJoint& joint : JOINTS)
        arrRecords.push_back(JointRecord(nId++, joint));
    return arrRecords;
}

std::string DemoRagDollForceDefs()
{
    // The description's name stands here as a literal and must stay equal to DEMO_RAG_DOLL_NAME.
    return "// Rag-doll forces of the demo: locators a hit pushes, and the pushes of a fall.\n"
           "[ForceLocators]\n"
           "RagDoll/Humanoid.ODE = Head; Hips; LeftArm; RightArm; LeftArm; RightArm; LeftLeg; RightLeg\n"
           "\n"
           "[Humanoid]\n"
           "Hips 0 -2:-1 0.5 Head 0 -1.5:-0.5 0   /* backwards */\n"
           "Hips 1:2 0 0.5 LeftArm 0.5 0 0\n";
}

bool WriteDemoRagDoll(const std::string& strDataFolder, std::string& strError)
{
    const std::filesystem::path folder = std::filesystem::path(strDataFolder) / "physic";
    std::error_code error;
    std::filesystem::create_directories(folder / "RagDoll", error);
    const std::filesystem::path description = folder / DEMO_RAG_DOLL_NAME;
    if (!WritePhysicsDescriptionFile(description.string(), DemoRagDollRecords())) {
        strError = description.string();
        return false;
    }
    const std::filesystem::path forces = folder / "RagDollForceDef.txt";
    std::ofstream file(forces, std::ios::binary);
    file << DemoRagDollForceDefs();
    // A stream that failed to open is already in a failed state, so this test reports that too;
    // the description written before stays on disk.
    if (!file) {
        strError = forces.string();
        return false;
    }
    return true;
}
