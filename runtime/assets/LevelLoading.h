#pragma once
// Level loading and level switching. A request for a level becomes one
// PreloadLevelOperation on the preload queue: the loading thread reads the level's
// shared assets and its objects, and the main thread then replaces the current level
// (mode 0), adds to it (mode 1) or installs the first level with the global managers
// (mode 2). The same operation without a level loads the preload objects of one
// asset-bundle entry (mode 3).
#include "runtime/assets/AsyncOperation.h"
#include "runtime/core/memory/DynamicArray.h"
#include "runtime/objects/Object.h"
#include "runtime/serialize/PostLoadQueue.h"

#include <string>
#include <vector>

struct LoadProgress;

// The loaded level: one record for the process.
struct LoadedLevelState
{
    // Build index of the loaded level; -1 before the first level, negative for a
    // level loaded from a memory stream.
    int m_LevelIndex = -1;
    // Objects kept across level loads; duplicates allowed.
    DynamicArray<int> m_KeptObjects{kMemDynamicArray};
    bool m_FromMemoryStream = false;
    std::string m_LevelName;
    std::string m_PendingLevelName;

    // Frees the kept objects, sets the index, clears the stream flag and both names.
    void Reset(int levelIndex);
};
LoadedLevelState& GetLoadedLevelState();

enum LevelLoadMode
{
    kLoadLevelSingle = 0,
    kLoadLevelAdditive = 1,
    kLoadFirstLevel = 2,
    kLoadAssetBundleEntry = 3,
};

class PreloadLevelOperation : public PreloadManagerOperation
{
public:
    // Creates the operation and queues it; the caller owns the creation reference.
    static PreloadLevelOperation* Create(const std::string& levelPath, const std::string& sharedAssetsPath,
                                         int levelIndex, int mode, bool mustCompleteNextFrame);
    // An operation that is never queued and is done from the start.
    static PreloadLevelOperation* CreateCompleted();
    // Not queued: the caller fills the preload list, then adds it to the queue.
    static PreloadLevelOperation* CreateUnqueued(int mode);

    bool GetAllowSceneActivation() const override { return m_AllowSceneActivation.load(); }
    void SetAllowSceneActivation(bool allow) override { m_AllowSceneActivation.store(allow); }
    void Perform() override;
    void IntegrateMainThread() override;
    bool HasIntegrateMainThread() const override { return !m_LevelPath.empty(); }
    bool MustCompleteNextFrame() const override { return m_MustCompleteNextFrame; }

    DynamicArray<InstanceID>& GetPreloadList() { return m_PreloadList; }
    int GetLevelIndex() const { return m_LevelIndex; }
    int GetLoadMode() const { return m_LoadMode; }
    // Level objects taken from the level file (set by Perform); -1 when the file could
    // not be opened.
    int GetLevelObjectCount() const { return m_LevelObjectCount; }

private:
    PreloadLevelOperation() = default;

    std::atomic<bool> m_AllowSceneActivation{true};
    DynamicArray<InstanceID> m_PreloadList{kMemDynamicArray};
    int m_LevelIndex = -1;
    std::string m_LevelPath;
    std::string m_SharedAssetsPath;
    int m_LoadMode = kLoadLevelSingle;
    bool m_MustCompleteNextFrame = false;
    PostLoadQueue m_Queue{kMemDynamicArray}; // filled on the loading thread, freed on the main thread
    int m_LevelObjectCount = -1;
};

// --- Main-thread steps of a level switch ---

// Destroys every live game object that is neither persistent nor DontSave (whole
// hierarchies), then the level managers; prints "UnloadTime: %f ms".
void UnloadCurrentLevel();
// Registers, repairs and installs the level's managers, awakes the level, then the
// housekeeping of FinishLevelLoad.
void LoadLevelSingle(const std::string& levelPath, PostLoadQueue& queue);
// Registers, repairs and awakes the objects; merges the loaded LightmapSettings.
void LoadLevelAdditive(const std::string& levelPath, PostLoadQueue& queue);
// The first level: the level managers replaced, then as LoadLevelSingle without the
// unload pass.
void LoadFirstLevel(PostLoadQueue& queue);
void FinishLevelLoad();

// The switch of a single level load: kept objects (and what they reference) are
// marked DontSave for the unload, the old level goes, the new one is activated,
// "OnLevelWasLoaded" is sent with the index and the level-end callbacks run.
void PlayerLoadLevel(int levelIndex, const std::string& levelPath, PostLoadQueue& queue);

