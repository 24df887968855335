#pragma once
#include "runtime/objects/Object.h"

// The class between Object and most serialized engine classes; adds no fields.
class EditorExtension : public Object
{
public:
    using Super = Object;
    static constexpr int kClassID = kClassEditorExtension;

    EditorExtension(MemoryLabel label, int mode) : Object(label, mode) {}
    int GetClassID() const override { return kClassID; }

    static void RegisterClass();
};

// Root of the manager family: engine singletons and project or scene settings.
class GameManager : public Object
{
public:
    using Super = Object;
    static constexpr int kClassID = kClassGameManager;

    GameManager(MemoryLabel label, int mode) : Object(label, mode) {}
    // Empties every manager slot that holds this manager first.
    ~GameManager() override;
    int GetClassID() const override { return kClassID; }

    // Run on the managers of slots 13 and 14 when the application quits and once per frame.
    virtual void ApplicationQuitHook() {}
    virtual void FrameUpdateHook() {}

    static void RegisterClass();
};

// Managers that belong to the loaded scene.
class LevelGameManager : public GameManager
{
public:
    using Super = GameManager;
    static constexpr int kClassID = kClassLevelGameManager;

    LevelGameManager(MemoryLabel label, int mode) : GameManager(label, mode) {}
    const char* GetName() const override;
    int GetClassID() const override { return kClassID; }

    static void RegisterClass();
};

// Project-wide managers.
class GlobalGameManager : public GameManager
{
public:
    using Super = GameManager;
    static constexpr int kClassID = kClassGlobalGameManager;

    GlobalGameManager(MemoryLabel label, int mode) : GameManager(label, mode) {}
    const char* GetName() const override;
    int GetClassID() const override { return kClassID; }

    static void RegisterClass();
};
