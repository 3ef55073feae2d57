// The audio listener: list membership, the kit listener's attributes and the master group's
// filter chain. Velocity is measured from position differences over the step being run, so the
// mode (frame or fixed step) decides which time step divides; it is chosen once, at the first
// update, from whether a rigid body moves the game object.
#include "Runtime/Audio/AudioListener.h"

#include <vector>
#include "Runtime/Audio/AudioFilterUnits.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"

namespace
{
const int kVelocityFixed = 1, kVelocityDynamic = 2;

FMOD_VECTOR ToKit(const Vector3f& v) { return FMOD_VECTOR{v.x, v.y, v.z}; }

void ListenerDidAddComponent(Object* receiver, int, MessageData*) { static_cast<AudioListener*>(receiver)->ApplyFilters(); }
}

void AudioListener::InitializeClass()
{
    Velta::GameObject::RegisterMessageHandler(GetClassIDStatic(), kDidAddComponent, &ListenerDidAddComponent,
                                              Velta::Component::GetClassIDStatic());
}

AudioListener::~AudioListener()
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveListener(*this);
    m_Node.RemoveFromList();
}

void AudioListener::AddToManager()
{
    if (Transform* transform = GetTransformOf(GetGameObject()))
        m_LastPosition = transform->GetPosition();
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->AddListener(*this);
    ApplyFilters();
}

void AudioListener::RemoveFromManager()
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveListener(*this);
}

void AudioListener::ResolveVelocityUpdateMode()
{
    if (m_VelocityUpdateMode == 0)
        m_VelocityUpdateMode = AudioManager::GetVelocityUpdateMode(GetGameObject());
}

void AudioListener::Update()
{
    ResolveVelocityUpdateMode();
    if (m_VelocityUpdateMode == kVelocityDynamic)
        UpdateAttributes();
}

void AudioListener::FixedUpdate()
{
    ResolveVelocityUpdateMode();
    if (m_VelocityUpdateMode == kVelocityFixed)
        UpdateAttributes();
}

void AudioListener::UpdateAttributes()
{
    Transform* transform = GetTransformOf(GetGameObject());
    AudioManager* manager = GetAudioManagerPtr();
    if (transform == nullptr || manager == nullptr)
        return;
    const Vector3f position = transform->GetPosition();
    const TimeManager* time = GetTimeManagerPtr();
    const Vector3f velocity = (position - m_LastPosition) * (time != nullptr ? time->GetInvDeltaTime() : 0.0f);
    const Vector3f forward = NormalizeSafe(transform->TransformDirection(Vector3f(0.0f, 0.0f, 1.0f)));
    const Vector3f up = NormalizeSafe(transform->TransformDirection(Vector3f(0.0f, 1.0f, 0.0f)));
    manager->SetListenerAttributes(ToKit(position), ToKit(velocity), ToKit(forward), ToKit(up));
    m_LastPosition = position;
}

void AudioListener::ApplyFilters()
{
    AudioManager* manager = GetAudioManagerPtr();
    Velta::GameObject* gameObject = GetGameObjectPtr();
    if (manager == nullptr || manager->GetMasterGroup() == nullptr || gameObject == nullptr)
        return;
    std::vector<FMOD::DSP*> units;
    GetFilterDSPs(*gameObject, units, true);
    for (FMOD::DSP* unit : units)
        MoveFilterDSPToGroup(unit, manager->GetMasterGroup());
}

void AudioListener::ReleaseFilterDSPs()
{
    // Script filter units stay: a source on the same game object, or the behaviour, owns them.
    if (Velta::GameObject* gameObject = GetGameObjectPtr())
        ::ReleaseFilterDSPs(*gameObject, false);
}
