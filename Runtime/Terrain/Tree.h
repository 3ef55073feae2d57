#pragma once
// The Tree component.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Serialize/SerializeUtility.h"

// Feeds the wind to its tree's mesh renderer just before it is drawn. No state of its own: its
// stored form is the Component's under the type name "Tree".
class Tree : public Velta::Component
{
    DECLARE_OBJECT_CLASS(Tree, Velta::Component, 193)
    DECLARE_OBJECT_SERIALIZE()
public:
    Tree(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
    static void PostInitializeClass();
    // The game object is to deliver "OnWillRenderObject".
    virtual uint32_t GetSupportedMessages() override { return kSupportsWillRenderObject; }
    // The renderer's overrides become only "_Wind", the sum of the wind zones' winds (none: zero).
    void OnWillRenderObject();

protected:
    virtual ~Tree() override {}
};

// The terrain shader property names registered at start-up.
void RegisterTerrainPropertyNames();
