#pragma once
// What the game's horizon settings drive in the level manager: the distant scenery objects shown around
// outdoor levels (a file of objects, a pentagram command, a fade). Reached through GetHorizonView(); the
// level modules install the level manager's view with the render device (LevelModules.h). Without a
// device, and in tests, CHorizonViewStandIn counts and keeps what it is given. Main thread only.
class IHorizonView {
public:
    virtual ~IHorizonView() = default;
    // Loads the horizon objects of the file (replacing any loaded ones).
    virtual void LoadHorizonObjects(const char* szFile) = 0;
    virtual void ClearHorizon() = 0;
    virtual void AddPentagramCommand(int nFirst, int nSecond, const char* szCommand) = 0;
    // Fade of the horizon objects, 0..1.
    virtual void SetHorizonFade(float fFade) = 0;
};

class CHorizonViewStandIn : public IHorizonView {
public:
    void LoadHorizonObjects(const char*) override { ++m_nLoads; }
    void ClearHorizon() override { ++m_nClears; }
    void AddPentagramCommand(int, int, const char*) override { ++m_nPentagramCommands; }
    void SetHorizonFade(float fFade) override { m_fFade = fFade; }

    int m_nLoads = 0;
    int m_nClears = 0;
    int m_nPentagramCommands = 0;
    float m_fFade = 0.0f;
};

IHorizonView& GetHorizonView();
// Installs the engine's implementation; null goes back to the stand-in. Returns the one it replaces (null
// for the stand-in).
IHorizonView* SetHorizonView(IHorizonView* pView);
