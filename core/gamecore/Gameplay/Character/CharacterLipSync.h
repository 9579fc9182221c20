#pragma once
// The lip sync of a speaking character: its head parts (0 and 2) are given the lip-sync record of the
// spoken line's voice, or a generic one for a line without voice, and lose it when the line ends. Only
// looks that allow lip sync get one. The record belongs to the mesh. Main thread only.
struct SCharacterMesh;

constexpr const char* FAKE_TALK_LIPSYNC = "FAKE_TALK_LIPSYNC";

// Replaces the mesh's record by the one of the name (null: only removes it).
void SetLipSync(SCharacterMesh& mesh, const char* szName);
void SetFakeTalkLipSync(SCharacterMesh& mesh);
void ReleaseLipSync(SCharacterMesh& mesh);
// Links the record to the head models; true when part 0 took it.
bool ApplyLipSync(SCharacterMesh& mesh);
// Unlinks the head models.
void DetachLipSync(SCharacterMesh& mesh);
