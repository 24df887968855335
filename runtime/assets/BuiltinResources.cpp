/*
 * Keeps a table of the engine's built-in resources and turns a name and a class into the loaded
 * object. Start-up fills the table first, giving each row an instance id for its place in the
 * built-in resource file, and sorts it by name and class. Only then is the shader lookup
 * installed, which goes through the same table. A request is a binary search followed by resolving
 * the instance id. One store serves the whole process; it is made by the init and clean-up
 * registration or on first use, and is empty until the default rows are registered.
 */
#include "runtime/assets/BuiltinResources.h"

#include "runtime/core/files/InitCleanup.h"
#include "runtime/core/files/Log.h"
#include "runtime/serialize/PersistentManager.h"
#include "runtime/shaders/Shader.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <cstring>

namespace
{
// The class is kept by name and becomes a class id at registration, so the engine classes must be
// registered before the table is filled.
struct DefaultResourceRow
{
    int localIdentifier;
    const char* name;
    const char* className;
};

// The rows need no particular order, as they are sorted after registration. A name may repeat with
// another class: "Arial.ttf" is a material, a font and a texture. The numbers must agree with the
// local ids of the objects in the resource file.
constexpr DefaultResourceRow kDefaultResources[] = {
    {17, "Internal-ErrorShader.shader", "Shader"},
    {60, "Shadow-ScreenBlur.shader", "Shader"},
    {61, "Camera-DepthTexture.shader", "Shader"},
    {62, "Camera-DepthNormalTexture.shader", "Shader"},
    {63, "Internal-PrePassLighting.shader", "Shader"},
    {64, "Internal-PrePassCollectShadows.shader", "Shader"},
    {65, "Internal-CombineDepthNormals.shader", "Shader"},
    {66, "Internal-BlitCopy.shader", "Shader"},
    {67, "Shadow-ScreenBlurRotated.shader", "Shader"},
    {68, "Internal-Clear.shader", "Shader"},
    {102, "Internal-Flare.shader", "Shader"},
    {105, "Internal-Halo.shader", "Shader"},
    {10001, "Soft.psd", "Texture2D"},
    {9000, "Internal-GUITextureClip.shader", "Shader"},
    {9001, "Internal-GUITextureClipText.shader", "Shader"},
    {9002, "Internal-GUITexture.shader", "Shader"},
    {9003, "Internal-GUITextureBlit.shader", "Shader"},
    {10100, "Arial.ttf", "Material"},
    {10101, "Font.shader", "Shader"},
    {10102, "Arial.ttf", "Font"},
    {10103, "Arial.ttf", "Texture2D"},
    {10202, "Cube.fbx", "Mesh"},
    {10206, "New-Cylinder.fbx", "Mesh"},
    {10207, "New-Sphere.fbx", "Mesh"},
    {10208, "New-Capsule.fbx", "Mesh"},
    {10209, "New-Plane.fbx", "Mesh"},
    {10210, "Quad.fbx", "Mesh"},
    {10211, "icosphere.fbx", "Mesh"},
    {10212, "icosahedron.fbx", "Mesh"},
    {10213, "pyramid.fbx", "Mesh"},
    {10200, "Sphere.fbx", "Mesh"},
    {10203, "Cylinder.fbx", "Mesh"},
    {10204, "Plane.fbx", "Mesh"},
    {10205, "Capsule.fbx", "Mesh"},
    {10401, "EscToExit_back.png", "Texture2D"},
    {10402, "EscToExit_text.png", "Texture2D"},
    {10411, "WarningSign.psd", "Texture2D"},
    {10753, "Sprites-Default.shader", "Shader"},
    {10754, "Sprites-Default.mat", "Material"},
    {11000, "GameSkin/GameSkin.guiskin", "RiziBehaviour"},
    {11001, "GameSkin/box.png", "Texture2D"},
    {11002, "GameSkin/button active.png", "Texture2D"},
    {11003, "GameSkin/button hover.png", "Texture2D"},
    {11004, "GameSkin/button on hover.png", "Texture2D"},
    {11005, "GameSkin/button on.png", "Texture2D"},
    {11006, "GameSkin/button.png", "Texture2D"},
    {11007, "GameSkin/horizontal scrollbar thumb.png", "Texture2D"},
    {11008, "GameSkin/horizontal scrollbar.png", "Texture2D"},
    {11009, "GameSkin/horizontalslider.png", "Texture2D"},
    {11010, "GameSkin/slider thumb active.png", "Texture2D"},
    {11011, "GameSkin/slider thumb.png", "Texture2D"},
    {11012, "GameSkin/slidert humb hover.png", "Texture2D"},
    {11013, "GameSkin/toggle active.png", "Texture2D"},
    {11014, "GameSkin/toggle hover.png", "Texture2D"},
    {11015, "GameSkin/toggle on hover.png", "Texture2D"},
    {11016, "GameSkin/toggle on.png", "Texture2D"},
    {11017, "GameSkin/toggle on active.png", "Texture2D"},
    {11018, "GameSkin/toggle.png", "Texture2D"},
    {11019, "GameSkin/vertical scrollbar thumb.png", "Texture2D"},
    {11020, "GameSkin/vertical scrollbar.png", "Texture2D"},
    {11021, "GameSkin/verticalslider.png", "Texture2D"},
    {11022, "GameSkin/window on.png", "Texture2D"},
    {11023, "GameSkin/window.png", "Texture2D"},
    {11024, "GameSkin/textfield.png", "Texture2D"},
    {11025, "GameSkin/textfield on.png", "Texture2D"},
    {11026, "GameSkin/textfield hover.png", "Texture2D"},
    {11998, "DeveloperConsole", "RiziScript"},
    {11999, "UserAuthorizationDialog", "RiziScript"},
    {12000, "Terrain", "RiziScript"},
    {12001, "GUISkin", "RiziScript"},
};
// Adding or removing a row without changing the constant in the header stops the build.
static_assert(sizeof(kDefaultResources) / sizeof(kDefaultResources[0]) == BuiltinResourceStore::kDefaultResourceCount);

// The shaders' lookup of the built-in shaders (the error and clear shaders among
// them). A built-in shader lives for the whole run: it is kept out of the unloading
// of unused assets and of level unloads.
Shader* LookUpBuiltinShader(const char* resourceName)
{
    // A stand-in of the class (a process without the shader classes) is no shader.
    auto* shader = dynamic_cast<Shader*>(GetBuiltinResourceStore().GetResource(Shader::kClassID, resourceName));
    // A failed lookup passes through as null. The new flag is added to those already set, so the
    // others survive.
    if (shader && (shader->GetHideFlags() & kDontSave) == 0)
        shader->SetHideFlags(shader->GetHideFlags() | kDontSave);
    return shader;
}

// Orders by name in byte order, then by class id. Sort and search must both use this order. For
// the "Arial.ttf" rows the names tie, so Material (21) comes before Texture2D (28).
bool EntryLess(const BuiltinResourceEntry& entry, const char* name, int classID)
{
    int order = std::strcmp(entry.name, name);
    return order < 0 || (order == 0 && entry.classID < classID);
}
} // namespace

