// The player's script component services: GUI, render and audio filter lists and
// image filters.
#include "Runtime/Misc/PlayerScriptComponentServices.h"
#include "Kits/Audio/AudioKit.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/Mono/MonoBehaviour.h"

namespace
{
// Script filters all run through the behaviour's "OnRenderImage" call; this one function is
// also what removal matches.
void RunScriptImageFilter(Velta::Component* object, RenderTexture* source, RenderTexture* destination)
{
    // The cast is unchecked and relies on ScriptImageFilter, which takes a MonoBehaviour and
    // stores it as the filter's object.
    MonoBehaviour::RenderImageFilterCallback(static_cast<MonoBehaviour*>(object), source, destination);
}

// Builds the same kind of record for adding and for removing, so object and function agree between
// the two calls.
ImageFilter ScriptImageFilter(MonoBehaviour& behaviour, bool opaque, bool transformsToLDR)
{
    ImageFilter filter;
    filter.object = &behaviour;
    filter.function = &RunScriptImageFilter;
    filter.afterOpaque = opaque;
    filter.transformsToLDR = transformsToLDR;
    return filter;
}

// Holds no state; the lists belong to the GUI manager, the render manager and the camera. A
// behaviour joining or leaving while the manager concerned is absent is ignored.
class PlayerScriptComponentServices : public ScriptComponentServices
{
public:
    void AddGUIScript(MonoBehaviour& behaviour) override
    {
        if (GUIManager* gui = GetGUIManager())
            gui->AddGUIScript(behaviour);
    }
    void RemoveGUIScript(MonoBehaviour& behaviour) override
    {
        if (GUIManager* gui = GetGUIManager())
            gui->RemoveGUIScript(behaviour);
    }
    void AddRenderObjectScript(MonoBehaviour& behaviour) override
    {
        if (RenderManager* manager = GetRenderManagerPtr())
            manager->AddOnRenderObject(behaviour);
    }
    void RemoveRenderObjectScript(MonoBehaviour& behaviour) override
    {
        if (RenderManager* manager = GetRenderManagerPtr())
            manager->RemoveOnRenderObject(behaviour);
    }
    void AddImageFilter(Velta::Component& camera, MonoBehaviour& behaviour, ScriptImageFilterCallback, bool opaque,
                        bool transformsToLDR) override
    {
        // The callback argument is left unnamed and unused, since RunScriptImageFilter takes its
        // place. The component must really be a Camera: the cast does not check.
        static_cast<Camera&>(camera).AddImageFilter(ScriptImageFilter(behaviour, opaque, transformsToLDR));
    }
    void RemoveImageFilter(Velta::Component& camera, MonoBehaviour& behaviour, ScriptImageFilterCallback) override
    {
        // The caller does not say which flags the filter was added with, so both are passed as
        // false here and the record serves just to find the filter.
        static_cast<Camera&>(camera).RemoveImageFilter(ScriptImageFilter(behaviour, false, false));
    }
    // The caller owns the result and has to hand it back to DestroyAudioFilter, which casts to
    // this same type so that the right destructor runs.
    void* CreateAudioFilter(MonoBehaviour& behaviour) override { return new AudioCustomFilter(&behaviour); }
    void* GetAudioFilterUnit(void* filter, bool create) override
    {
        AudioCustomFilter* custom = static_cast<AudioCustomFilter*>(filter);
        // With create false the request goes to GetDSPIfExists, so asking about a unit does not
        // bring one into being.
        return create ? custom->GetDSP() : custom->GetDSPIfExists();
    }
    // The unit is the pointer GetAudioFilterUnit gave, not the filter itself, and must not be
    // null: the cast is unchecked and the call goes straight through it.
    void SetAudioFilterBypass(void* unit, bool bypass) override { static_cast<FMOD::DSP*>(unit)->setBypass(bypass); }
    void DestroyAudioFilter(void* filter) override { delete static_cast<AudioCustomFilter*>(filter); }
};

PlayerScriptComponentServices g_PlayerScriptComponentServices;
}

ScriptComponentServices& GetPlayerScriptComponentServices() { return g_PlayerScriptComponentServices; }
