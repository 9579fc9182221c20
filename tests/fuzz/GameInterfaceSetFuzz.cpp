// Feeds arbitrary bytes to the interface set reader as the game reads "Interface\GameInterface.dat",
// then builds every look of every template it kept as panels of a few sizes, as items draw them.
// QM_FUZZ_SEEDS=<folder> fuzz_GameInterfaceSetFuzz writes seeds made by the set writer there and ends.
#include "FuzzInterface.h"
#include "enginecore/StdLib/Buffer.h"
#include "gamecore/Interface/Items/InterfaceSetData.h"
#include "gamecore/Interface/Items/InterfaceSetFile.h"
#include "gamecore/Interface/Items/ItemTemplate.h"
#include "gamecore/Interface/Items/PanelQuad.h"
#include "gamecore/Interface/Items/PiecePanel.h"
#include "tools/lib/InterfaceSetWriter.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Writes a small valid set that has one of each kind of record used here, so that fuzzing starts
// from input the reader can follow deeply.
void WriteSeeds(const char* szFolder)
{
    std::filesystem::create_directories(szFolder);
    CInterfaceSetWriter set;
    set.AddTexture("Interface\\Panels.dds");
    set.AddCue("ui_click");
    set.AddFont({"Sans", 16, 400, 0, 1, 1, 0xFFFFFFFF, 0xFF000000});
    STemplateLook grid = GridTemplateLook(0, 0, 0, 0, 4, 8, 4, 4, 8, 4);
    grid.arrValues = TemplateValues(0, -1);
    // The second look is a copy of the first with id 1, which gives template 0 two states to
    // build; template 5 gets a single one.
    STemplateLook pressed = grid;
    pressed.nId = 1;
    set.AddTemplate(0, 0, {grid, pressed}, 0.5f);
    set.AddTemplate(5, 0x30, {grid});
    set.AddCustomData("BkgLinks", {"a", "b"});
    set.AddDialogDefines(7, 5, {{3, 0, 1, 2}});
    std::string strError;
    set.WriteFile(std::string(szFolder) + "/set", strError);
}

// Runs the panel code over whatever the reader kept: each state of each template in each
// rectangle, then the template's own panel in the same rectangles.
void BuildEveryLook()
{
    // The empty rectangle and the strip 1 wide and 1000 high are the extremes, where borders have
    // no room.
    const SInterfaceRect arrRects[] = {{0, 0, 0, 0}, {0, 0, 40, 20}, {10, 10, 300, 200}, {0, 0, 1, 1000}};
    CPanelQuadArray arrQuads;
    for (CItemTemplate* pTemplate : InterfaceSet().arrTemplates) {
        // A slot of the template array can be empty.
        if (!pTemplate)
            continue;
        for (int nState : pTemplate->GetStateIds())
            for (const SInterfaceRect& rect : arrRects) {
                BuildPanelQuads(*pTemplate, static_cast<uint16_t>(nState), rect, 0xFFFFFFFF, arrQuads);
                // One array serves all the builds, so its quads are deleted before the next build
                // fills it.
                DeletePanelQuads(arrQuads);
            }
        for (const SInterfaceRect& rect : arrRects) {
            BuildTemplatePanel(*pTemplate, rect, arrQuads);
            DeletePanelQuads(arrQuads);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Seed writing comes before the interface is set up, so it needs no device or font file, and
    // the process ends before any input is run.
    if (const char* szSeeds = std::getenv("QM_FUZZ_SEEDS")) {
        WriteSeeds(szSeeds);
        std::exit(0);
    }
    // The device, fonts and mounted folder are set up here once and are shared by the inputs that
    // follow.
    SetUpFuzzInterface();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    std::vector<uint8_t> arrBytes(pData, pData + nSize);
    uint8_t* pBlock = arrBytes.data();
    int nBlockSize = static_cast<int>(arrBytes.size());
    CSBuffer stream(&pBlock, &nBlockSize, STREAM_READ);
    // The outcome is not looked at: the looks are built from whatever the set holds after the
    // read.
    LoadInterfaceSetStream(stream, "Interface\\GameInterface.dat");
    BuildEveryLook();
    // The set is shared between runs. It is unloaded after the looks are built, since they are
    // read from it, and before the next input, which would otherwise meet this one's templates.
    UnloadInterfaceSetData();
    return 0;
}