void BuiltinResourceStore::RegisterDefaultResources()
{
    // Starting from an empty list makes a repeated call rebuild the table instead of doubling its
    // rows.
    m_Entries.clear();
    // Set before the loop, because RegisterResource builds each instance id from this path.
    m_ResourceFilePath = kResourceFilePath;
    for (const DefaultResourceRow& row : kDefaultResources)
        RegisterResource(row.localIdentifier, row.name, row.className);
    std::sort(m_Entries.begin(), m_Entries.end(), [](const BuiltinResourceEntry& a, const BuiltinResourceEntry& b) {
        return EntryLess(a, b.name, b.classID);
    });
}

// Appends without sorting. GetResource searches by halves, so an entry added on its own may be
// missed until the list is sorted again.
InstanceID BuiltinResourceStore::RegisterResource(int localIdentifier, const char* name, const char* className)
{
    const int classID = Object::CStringToClassID(className);
    const InstanceID instanceID = GetPersistentManager().InstanceIDForPathAndLocalID(m_ResourceFilePath, localIdentifier);
    // The entry keeps the name pointer, not a copy of the text, so the string must outlive the
    // entry. The default rows pass literals.
    m_Entries.push_back(BuiltinResourceEntry{name, classID, localIdentifier, instanceID});
    return instanceID;
}

