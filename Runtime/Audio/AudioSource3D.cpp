// The 3D side of the audio source: roll-off (computed for the kit on its mixer thread),
// position, velocity and cone of every channel, the pan level and spread curves over the
// distance to the first listener divided by the maximum distance, and the channel updates the
// velocity update mode selects.
//
// One update pass measures the source once: every channel of the source gets the same position
// and velocity, and the last position moves only after the pass, so a one-shot updated after the
// main channel does not get a velocity of zero.
#include "Runtime/Audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include "Kits/Audio/AudioKit.h"
#include "Kits/Physics/PhysicsKit.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"

namespace
{
FMOD_VECTOR ToKit(const Vector3f& v) { return FMOD_VECTOR{v.x, v.y, v.z}; }
}

float AudioSource::RolloffCallback(FMOD::Channel* channel, float distance)
{
    AudioSource* source = FromChannel(channel);
    return source != nullptr ? source->CalculateRolloff(distance) : 0.0f;
}

float AudioSource::CalculateRolloff(float distance)
{
    const float min = m_MinDistance, max = m_MaxDistance;
    AudioManager* manager = GetAudioManagerPtr();
    const float scale = manager != nullptr ? manager->GetRolloffScale() : 1.0f;
    float attenuation = 1.0f;
    switch (m_RolloffMode)
    {
        case kRolloffLogarithmic:
            if (min < distance && scale != 1.0f)
                distance = min + scale * (distance - min);
            if (distance < 1e-6f)
                distance = 1e-6f;
            attenuation = min / distance;
            break;
        case kRolloffLinear:
            if (max - min <= 0.0f)
                return 1.0f;
            attenuation = (max - distance) / (max - min);
            break;
        case kRolloffCustom:
            if (max <= 0.0f)
                return 1.0f;
            attenuation = m_RolloffCustomCurve.Evaluate(distance / max);
            break;
        default: return 1.0f;
    }
    // Garbage keys or a NaN distance give silence rather than NaN.
    return std::isnan(attenuation) ? 0.0f : std::clamp(attenuation, 0.0f, 1.0f);
}

float AudioSource::CurveValueAtDistance(AnimationCurve& curve, float distance) const
{
    if (curve.GetKeyCount() == 1)
        return curve.GetKey(0).value;
    if (curve.GetKeyCount() == 0)
        return 0.0f;
    const std::pair<float, float> range = curve.GetRange();
    const float t = distance / m_MaxDistance;
    if (!(range.first <= range.second))
        return curve.Evaluate(range.first);
    return curve.Evaluate(std::isnan(t) ? range.first : std::clamp(t, range.first, range.second));
}

AudioSource::Frame3D AudioSource::Measure3D()
{
    Frame3D frame{m_LastPosition, Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 1.0f), false, 0.0f, 0.0f};
    Velta::GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? GetTransformOf(*gameObject) : nullptr;
    if (transform != nullptr)
    {
        frame.position = transform->GetPosition();
        Rigidbody* body = static_cast<Rigidbody*>(gameObject->GetComponentDerivedFrom(Rigidbody::GetClassIDStatic()));
        if (body != nullptr)
        {
            if (body->GetActor() != nullptr)
                frame.velocity = body->GetActor()->GetLinearVelocity();
        }
        else if (const TimeManager* time = GetTimeManagerPtr())
            frame.velocity = (frame.position - m_LastPosition) * time->GetInvDeltaTime();
        // The cone follows the forward axis; it is inaudible while the angles stay 360.
        const Vector3f forward = transform->TransformDirection(Vector3f(0.0f, 0.0f, 1.0f));
        if (Magnitude(forward) > 1e-5f)
            frame.cone = NormalizeSafe(forward);
    }
    AudioManager* manager = GetAudioManagerPtr();
    if (AudioListener* listener = manager != nullptr ? manager->GetFirstListener() : nullptr)
    {
        const float distance = Magnitude(frame.position - listener->GetLastPosition());
        frame.hasListener = true;
        frame.panLevel = CurveValueAtDistance(m_PanLevelCustomCurve, distance);
        frame.spread = CurveValueAtDistance(m_SpreadCustomCurve, distance) * 360.0f;
    }
    return frame;
}

bool AudioSource::Apply3D(FMOD::Channel* channel, const Frame3D& frame)
{
    bool playing = false;
    if (channel == nullptr || channel->isPlaying(&playing) == FMOD_ERR_INVALID_HANDLE)
        return false;
    FMOD_VECTOR cone = ToKit(frame.cone);
    channel->set3DConeOrientation(&cone);
    const FMOD_VECTOR position = ToKit(frame.position), velocity = ToKit(frame.velocity);
    channel->set3DAttributes(&position, &velocity);
    if (frame.hasListener)
    {
        channel->set3DPanLevel(frame.panLevel);
        // The source's own clip decides, for one-shot channels too.
        if (GetClip() != nullptr)
            channel->set3DSpread(frame.spread);
    }
    return true;
}

bool AudioSource::Update3DAttributes(FMOD::Channel* channel)
{
    if (channel == nullptr)
        return false;
    const Frame3D frame = Measure3D();
    if (!Apply3D(channel, frame))
        return false;
    m_LastPosition = frame.position;
    return true;
}

void AudioSource::FreeEndedOneShots(bool update3D)
{
    const Frame3D frame = Measure3D();
    bool updated = false;
    for (size_t i = 0; i < m_OneShots.size();)
    {
        OneShot* oneShot = m_OneShots[i];
        bool playing = false;
        // A failed query counts as playing, and the 3D update then finds the channel gone;
        // without 3D updates the failure itself ends the record.
        if (oneShot->channel->isPlaying(&playing) != FMOD_OK)
            playing = update3D;
        const bool keep = playing && (!update3D || Apply3D(oneShot->channel, frame));
        if (keep)
        {
            updated = updated || update3D;
            i++;
            continue;
        }
        oneShot->channel->stop();
        delete oneShot;
        m_OneShots.erase(m_OneShots.begin() + static_cast<ptrdiff_t>(i));
    }
    if (!update3D)
        return;
    if (m_Channel != nullptr)
    {
        bool paused = false;
        if (m_Channel->getPaused(&paused) == FMOD_ERR_INVALID_HANDLE)
            m_Channel = nullptr;
        else if (!paused)
            updated = Apply3D(m_Channel, frame) || updated;
    }
    if (updated)
        m_LastPosition = frame.position;
}

void AudioSource::UpdateChannels()
{
    if (GetEnabled() && IsGameObjectActive())
        FreeEndedOneShots(true);
}

void AudioSource::ResolveVelocityUpdateMode()
{
    if (m_VelocityUpdateMode == kVelocityAuto && GetGameObjectPtr() != nullptr)
        m_VelocityUpdateMode = AudioManager::GetVelocityUpdateMode(GetGameObject());
}

void AudioSource::FixedUpdate()
{
    ResolveVelocityUpdateMode();
    if (m_VelocityUpdateMode == kVelocityFixed)
        UpdateChannels();
}

void AudioSource::Update()
{
    ResolveVelocityUpdateMode();
    if (m_VelocityUpdateMode == kVelocityDynamic)
        UpdateChannels();
    // A mode a script set outside 1 and 2 stops the 3D updates, but ended one-shots are still
    // freed, so repeated one-shots cannot grow the list without bound.
    else if (m_VelocityUpdateMode != kVelocityFixed)
        FreeEndedOneShots(false);
}
