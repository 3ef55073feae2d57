// Channel groups, DSP units and reverbs of the kit. Groups form a tree under the master group
// (no cycles); a unit sits in at most one group's chain, added at its head. Reverbs keep their
// settings only.
#include <algorithm>
#include <cmath>
#include <cstring>
#include "Kits/Audio/AudioKitLocal.h"

namespace FMOD
{
using namespace Kit;

namespace
{
// Keeps the order of the other units and does nothing if the unit is absent. It leaves the unit's
// owner field alone, so the caller must set that.
void RemoveFrom(std::vector<DSPRec*>& chain, DSPRec* dsp) { chain.erase(std::remove(chain.begin(), chain.end(), dsp), chain.end()); }
}

// Shared last step of both create calls. The caller holds the kit lock and hands over the record,
// which from here on belongs to the system's list.
static FMOD_RESULT NewDSP(SystemRec* s, DSP** dsp, DSPRec* rec)
{
    rec->system = s;
    rec->handle = NewHandle(kKindDSP, rec);
    rec->state.instance = ToHandle<DSP>(rec->handle);
    // plugindata is a second copy of the user data, so the two must change together, as
    // setUserData does.
    rec->state.plugindata = rec->userdata;
    s->dsps.push_back(rec);
    *dsp = ToHandle<DSP>(rec->handle);
    return FMOD_OK;
}

FMOD_RESULT System::createDSP(const FMOD_DSP_DESCRIPTION* description, DSP** dsp)
{
    Guard guard(KitLock());
    SystemRec* s = As<SystemRec>(this, kKindSystem);
    if (s == nullptr)
        return FMOD_ERR_INVALID_HANDLE;
    if (FMOD_RESULT hooked = CallHook("System::createDSP"))
        return hooked;
    if (description == nullptr || dsp == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    if (!s->initialized)
        return FMOD_ERR_UNINITIALIZED;
    DSPRec* rec = new DSPRec();
    // The description is copied, so the caller's struct need not outlive the call; whatever its
    // pointers refer to is still shared.
    rec->description = *description;
    rec->userdata = description->userdata;
    return NewDSP(s, dsp, rec);
}

FMOD_RESULT System::createDSPByType(FMOD_DSP_TYPE type, DSP** dsp)
{
    Guard guard(KitLock());
    SystemRec* s = As<SystemRec>(this, kKindSystem);
    if (s == nullptr)
        return FMOD_ERR_INVALID_HANDLE;
    if (FMOD_RESULT hooked = CallHook("System::createDSPByType"))
        return hooked;
    if (dsp == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    // Other types are refused before a record is made, so a failed call leaves nothing behind.
    if (type != FMOD_DSP_TYPE_MIXER && type != FMOD_DSP_TYPE_GAIN && type != FMOD_DSP_TYPE_SFXREVERB)
        return FMOD_ERR_UNSUPPORTED;
    if (!s->initialized)
        return FMOD_ERR_UNINITIALIZED;
    DSPRec* rec = new DSPRec();
    rec->type = type;
    // Starting value for the mixer and gain types; for the reverb type the copy below replaces it
    // with 0.
    rec->parameters[0] = 1.0f;
    if (type == FMOD_DSP_TYPE_SFXREVERB)
    {
        // A room with no reverb: the dry signal only.
        static const float kReverbDefaults[14] = { 0, -10000, 0, 1.0f, 0.5f, -10000, 0.02f, -10000, 0.04f, 100, 100, 5000, 0, 250 };
        // Fills parameters 0 to 13 of the 16 that setParameter accepts; 14 and 15 are not touched
        // here.
        std::copy(kReverbDefaults, kReverbDefaults + 14, rec->parameters);
    }
    return NewDSP(s, dsp, rec);
}

FMOD_RESULT System::createReverb(Reverb** reverb)
{
    Guard guard(KitLock());
    SystemRec* s = As<SystemRec>(this, kKindSystem);
    if (s == nullptr)
        return FMOD_ERR_INVALID_HANDLE;
    if (reverb == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    if (!s->initialized)
        return FMOD_ERR_UNINITIALIZED;
    // The record belongs to the system's reverbs list, which deletes it at close even if the
    // caller releases the handle earlier.
    ReverbRec* rec = new ReverbRec();
    rec->handle = NewHandle(kKindReverb, rec);
    s->reverbs.push_back(rec);
    *reverb = ToHandle<Reverb>(rec->handle);
    return FMOD_OK;
}

// ---- Channel groups -------------------------------------------------------------------------

#define KIT_GROUP()                                      \
    Guard guard(KitLock());                              \
    GroupRec* g = As<GroupRec>(this, kKindGroup);        \
    if (g == nullptr)                                    \
        return FMOD_ERR_INVALID_HANDLE

FMOD_RESULT ChannelGroup::setVolume(float volume)
{
    KIT_GROUP();
    if (!Finite(volume))
        return FMOD_ERR_INVALID_PARAM;
    // Negative volumes become 0, so -0.5 is stored as silence, while values above 1 are kept as
    // given.
    g->volume = std::max(0.0f, volume);
    return FMOD_OK;
}
FMOD_RESULT ChannelGroup::getVolume(float* volume) { KIT_GROUP(); KIT_OUT(volume); *volume = g->volume; return FMOD_OK; }

FMOD_RESULT ChannelGroup::getParentGroup(ChannelGroup** group)
{
    KIT_GROUP();
    KIT_OUT(group);
    *group = g->parent != nullptr ? ToHandle<ChannelGroup>(g->parent->handle) : nullptr;
    return FMOD_OK;
}

// Moves a group, with everything below it, under this one. All checks come before the first
// change, so a refused call leaves the tree as it was. The walk upward starts at this group, so
// adding a group to itself is refused too. With B under A, B.addGroup(A) visits B, then A, and
// fails.
FMOD_RESULT ChannelGroup::addGroup(ChannelGroup* group)
{
    KIT_GROUP();
    GroupRec* child = As<GroupRec>(group, kKindGroup);
    if (child == nullptr || child->system != g->system)
        return FMOD_ERR_INVALID_HANDLE;
    // No cycles: the new parent may not sit below the child.
    for (GroupRec* up = g; up != nullptr; up = up->parent)
        if (up == child)
            return FMOD_ERR_INVALID_PARAM;
    // The child leaves its old parent first, or it would be listed under two. Adding it to the
    // parent it already has just moves it to the end.
    if (child->parent != nullptr)
        child->parent->children.erase(std::remove(child->parent->children.begin(), child->parent->children.end(), child),
                                      child->parent->children.end());
    child->parent = g;
    g->children.push_back(child);
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::addDSP(DSP* dsp)
{
    KIT_GROUP();
    DSPRec* d = As<DSPRec>(dsp, kKindDSP);
    if (d == nullptr || d->system != g->system)
        return FMOD_ERR_INVALID_HANDLE;
    // A unit that is playing on a channel cannot also sit in a group's chain.
    if (d->playing != nullptr)
        return FMOD_ERR_INVALID_PARAM;
    // Also runs when the unit is already in this group, which prevents a duplicate entry and moves
    // the unit to the head.
    if (d->owner != nullptr)
        RemoveFrom(d->owner->chain, d);
    d->owner = g;
    // The newest unit goes first: adding A and then B gives the chain B, A.
    g->chain.insert(g->chain.begin(), d);
    return FMOD_OK;
}

// Takes the group out of the tree without stopping anything in it: children and channels pass to
// its parent, and its units are detached but stay alive. If A under the master holds B and C,
// releasing A leaves B and C directly under the master.
FMOD_RESULT ChannelGroup::release()
{
    KIT_GROUP();
    SystemRec& s = *g->system;
    if (g == s.master)
    {
        // The master group goes with the system; its handle ends here.
        DropHandle(g->handle);
        // Zero marks the record as having no handle. It stays in the system's groups list, still
        // serves as the tree's root and is deleted when the system closes.
        g->handle = 0;
        return FMOD_OK;
    }
    GroupRec* heir = g->parent != nullptr ? g->parent : s.master;
    for (GroupRec* child : g->children)
    {
        child->parent = heir;
        if (heir != nullptr)
            heir->children.push_back(child);
    }
    if (g->parent != nullptr)
        g->parent->children.erase(std::remove(g->parent->children.begin(), g->parent->children.end(), g), g->parent->children.end());
    // Clears the back pointers before the group is deleted, since addDSP, remove and release on a
    // unit follow owner into its chain.
    for (DSPRec* d : g->chain)
        d->owner = nullptr;
    // Channels are found by scanning every slot. One left behind would point at a deleted group.
    for (ChannelRec& channel : s.channels)
        if (channel.group == g)
            channel.group = heir;
    s.groups.erase(std::remove(s.groups.begin(), s.groups.end(), g), s.groups.end());
    DropHandle(g->handle);
    delete g;
    return FMOD_OK;
}

// ---- DSP units ------------------------------------------------------------------------------

#define KIT_DSP()                                        \
    Guard guard(KitLock());                              \
    DSPRec* u = As<DSPRec>(this, kKindDSP);              \
    if (u == nullptr)                                    \
        return FMOD_ERR_INVALID_HANDLE

FMOD_RESULT DSP::setBypass(bool bypass) { KIT_DSP(); u->bypass = bypass; return FMOD_OK; }
FMOD_RESULT DSP::getBypass(bool* bypass) { KIT_DSP(); KIT_OUT(bypass); *bypass = u->bypass; return FMOD_OK; }

FMOD_RESULT DSP::setParameter(int index, float value)
{
    KIT_DSP();
    // The limit is the size of the parameter array and is the same for all unit types, so an index
    // that a type has no use for is still stored.
    if (index < 0 || index >= 16 || !Finite(value))
        return FMOD_ERR_INVALID_PARAM;
    u->parameters[index] = value;
    return FMOD_OK;
}

FMOD_RESULT DSP::getParameter(int index, float* value)
{
    KIT_DSP();
    KIT_OUT(value);
    if (index < 0 || index >= 16)
        return FMOD_ERR_INVALID_PARAM;
    *value = u->parameters[index];
    return FMOD_OK;
}

// Takes the unit out of its group's chain but keeps it alive for reuse. A unit that is in no chain
// also gives FMOD_OK.
FMOD_RESULT DSP::remove()
{
    KIT_DSP();
    if (u->owner != nullptr)
        RemoveFrom(u->owner->chain, u);
    u->owner = nullptr;
    return FMOD_OK;
}

FMOD_RESULT DSP::release()
{
    KIT_DSP();
    SystemRec& s = *u->system;
    if (u->owner != nullptr)
        RemoveFrom(u->owner->chain, u);
    // The channel playing this unit is stopped while the record still exists, so that it does not
    // go on with a deleted unit.
    if (u->playing != nullptr)
        s.StopChannel(*u->playing);
    s.dsps.erase(std::remove(s.dsps.begin(), s.dsps.end(), u), s.dsps.end());
    DropHandle(u->handle);
    delete u;
    return FMOD_OK;
}

FMOD_RESULT DSP::getUserData(void** userdata) { KIT_DSP(); KIT_OUT(userdata); *userdata = u->userdata; return FMOD_OK; }
FMOD_RESULT DSP::setUserData(void* userdata) { KIT_DSP(); u->userdata = userdata; u->state.plugindata = userdata; return FMOD_OK; }

// ---- Reverbs --------------------------------------------------------------------------------

#define KIT_REVERB()                                     \
    Guard guard(KitLock());                              \
    ReverbRec* r = As<ReverbRec>(this, kKindReverb);     \
    if (r == nullptr)                                    \
        return FMOD_ERR_INVALID_HANDLE

FMOD_RESULT Reverb::set3DAttributes(const FMOD_VECTOR* position, float mindistance, float maxdistance)
{
    KIT_REVERB();
    // A null position keeps the old one, while both distances are replaced on every call.
    if (position) r->position = *position;
    r->minDistance = mindistance;
    r->maxDistance = maxdistance;
    return FMOD_OK;
}

FMOD_RESULT Reverb::setProperties(const FMOD_REVERB_PROPERTIES* properties)
{
    KIT_REVERB();
    KIT_OUT(properties);
    r->properties = *properties;
    return FMOD_OK;
}

FMOD_RESULT Reverb::setActive(bool active) { KIT_REVERB(); r->active = active; return FMOD_OK; }

FMOD_RESULT Reverb::get3DAttributes(FMOD_VECTOR* position, float* mindistance, float* maxdistance)
{
    KIT_REVERB();
    if (position) *position = r->position;
    if (mindistance) *mindistance = r->minDistance;
    if (maxdistance) *maxdistance = r->maxDistance;
    return FMOD_OK;
}

FMOD_RESULT Reverb::getProperties(FMOD_REVERB_PROPERTIES* properties)
{
    KIT_REVERB();
    KIT_OUT(properties);
    *properties = r->properties;
    return FMOD_OK;
}

FMOD_RESULT Reverb::getActive(bool* active) { KIT_REVERB(); KIT_OUT(active); *active = r->active; return FMOD_OK; }

// Ends the handle only, so a second release on it answers FMOD_ERR_INVALID_HANDLE.
FMOD_RESULT Reverb::release()
{
    KIT_REVERB();
    DropHandle(r->handle);
    r->handle = 0; // the record stays with the system until it closes
    return FMOD_OK;
}
} // namespace FMOD
