// The Tree component: the wind handed to its renderer before drawing.
#include "Runtime/Terrain/Tree.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/RendererPropertyOverrides.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Shaders/FastPropertyName.h"

namespace
{
// Connects the will-render message to a wind override on the tree's mesh renderer. Class
// initialization registers a plain function for the message under Tree's class ID and also
// registers the terrain property names. When the message arrives, that function casts the receiver
// to Tree without a check, relying on that registration, and the method then rewrites the
// overrides of the renderer on the same game object.
void TreeWillRenderObject(Object* receiver, int, MessageData*) { static_cast<Tree*>(receiver)->OnWillRenderObject(); }
}   // namespace

template<class TransferFunction> void Tree::Transfer(TransferFunction& transfer) { Super::Transfer(transfer); }

IMPLEMENT_OBJECT_SERIALIZE(Tree)

void Tree::PostInitializeClass()
{
    Velta::GameObject::RegisterMessageHandler(GetClassIDStatic(), kOnWillRenderObject, &TreeWillRenderObject, 0);
    RegisterTerrainPropertyNames();
}

void Tree::OnWillRenderObject()
{
    Velta::GameObject* gameObject = GetGameObjectPtr();
    // The lookup matches the exact class, which is what makes the unchecked cast valid; a renderer
    // of a derived class is not found. A missing game object and a missing renderer both end as
    // null and leave through the return below.
    MeshRenderer* renderer =
        gameObject != nullptr ? static_cast<MeshRenderer*>(gameObject->GetComponentExactClass(MeshRenderer::GetClassIDStatic())) : nullptr;
    if (renderer == nullptr)
        return;
    renderer->GetWorldAABB();
    // No component fills the wind-zone list, so the wind is always zero.
    const float wind[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    RendererPropertyOverrides& overrides = renderer->GetOrCreatePropertyOverrides();
    // Runs for each message, so the old entries go first; this also drops overrides that other
    // code put on this renderer.
    overrides.Clear();
    overrides.AddVector(FastPropertyName("_Wind"), wind);
}

void RegisterTerrainPropertyNames()
{
    static const char* const kNames[] = {"_Cutoff",
                                         "_MainTex",
                                         "_maxDistanceSqr",
                                         "_CameraPosition",
                                         "_WaveAndDistance",
                                         "_WavingTint",
                                         "_CameraRight",
                                         "_CameraUp",
                                         "_Control",
                                         "_Wind",
                                         "_TerrainTreeLightDirections0",
                                         "_TerrainTreeLightDirections1",
                                         "_TerrainTreeLightDirections2",
                                         "_TerrainTreeLightDirections3",
                                         "_TerrainTreeLightColors0",
                                         "_TerrainTreeLightColors1",
                                         "_TerrainTreeLightColors2",
                                         "_TerrainTreeLightColors3"};
    for (const char* name : kNames)
    {
        // Constructing the name is what registers it; the object itself is discarded, and the void
        // cast only quiets the unused-variable warning.
        const FastPropertyName registered(name);
        (void)registered;
    }
}
