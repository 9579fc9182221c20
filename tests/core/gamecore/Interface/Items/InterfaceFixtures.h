#pragma once
// Small fixtures of the item engine's tests: hand-built templates, a game interface with a settable
// clock, a recording dialog toolkit and dialogs whose answers the test chooses.
#include "enginecore/StdLib/Buffer.h"
#include "enginecore/Misc/MemAlloc.h"
#include "gamecore/Interface/Items/InterfaceDialogs.h"
#include "gamecore/Interface/Items/InterfaceItem.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Items/InterfaceSetData.h"
#include "gamecore/Interface/Items/ItemTemplate.h"
#include "gamecore/Session/InterfaceHost.h"
#include "platform/window/InputKeyCodes.h"
#include "tools/lib/InterfaceSetWriter.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Template looks and records as the set file writer makes them.
using STestLook = STemplateLook;

inline std::vector<uint8_t> TemplateRecord(uint32_t nFlags, float fEffectSeconds, const std::vector<STestLook>& arrLooks)
{
    return BuildTemplateRecord(nFlags, fEffectSeconds, arrLooks);
}

// Reads a template from bytes; null when the record does not load.
inline CItemTemplate* ReadTemplate(std::vector<uint8_t> arrBytes)
{
    uint8_t* pData = arrBytes.data();
    int nSize = int(arrBytes.size());
    CSBuffer stream(&pData, &nSize, STREAM_READ);
    auto* pTemplate = new CItemTemplate;
    if (!pTemplate->Load(stream)) {
        delete pTemplate;
        return nullptr;
    }
    return pTemplate;
}

inline CItemTemplate* MakeTemplate(uint32_t nFlags, const std::vector<STestLook>& arrLooks)
{
    return ReadTemplate(TemplateRecord(nFlags, 0.0f, arrLooks));
}

// A nine-piece look with every piece in texture 0, laid out as a 3 x 3 grid of the given sizes.
inline STestLook GridLook(int16_t nId, int16_t w3, int16_t w0, int16_t w4, int16_t h1, int16_t h0, int16_t h2)
{
    return GridTemplateLook(nId, 0, 0, 0, w3, w0, w4, h1, h0, h2);
}

// An interface host whose clock, frame count, cursor and pad state the test sets.
class CTestInterfaceHost final : public IInterfaceHost {
public:
    CTestInterfaceHost() { m_pPrevious = SetInterfaceHost(this); }
    ~CTestInterfaceHost() override { SetInterfaceHost(m_pPrevious); }
    uint32_t GetInterfaceTime() override { return m_nTime; }
    uint32_t GetFrameCount() override { return m_nFrames; }
    void SetCursorPosition(int x, int y) override
    {
        m_nCursorX = x;
        m_nCursorY = y;
    }
    void GetCursorPosition(int& nX8, int& nY8) override
    {
        nX8 = m_nCursorX * 8;
        nY8 = m_nCursorY * 8;
    }
    bool IsPadInUse() override { return m_bPad; }
    uint32_t GetMouseButtons() override { return m_nMouseButtons; }
    void GetPadRightStick(float& x, float& y) override
    {
        x = m_fRightStickX;
        y = m_fRightStickY;
    }
    bool IsPadCodeHeld(int nCode) override
    {
        return std::find(m_arrHeldPadCodes.begin(), m_arrHeldPadCodes.end(), nCode) != m_arrHeldPadCodes.end() ? 1 : 0;
    }
    bool IsKeyHeld(int nScanCode) override
    {
        if (m_bAlt && nScanCode == KEY_SCAN_LALT)
            return 1;
        return std::find(m_arrHeldKeys.begin(), m_arrHeldKeys.end(), nScanCode) != m_arrHeldKeys.end() ? 1 : 0;
    }

    void PrintDebugLine(int nRow, const char* szText) override { m_mapDebugLines[nRow] = szText; }

    uint32_t m_nTime = 0;
    // The debug text lines last printed, by row.
    std::map<int, std::string> m_mapDebugLines;
    // Scan codes of the keys held.
    std::vector<int> m_arrHeldKeys;
    // Pad codes of the buttons held.
    std::vector<int> m_arrHeldPadCodes;
    uint32_t m_nFrames = 0;
    int m_nCursorX = 0, m_nCursorY = 0;
    // The mouse buttons and modifiers held, in the input layer's modifier word.
    uint32_t m_nMouseButtons = 0;
    int m_bPad = 0;
    float m_fRightStickX = 0.0f, m_fRightStickY = 0.0f;
    // The left Alt key held, beside the keys of the list.
    int m_bAlt = 0;

private:
    IInterfaceHost* m_pPrevious = nullptr;
};