// Resolves a level by name (index -1) or by build index to its file and shared
// assets. False, after the build-settings error, when there is no such level.
bool GetLevelPaths(const std::string& name, int index, std::string& levelPath, std::string& sharedAssetsPath,
                   int& resolvedIndex);
// Whether a level of that name is in the build and its file present (no message).
bool CanLoadLevel(const std::string& name);
// Whether the level was loaded from a streamed-scene bundle: its stream
// "BuildPlayer-<name>" is held by the persistent manager.
bool IsStreamedLevel(const std::string& name);
// The script call behind Application.LoadLevel and LoadLevelAsync: null (after the
// message) for an unknown level, else the queued operation (caller owns a reference).
PreloadLevelOperation* LoadLevelAsync(const std::string& name, int index, bool additive, bool mustCompleteNextFrame);
// The object survives the next level loads (with everything it references).
void DontDestroyOnLoad(Object* object);

// Housekeeping of a level load that belongs to higher layers (text layout, render
// textures, the graphics device, particles, renderers); unset entries are skipped.
struct LevelLoadServices
{
    // The shell hides the on-screen keyboard first thing in a level switch.
    void (*hideKeyboard)() = nullptr;
    void (*flushTextCache)() = nullptr;
    // Releases every temporary render texture not used in the current frame.
    void (*collectTempRenderTextures)() = nullptr;
    // The grab-pass textures of the shaders are forgotten with the old level.
    void (*forgetGrabTextures)() = nullptr;
    void (*forgetRenderState)() = nullptr;
    void (*updateParticlesAndRenderers)() = nullptr;
    // A single or additive level load has ended on the main thread: loaded, or not
    // because its file could not be read as a level (the error is logged). The player's
    // scripted level loads learn their outcome here.
    void (*levelLoadEnded)(const PreloadLevelOperation* operation, bool loaded) = nullptr;
    // Procedural materials, on the loading thread: a level load opens a new batch when it
    // starts, and waits after its objects are read until the materials they queued are
    // computed, feeding the operation's progress record (null: no record).
    void (*substanceBeginLoadBatch)() = nullptr;
    void (*substanceWaitForLoadBatch)(LoadProgress* progress) = nullptr;
};
LevelLoadServices& GetLevelLoadServices();

// What an additive load's lightmap merge needs of the lighting subsystem's
// LightmapSettings and of renderers, and of script components; installed at start-up
// by their owners. Without the settings' entries the loaded LightmapSettings only goes
// (there is nothing to merge it with); without the renderer or script entries those
// objects keep their indices.
struct LightmapMergeHooks
{
    int (*lightmapCount)(Object* settings) = nullptr;
    // 0 Single, 1 Dual, 2 Directional, 3 RNM.
    int (*lightmapsMode)(Object* settings) = nullptr;
    // Appends the loaded lightmaps to the current ones (the settings keep at most 254
    // and say so themselves).
    void (*appendLightmaps)(Object* current, Object* loaded) = nullptr;
    // A renderer's lightmap index byte (255 none, 254 and above: no lightmap).
    int (*rendererLightmapIndex)(Object* renderer) = nullptr;
    void (*setRendererLightmapIndex)(Object* renderer, int index) = nullptr;
};
LightmapMergeHooks& GetLightmapMergeHooks();
// The objects of an additive load, taken from its queue before the post-load; the
// loaded LightmapSettings' lightmaps are appended to the current ones and renderers
// and terrain scripts of the load are shifted past the current lightmaps; the loaded
// LightmapSettings object is then destroyed.
struct LoadedLevelObjects
{
    std::vector<InstanceID> managers;
    std::vector<int> managerClassIDs; // the class id of each manager
    std::vector<InstanceID> components;
    std::vector<InstanceID> scripts;
};
void MergeLoadedLightmapSettings(const LoadedLevelObjects& loaded);

// Reads every loadable object of the file that is not loaded yet on the loading
// thread of the preload queue (blocking until it is done), then moves them into the
// queue and registers them. The instance ids of the objects read are appended to
// `loaded`. False when the file cannot be opened.
bool LoadLevelObjects(const std::string& path, PostLoadQueue& queue, std::vector<InstanceID>& loaded);
// Activates objects read by LoadLevelObjects: repaired, managers installed, post-loaded
// and the root game objects activated.
void LoadLevelIntoPlayer(PostLoadQueue& queue, const std::vector<InstanceID>& loaded);

// Loads the level file as a single level load that must complete in the next frame
// and waits for the queue; the number of level objects read, -1 when the file cannot
// be opened.
int LoadLevelBlocking(const std::string& path, int levelIndex);

// Installs this loader as the player's level loader (at start-up, before the first level).
void InstallLevelLoader();
