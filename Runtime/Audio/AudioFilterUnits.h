#pragma once
// The filter units of a game object's audio filters, in component order.
#include <vector>

namespace FMOD
{
class DSP;
class ChannelGroup;
}
namespace Velta
{
class GameObject;
}

// The kit units of the audio filters of a game object, in component order: a built-in filter's
// unit, else a script behaviour's filter unit (made when create is set and the script has the
// filter method, otherwise only when it exists). Components without a unit add nothing.
void GetFilterDSPs(Velta::GameObject& gameObject, std::vector<FMOD::DSP*>& units, bool create);

// Releases the units of the game object's built-in filters, and with scriptFilters those of
// its script filters too (which stops a source playing one). Later requests make new units.
void ReleaseFilterDSPs(Velta::GameObject& gameObject, bool scriptFilters);

// FMOD::DSP::remove, then FMOD::ChannelGroup::addDSP into group; each failure logs the kit's
// text as an error without context, and the insertion is tried all the same.
void MoveFilterDSPToGroup(FMOD::DSP* unit, FMOD::ChannelGroup* group);

// Logs the kit's text for a failed result as an error without context; true when it failed.
bool LogKitFailure(int result);