// A top-level item that answers as a dialog and records what reaches it.
class CTestDialog : public CInterfaceItem {
public:
    explicit CTestDialog(std::vector<std::string>* pLog = nullptr, const char* szName = "") : m_pLog(pLog), m_strName(szName) {}

    int IsDialog() override { return m_bDialog; }
    int IsVisible() override { return m_bVisible; }
    int IsCreated() override { return m_bCreated; }
    int Destroy() override
    {
        m_bCreated = 0;
        Log("destroy");
        return 1;
    }
    int GetLookState() override { return m_bVisible ? 0 : -1; }
    int GetDrawLayer() override { return m_nLayer; }
    int IsOpaque() override { return m_bOpaque; }
    int HitTest(int x, int y, int) override { return m_rect.Contains(x, y); }
    CInterfaceItem* ChildFromPoint(int x, int y, int nFlag) override
    {
        for (CInterfaceItem* pChild : m_arrChildren)
            if (CInterfaceItem* pHit = pChild->ChildFromPoint(x, y, nFlag))
                return pHit;
        return IsVisible() && HitTest(x, y, nFlag) ? this : nullptr;
    }
    CInterfaceItem* GetChild(int nIndex) override
    {
        return nIndex >= 0 && nIndex < int(m_arrChildren.size()) ? m_arrChildren[size_t(nIndex)] : nullptr;
    }
    int OnKeyDown(int nKey, uint32_t) override
    {
        Log("key " + std::to_string(nKey));
        if (m_pfnOnKey)
            m_pfnOnKey(*this);
        return m_nKeyAnswer;
    }
    int OnLButtonDown(int, int, uint32_t) override
    {
        Log("click");
        return 1;
    }
    int OnMouseMove(int, int, uint32_t) override { return 7; }
    int OnFocus(int bSet) override
    {
        Log(bSet ? "focus" : "unfocus");
        return 0;
    }
    int OnTimer(uint32_t nTime) override
    {
        Log("timer " + std::to_string(nTime));
        return 0;
    }
    void PlayEffect(int nTicks) override
    {
        Log("effect " + std::to_string(nTicks));
        CInterfaceItem::PlayEffect(nTicks);
    }
    void Draw() override { Log("draw"); }
    void Place(const SInterfaceRect& rect) { m_rect = rect; }

    int m_bDialog = 1;
    int m_bVisible = 1;
    int m_bCreated = 1;
    int m_nLayer = 0;
    int m_bOpaque = 0;
    int m_nKeyAnswer = 0;
    uint32_t m_nStateWord = 0;
    void (*m_pfnOnKey)(CTestDialog&) = nullptr;
    std::vector<CInterfaceItem*> m_arrChildren;

private:
    void Log(const std::string& strWhat)
    {
        if (m_pLog)
            m_pLog->push_back(m_strName + " " + strWhat);
    }
    std::vector<std::string>* m_pLog;
    std::string m_strName;
};

// A control of a test dialog.
class CTestControl : public CInterfaceItem {
public:
    explicit CTestControl(CInterfaceItem* pParent) : m_pParent(pParent) {}
    int IsDialogItem() override { return 1; }
    CInterfaceItem* GetParent() override { return m_pParent; }
    int GetLookState() override { return m_nState; }
    int IsCreated() override { return m_bCreated; }
    int HitTest(int x, int y, int) override { return m_rect.Contains(x, y); }

    int m_nState = 0;
    int m_bCreated = 1;

private:
    CInterfaceItem* m_pParent;
};

// The dialog toolkit as the root sees it: state words of test dialogs, hover calls and hint panel
// calls recorded.
class CTestDialogs final : public IInterfaceDialogs {
public:
    CTestDialogs() { m_pPrevious = SetInterfaceDialogs(this); }
    ~CTestDialogs() override { SetInterfaceDialogs(m_pPrevious); }

