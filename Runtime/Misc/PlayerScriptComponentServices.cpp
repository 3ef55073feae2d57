#include "Runtime/Misc/PlayerScriptComponentServices.h"
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/Mono/MonoBehaviour.h"

namespace
{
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
};

PlayerScriptComponentServices g_PlayerScriptComponentServices;
}

ScriptComponentServices& GetPlayerScriptComponentServices() { return g_PlayerScriptComponentServices; }
