#pragma once
// The interface's readers need a device, fonts and a data folder: a null device, the font file
// "Fonts\Sans.dat" made from Debian's DejaVu Sans by the font file writer in the fuzz data folder, and
// the interface's text engine, set up once for the run.
#include "FuzzSupport.h"
#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/D3DInterface/FreeTypeLibrary.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "gamecore/Interface/Items/InterfaceFont.h"
#include "gamecore/Interface/Items/InterfaceText.h"
#include "gamecore/Session/InterfaceScale.h"
#include "platform/gfx/NullGfxDevice.h"
#include "platform/registry/RegistryStore.h"
#include "tools/lib/InterfaceFontWriter.h"

#include <cstdlib>
#include <string>

inline std::string FuzzVfsPath(std::string strPath)
{
    for (char& c : strPath)
        c = c == '/' ? '\\' : c;
    return strPath;
}

inline void SetUpFuzzInterface()
{
    static const bool s_bReady = [] {
        ErrorHook = IgnoreFuzzReport;
        SetGfxDeviceFactory([](void*, const SGfxPresentParams& params) -> CGfxDevice* {
            return new CNullGfxDevice(params);
        });
        InitEngineSettings();
        static int s_nWindow;
        if (c_D3DINTERFACE::Create(&s_nWindow, 640, 480, 0) != 1)
            std::abort();
        const std::string strData = FuzzDataFolder() + "/data";
        const std::string strUser = FuzzDataFolder() + "/user";
        GetRegistryStore().Open("", FuzzDataFolder());
        std::string strError;
        if (!WriteInterfaceFontFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", strData, "Sans", strError))
            std::abort();
        std::filesystem::create_directories(strUser);
        CFileManager::Mount(FuzzVfsPath(strData).c_str(), FuzzVfsPath(strUser).c_str(), nullptr);
        SetInterfaceScale(1.0f, 1.0f);
        if (!AcquireFreeType())
            std::abort();
        InstallInterfaceText();
        return true;
    }();
    (void)s_bReady;
}