    uint32_t GetStateWord(CInterfaceItem& item) override
    {
        auto* pDialog = dynamic_cast<CTestDialog*>(&item);
        return pDialog ? pDialog->m_nStateWord : 0;
    }
    void DestroyDialog(CInterfaceItem& dialog) override { RemoveDialog(&dialog); }
    void CloseToolTip(CInterfaceItem& toolTip) override { RemoveDialog(&toolTip); }
    void SetHover(CInterfaceItem& control, int bHover) override { m_arrHover.emplace_back(&control, bHover); }
    int WindowProc(CInterfaceItem&, int nMessage, int, int) override { return nMessage; }
    void SelectItemById(CInterfaceItem&, int) override {}
    int ShowContextHint(CInterfaceItem&) override { return 0; }
    bool IsMessageBox(CInterfaceItem& dialog) override { return m_arrMessageBoxes.count(&dialog) != 0; }
    void LoadSetDialogs() override {}
    void PrintDialogLayoutAtCursor(int) override {}
    CInterfaceItem* CreateHintPanelDialog(const SInterfaceRect&, int) override { return nullptr; }
    CInterfaceItem* GetHintPanel(CInterfaceItem&) override { return m_pPanel; }
    const CSStringW& GetPanelText(CInterfaceItem&) override { return m_strPanelText; }
    void SetPanelText(CInterfaceItem&, const CSStringW& strText) override
    {
        m_strPanelText = strText;
        ++m_nTextSets;
    }
    void ShowPanel(CInterfaceItem&, int nCommand) override { m_nShowCommand = nCommand; }
    void SetPanelShown(CInterfaceItem&, bool bFade) override { m_bShown = bFade; }
    bool IsPanelShown(CInterfaceItem&) override { return m_bShown; }

    std::vector<std::pair<CInterfaceItem*, int>> m_arrHover;
    std::map<CInterfaceItem*, int> m_arrMessageBoxes;
    CInterfaceItem* m_pPanel = nullptr;
    CSStringW m_strPanelText;
    int m_nTextSets = 0;
    int m_nShowCommand = -1;
    int m_bShown = 0;

private:
    IInterfaceDialogs* m_pPrevious = nullptr;
};

// The item engine on the null device: textures of chosen sizes in the set's texture list, the
// interface scale 1 and quad offsets of 0, so that texture coordinates are texel / size.
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/D3DInterface/UserInterfaceLayer.h"
#include "core/3dengineex/D3DInterface/NullInterfaceFixture.h"
#include "gamecore/Session/InterfaceScale.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

class CItemEngineTest : public CNullInterfaceTest {
protected:
    void SetUp() override
    {
        CNullInterfaceTest::SetUp();
        std::memcpy(m_afSavedCalibration, g_fQuadCalibration, sizeof(m_afSavedCalibration));
        std::memset(g_fQuadCalibration, 0, sizeof(g_fQuadCalibration));
        SetInterfaceScale(1.0f, 1.0f);
        // The device layer draws only inside a scene.
        m_pInterface->BeginScene();
    }
    void TearDown() override
    {
        m_pInterface->EndScene();
        UnloadSet();
        SetInterfaceScale(1.0f, 1.0f);
        std::memcpy(g_fQuadCalibration, m_afSavedCalibration, sizeof(m_afSavedCalibration));
        CNullInterfaceTest::TearDown();
    }
    // Unloads the set. The textures the fixture made are on no device list, so no release of the set
    // frees them (nor one the program makes when it loads a set of its own): the fixture deletes them.
    void UnloadSet()
    {
        std::vector<c_D3DTEXTURE*> arrDeleted = std::exchange(m_arrMadeTextures, {});
        for (c_D3DTEXTURE* pTexture : InterfaceSet().arrTextures)
            if (std::find(arrDeleted.begin(), arrDeleted.end(), pTexture) == arrDeleted.end())
                arrDeleted.push_back(pTexture);
        for (c_D3DTEXTURE* pTexture : arrDeleted)
            delete pTexture;
        InterfaceSet().arrTextures.RemoveAll();
        UnloadInterfaceSetData();
    }
    // Appends a texture to the set's list; returns its index.
    int AddTexture(int nWidth, int nHeight)
    {
        c_D3DTEXTURE* pTexture = c_D3DTEXTURE::CreateTexture(nWidth, nHeight, GFXFMT_A8R8G8B8, 0, 0);
        m_arrMadeTextures.push_back(pTexture);
        return InterfaceSet().arrTextures.Add(pTexture);
    }
    c_D3DTEXTURE* Texture(int nIndex) { return InterfaceSet().arrTextures[nIndex]; }
    // Stores a template in the set's list; returns it.
    CItemTemplate* AddTemplate(int nIndex, uint32_t nFlags, const std::vector<STestLook>& arrLooks)
    {
        CItemTemplate* pTemplate = MakeTemplate(nFlags, arrLooks);
        SetInterfaceTemplate(nIndex, pTemplate);
        return pTemplate;
    }

    float m_afSavedCalibration[4][2] = {};
    std::vector<c_D3DTEXTURE*> m_arrMadeTextures;
};
