#pragma once
// The script registry: the global manager of the scripting bridge (manager slot 5).
// Loaded with the global managers, it carries the script assets and the names of the
// script assemblies; its wake-up after loading opens the assemblies, looks up once
// the script classes and methods the engine calls (the common classes), rebuilds the
// tables between engine class ids and script classes and installs the log
// preprocessor. Main thread only.
#include "runtime/objects/GameManager.h"
#include "runtime/scripting/RiziScript.h"
#include "runtime/scripting/ScriptingTypes.h"
#include "runtime/serialize/PPtr.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

// The class of the script assets, as references to them name it.
class RiziScriptReference : public Object
{
public:
    static constexpr int kClassID = 115;
};

// What the engine looks up once in the script assemblies; absent entries are null.
struct CommonScriptingClasses
{
    // Every class of the lists, in lookup order, keyed by namespace and name.
    std::vector<std::pair<std::string, ScriptingClass*>> classes;
    // Every method of the lists, keyed by "Namespace.Class.Method".
    std::vector<std::pair<std::string, ScriptingMethodHandle>> methods;

    // The stack-trace methods of VantaEngine.StackTraceUtility.
    ScriptingMethodHandle extractStackTrace;
    ScriptingMethodHandle extractStringFromExceptionInternal;
    ScriptingMethodHandle postprocessStacktrace;
    ScriptingMethodHandle setProjectFolder;

    // The attribute classes looked up by GetScriptingClassByName.
    ScriptingClass* serializePrivateVariables = nullptr;
    ScriptingClass* hideInInspector = nullptr;
    ScriptingClass* formerlySerializedAs = nullptr;

    // By namespace and name ("VantaEngine", "Coroutine"); null when absent.
    ScriptingClass* Class(const char* nameSpace, const char* name) const;
    // By "Namespace.Class.Method"; the empty handle when absent.
    ScriptingMethodHandle Method(const char* qualifiedName) const;
};

class ScriptingManager : public GlobalGameManager
{
public:
    using Super = GlobalGameManager;
    static constexpr int kClassID = 116;

    // Stores the new manager in manager slot 5.
    ScriptingManager(MemoryLabel label, int mode);
    int GetClassID() const override { return kClassID; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Scripts, "m_Scripts");
    }

    // Engine class id -> script class (its own, else its nearest base's), and the
    // exact pairs sorted by class.
    virtual void RebuildClassIDToScriptingClass();
    ScriptingClass* GetClassForClassID(int classID) const;
    // The engine class id whose own script class this is; -1 when none.
    int ScriptingClassToExactClassID(ScriptingClass* klass) const;

    const CommonScriptingClasses& GetCommonClasses() const { return m_CommonClasses; }
    const std::set<PPtr<RiziScriptReference>>& GetScripts() const { return m_Scripts; }
    std::set<PPtr<RiziScriptReference>>& EditScripts() { return m_Scripts; }
    void AddScript(InstanceID script) { m_Scripts.insert(PPtr<RiziScriptReference>::FromInstanceID(script)); }
    // The shared method caches of the script classes.
    RiziScriptCacheTable& GetScriptCaches() { return m_ScriptCaches; }

protected:
    std::set<PPtr<RiziScriptReference>> m_Scripts;
    CommonScriptingClasses m_CommonClasses;
    std::vector<ScriptingClass*> m_ClassIDToClass;
    std::vector<std::pair<ScriptingClass*, int>> m_ExactClassMap;
    RiziScriptCacheTable m_ScriptCaches;
};

class RiziManager final : public ScriptingManager
{
public:
    using Super = ScriptingManager;
    static constexpr int kClassID = 116;
    static constexpr int kSerializedVersion = 2;

    RiziManager(MemoryLabel label, int mode);
    // Removes the log preprocessor.
    ~RiziManager() override;
    // The wake-up after loading: assemblies, common classes, class-id tables, log preprocessor.
    void PostLoad(int mode) override;
    int GetClassID() const override { return kClassID; }

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(kSerializedVersion);
        Super::Transfer(transfer);
        transfer.Transfer(m_AssemblyNames, "m_AssemblyNames");
    }

    void LoadAssemblies();
    void LoadCommonClasses();

    int GetAssemblyCount() const { return static_cast<int>(m_AssemblyImages.size()); }
    // The image at the index (null for a name that could not be opened or an index out of range).
    ScriptingImage* GetAssemblyImage(int index) const;
    // -1 when the image is not one of the assemblies.
    int GetAssemblyIndex(const ScriptingImage* image) const;
    const std::vector<std::string>& GetAssemblyNames() const { return m_AssemblyNames; }
    void SetAssemblyNames(std::vector<std::string> names) { m_AssemblyNames = std::move(names); }

    static void RegisterClass();

private:
    std::vector<std::string> m_AssemblyNames;
    std::vector<ScriptingImage*> m_AssemblyImages;
};

// The manager in slot 5, or null.
RiziManager* GetRiziManagerPtr();
// Registers the class with the class registry (through the player's list of higher
// layers' class registrations).
void RegisterScriptingClasses();

// The class of that namespace and name: the core library first, then each loaded
// assembly in load order (without a script registry: every image). The assembly name
// is not used for the search. Null when none.
ScriptingClass* ScriptingFindClass(const char* assemblyName, const char* nameSpace, const char* className);
// The class of that name in namespace "VantaEngine" of the first assembly only;
// logs an error when missing unless quiet.
ScriptingClass* GetScriptingClassByName(const char* className, bool quiet);
// The script class of engine class id 0 (VantaEngine.Object), kept for fast access.
ScriptingClass* GetScriptingClassOfObject();
