// Collecting, moving and releasing the filter units of a game object.
#include "Runtime/Audio/AudioFilterUnits.h"

#include "Kits/Audio/AudioKit.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioUtility.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Utilities/LogAssert.h"

// Gathers, re-chains and releases the effect units that a game object's components own. Each walk
// takes the components in index order and treats them as built-in filters first, then as script
// behaviours. The collected order matters to callers, because moving the units one by one into a
// group reverses it.
void GetFilterDSPs(Velta::GameObject& gameObject, std::vector<FMOD::DSP*>& units, bool create)
{
    for (int i = 0; i < gameObject.GetComponentCount(); i++)
    {
        Velta::Component* component = gameObject.GetComponentAtIndex(i);
        if (CastToAudioFilter(component) != nullptr)
        {
            // The create flag is not consulted here: a built-in filter makes its unit either way.
            if (FMOD::DSP* unit = static_cast<AudioFilter*>(component)->GetOrCreateDSP())
                units.push_back(unit);
            continue;
        }
        MonoBehaviour* behaviour = CastToMonoBehaviour(component);
        if (behaviour == nullptr)
            continue;
        void* unit = create ? behaviour->GetOrCreateAudioFilter() : behaviour->GetAudioFilterDSP();
        if (unit != nullptr)
            units.push_back(static_cast<FMOD::DSP*>(unit));
    }
}

bool LogKitFailure(int result)
{
    if (result == FMOD_OK)
        return false;
    ErrorString(FMOD_ErrorString(result));
    return true;
}

void MoveFilterDSPToGroup(FMOD::DSP* unit, FMOD::ChannelGroup* group)
{
    // The unit leaves its old chain before it joins the new one. The kit inserts at the head, so
    // the unit moved last is processed first.
    LogKitFailure(unit->remove());
    LogKitFailure(group->addDSP(unit));
}

void ReleaseFilterDSPs(Velta::GameObject& gameObject, bool scriptFilters)
{
    for (int i = 0; i < gameObject.GetComponentCount(); i++)
    {
        Velta::Component* component = gameObject.GetComponentAtIndex(i);
        if (CastToAudioFilter(component) != nullptr)
            static_cast<AudioFilter*>(component)->ReleaseDSP();
        else if (MonoBehaviour* behaviour = scriptFilters ? CastToMonoBehaviour(component) : nullptr)
        {
            // Asks only for an existing unit, so releasing never makes one. The release goes
            // through the filter object because Cleanup also stops the playing source.
            if (AudioCustomFilter* filter = AudioCustomFilter::FromDSP(static_cast<FMOD::DSP*>(behaviour->GetAudioFilterDSP())))
                filter->Cleanup();
        }
    }
}
