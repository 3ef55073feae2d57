#pragma once
// Marks a camera that draws the GUI elements of its culling mask after everything else.
#include <vector>
#include "Runtime/GameCode/Behaviour.h"

class Camera;
class GUIElement;

class GUILayer : public Behaviour
{
    DECLARE_OBJECT_CLASS(GUILayer, Behaviour, 92)
public:
    GUILayer(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}

    virtual void AddToManager() override {}
    virtual void RemoveFromManager() override {}

    // Applies the pending set changes, then draws the elements of the camera's culling mask in
    // depth order into the camera's pixel rectangle.
    void Render();
    // For the camera's render loop, after its image filters: renders the camera's GUILayer when
    // the camera's game object has an enabled one.
    static void RenderGUILayer(Camera& camera);

    // The global element set: created and freed with the class.
    static void InitializeClass();
    static void CleanupClass();
    // Pending changes are queued by the elements; the sorted set as the last render left it.
    static void QueueAdd(SInt32 instanceID);
    static void QueueRemove(SInt32 instanceID);
    static std::vector<SInt32> GetElementIDs();
    static size_t GetPendingCount();

protected:
    virtual ~GUILayer() override {}
};
