/*
 * Brings the shader and mesh managers up around a test and records the error reports raised
 * meanwhile, on whichever thread. A derived test writes an object file, asks the mesh manager for
 * it, waits for the loader thread, then checks the object or searches the captured reports. The
 * capture is a member of the fixture, so it already listens when SetUp starts and still listens
 * when TearDown ends. A mutex guards its list, which the loader thread and the test share.
 */
#pragma once
// The interface on the null device with a data folder in a temporary directory: material effects in
// "efx", object files written by the object file writer in "Models", the shader manager and the mesh
// manager with its loader thread running.
#include "../D3DInterface/NullInterfaceFixture.h"

#include "3dengineex/D3DInterface/D3DEffects.h"
#include "3dengineex/D3DInterface/ShaderManager.h"
#include "3dengineex/MeshManager/MeshManager.h"
#include "3dengineex/MeshManager/RawMesh.h"
#include "common/TempDir.h"
#include "tools/lib/ObjectFileWriter.h"

#include "enginecore/Misc/ErrorReport.h"

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

// Reports of every thread (the loader thread reports what it reads) while it lives.
class CLoaderErrorCapture {
public:
    CLoaderErrorCapture() : m_pPrevious(ErrorHook)
    {
        // The active object is set before the hook is installed, because Hook dereferences it
        // without a check and another thread may report at once.
        s_pActive = this;
        ErrorHook = &Hook;
    }
    ~CLoaderErrorCapture()
    {
        // The reverse of the constructor: reports go back to the previous hook before the pointer
        // Hook relies on is cleared.
        ErrorHook = m_pPrevious;
        s_pActive = nullptr;
    }
    bool Contains(const char* szText)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const std::string& strReport : m_arrReports) {
            if (strReport.find(szText) != std::string::npos)
                return true;
        }
        return false;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_arrReports.clear();
    }
    std::vector<std::string> Reports()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_arrReports;
    }
    size_t Count()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_arrReports.size();
    }

private:
    static void Hook(const char* szFormat, ...)
    {
        // Text beyond 2047 characters is cut off. A null format still adds an empty report, so
        // Count rises for it too. Formatting happens before the lock is taken, which keeps other
        // reporting threads waiting only for the append.
        char szText[2048] = "";
        if (szFormat) {
            va_list args;
            va_start(args, szFormat);
            std::vsnprintf(szText, sizeof(szText), szFormat, args);
            va_end(args);
        }
        std::lock_guard<std::mutex> lock(s_pActive->m_mutex);
        s_pActive->m_arrReports.emplace_back(szText);
    }
    static inline CLoaderErrorCapture* s_pActive = nullptr;
    ErrorHookFn m_pPrevious;
    std::mutex m_mutex;
    std::vector<std::string> m_arrReports;
};

class CMeshTest : public CNullInterfaceTest {
protected:
    void SetUp() override
    {
        CNullInterfaceTest::SetUp();
        std::filesystem::create_directories(m_dir.Path() / "efx");
        std::filesystem::create_directories(m_dir.Path() / "Models" / "Special");
        SetEngineDataPaths(m_dir.Path().string().c_str());
        m_bSavedPreload = EngineSettings().m_bShaderPreload;
        EngineSettings().m_bShaderPreload = 0;
        WriteEffect("metal.efx", "");
        WriteEffect("metal_hs.efx", "value CF_SkinSupport 1\nparam matrix34 IN_HWSkinMatrixArray\n");
        InitShaderManager();
        ASSERT_TRUE(c_MESH_MANAGER::Init());
    }
    void TearDown() override
    {
        // The mesh manager goes down first, while the shaders and effects its objects may use
        // still exist; the effects go last, and the saved preload setting is put back for later
        // tests.
        c_MESH_MANAGER::Destroy();
        DestroyShaderManager();
        ReleaseRawMeshDeclarations();
        ReleaseAllEffects();
        EngineSettings().m_bShaderPreload = m_bSavedPreload;
        CNullInterfaceTest::TearDown();
    }

    // An effect with the given extra lines and techniques.
    void WriteEffect(const std::string& strName, const std::string& strExtra,
                     std::initializer_list<const char*> arrTechniques = {"MainTechnique"})
    {
        std::ofstream file(m_dir.File("efx/" + strName));
        // The extra lines come first in the file, ahead of the common parameters and techniques.
        // The stream closes on return, so the effect is complete on disk before SetUp starts the
        // shader manager.
        file << strExtra << "param matrix IN_WorldMatrix\nvalue CF_TextureRequest_0 1\n";
        for (const char* szTechnique : arrTechniques)
            file << "technique " << szTechnique
                 << "\npass\nvertex\nvoid main() { gl_Position = IN_WorldMatrix * vec4(aPosition.xyz, 1.0); }\nend\n"
                    "fragment\nvoid main() { oColor = vec4(1.0); }\nend\nendpass\nendtechnique\n";
    }

    // A static mesh of one box, in the given material colour.
    static SObjectMeshDesc BoxMesh(const char* szName, float fSpec = 0.5f)
    {
        SObjectMeshDesc mesh;
        mesh.strName = szName;
        mesh.material.strName = "Mat";
        // Sets the first specular component and leaves the others at their defaults, so two boxes
        // with different values differ in material.
        mesh.material.arrSpecColor[0] = fSpec;
        const float arrMin[3] = {-1, 0, -1}, arrMax[3] = {1, 2, 1};
        AppendBoxGeometry(mesh, arrMin, arrMax);
        return mesh;
    }

    void WriteObject(const std::string& strName, const CObjectFileWriter& writer)
    {
        // A failed assertion here leaves this helper only; the calling test carries on.
        ASSERT_TRUE(writer.WriteFile(m_dir.File("Models/" + strName)));
    }

    CTempDir m_dir;
    int m_bSavedPreload = 1;
    CLoaderErrorCapture m_reports;
};
