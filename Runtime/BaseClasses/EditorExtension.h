#pragma once
// The common base class of game objects, components and named assets.
#include "Runtime/BaseClasses/BaseObject.h"

// The common base of game objects, components and named assets.
class EditorExtension : public Object
{
    DECLARE_OBJECT_CLASS(EditorExtension, Object, 18)
public:
    EditorExtension(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode) {}

    // Slot 19. Prefab parents do not exist in the player.
    virtual bool IsPrefabParent() const { return false; }

protected:
    virtual ~EditorExtension() override {}
};