Object* BuiltinResourceStore::GetResource(int classID, const std::string& name) const
{
    // Finds the first entry that is not below the requested name and class, which need not be a
    // match.
    auto it = std::lower_bound(m_Entries.begin(), m_Entries.end(), name, [classID](const BuiltinResourceEntry& entry,
                                                                                   const std::string& key) {
        return EntryLess(entry, key.c_str(), classID);
    });
    // Asking for "Arial.ttf" with class id 25 lands on the Texture2D row (28) and is turned away
    // here. An unknown name or class gives null without a message.
    if (it == m_Entries.end() || it->classID != classID || name != it->name)
        return nullptr;
    Object* object = ResolveObjectPPtr(it->instanceID);
    // The row's class had to match exactly, but the loaded object may be of a derived class. Null
    // or an unrelated object falls through to the error.
    if (object && Object::IsDerivedFrom(object->GetClassID(), classID))
        return object;
    ErrorString(("The resource " + name + " could not be loaded from the resource file!").c_str());
    return nullptr;
}

// Forgets the rows and the path but leaves loaded objects alone. Lookups give null until the
// default resources are registered again.
void BuiltinResourceStore::Clear()
{
    m_Entries.clear();
    m_ResourceFilePath.clear();
}

namespace
{
// Readers load the pointer without the lock; the mutex only keeps creation and destruction apart.
std::atomic<BuiltinResourceStore*> g_BuiltinResourceStore{nullptr};
std::mutex g_BuiltinResourceStoreLock;

// The value is never read. Its initialiser runs during static initialisation and enters the create
// and destroy functions.
[[maybe_unused]] void* const g_BuiltinResourceStoreRegistration =
    RegisterInitCleanupPair(nullptr, &CreateBuiltinResourceStore, &DestroyBuiltinResourceStore, 0);
}

void CreateBuiltinResourceStore()
{
    std::lock_guard<std::mutex> lock(g_BuiltinResourceStoreLock);
    // Checked again under the lock: two threads may both have seen null, and the second must not
    // replace the first one's store. The release store pairs with the acquire load, so a reader
    // sees a fully built object.
    if (!g_BuiltinResourceStore.load(std::memory_order_acquire))
        g_BuiltinResourceStore.store(new BuiltinResourceStore(), std::memory_order_release);
}

void DestroyBuiltinResourceStore()
{
    std::lock_guard<std::mutex> lock(g_BuiltinResourceStoreLock);
    // The pointer is cleared before the deletion, and a second call deletes null, which does
    // nothing. References handed out earlier end here.
    delete g_BuiltinResourceStore.exchange(nullptr, std::memory_order_acq_rel);
}

BuiltinResourceStore& GetBuiltinResourceStore()
{
    BuiltinResourceStore* store = g_BuiltinResourceStore.load(std::memory_order_acquire);
    // A call after destruction also comes through here and gets a new, empty store.
    if (!store)
    {
        CreateBuiltinResourceStore();
        store = g_BuiltinResourceStore.load(std::memory_order_acquire);
    }
    return *store;
}

void InitializeBuiltinResources()
{
    GetBuiltinResourceStore().RegisterDefaultResources();
    // Installed after the table is filled and before the error shader is requested, since that
    // shader is found through this lookup.
    SetBuiltinShaderLookup(&LookUpBuiltinShader);
    // The error shader is loaded once the table exists: every shader that cannot run
    // takes its state.
    Shader::GetErrorShader();
}
