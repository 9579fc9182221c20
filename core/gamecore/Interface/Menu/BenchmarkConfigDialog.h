#pragma once
// The benchmark configuration, shown in place of the main menu when the command line asks for it: the
// benchmark scripts, the detail level, the display mode (windowed or full screen) and the multisample
// type. Start hands the choice to the shell, which starts the benchmark; cancel ends the program. Main
// thread only.
#include "enginecore/StdLib/Array.h"
#include "enginecore/StdLib/StringA.h"
#include "gamecore/Graph/GraphicsSettings.h"
#include "gamecore/Interface/Menu/MainMenuDialogs.h"

#include <vector>

// The video mode and graphics choices of a benchmark run.
struct SBenchmarkMode {
    int m_nWidth = 1024;
    int m_nHeight = 768;
    int m_bFullScreen = 0;
    int m_nDetailLevel = 2;
    int m_nMultisampleType = 0;
};

constexpr int MAIN_MENU_BENCHMARK_CONFIG = 15587;
constexpr int ID_BENCHMARK_SCRIPTS = 1012;
constexpr int ID_BENCHMARK_DETAIL = 1079;
constexpr int ID_BENCHMARK_START = 1;
constexpr int ID_BENCHMARK_RESOLUTION = 1011;
constexpr int ID_BENCHMARK_WINDOWED = 1009;
constexpr int ID_BENCHMARK_MULTISAMPLE = 1013;
constexpr int ID_BENCHMARK_CANCEL = 2;
// The shader benchmark's list and test button, which the dialog leaves as the template has them.
constexpr int ID_BENCHMARK_SHADERS = 1142;
constexpr int ID_BENCHMARK_SHADER_TEST = 1143;
// Where the dialog opens on the screen.
constexpr int BENCHMARK_CONFIG_X = 50;
constexpr int BENCHMARK_CONFIG_Y = 50;

class CBenchmarkConfigDialog : public CMainMenuDialog {
public:
    int WindowProc(int nMessage, int nWParam, int nLParam) override;

    const CSArray<CSStringA>& GetScripts() const { return m_arrScripts; }
    const SBenchmarkMode& GetMode() const { return m_mode; }

private:
    void OnInitDialog();
    void FillScripts();
    // The display modes and the multisample types of the windowed or full-screen choice.
    void FillDisplayModes();
    void FillMultisampleTypes();
    void FillDetailLevels();
    // Takes the choices and starts the benchmark; nothing while a list has no valid selection.
    void Start();

    SBenchmarkMode m_mode;
    CSArray<CSStringA> m_arrScripts;
    std::vector<SDisplayMode> m_arrModes;
    std::vector<int> m_arrMultisampleTypes;
};

CMainMenuDialog* CreateBenchmarkConfigDialog();
