// Rotation curves may be stored compressed: they are expanded when read and compressed again
// when written, so everything at run time sees ordinary curves only.
#include "Runtime/Animation/AnimationClip.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <type_traits>
#include "Runtime/Filters/Mesh/CompressedAnimationCurve.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// GetRange starts from an inverted pair, +infinity to -infinity, that any real time replaces. The
// same pair marks an empty cache.
const float kInfinity = std::numeric_limits<float>::infinity();
// Compressed times cannot hold negative times; keys below this are worth a message.
const float kNegativeTimeLimit = -1e-5f;
const int kNegativeTimeLine = 995;
const int kVersion = 3;
// The meta flag the clip's compression switch has always been stored with.
const TransferMetaFlags kCompressedSwitchFlags = (TransferMetaFlags)0x10;

// Compile-time tests, so that Transfer can leave out the branches that do not apply to the kind of
// transfer it is built for.
template<class TransferFunction> constexpr bool IsReadingTransfer() { return std::is_same_v<TransferFunction, BinaryReadTransfer>; }
template<class TransferFunction> constexpr bool IsWritingTransfer() { return std::is_same_v<TransferFunction, BinaryWriteTransfer>; }

struct ClipState
{
    AnimationClip::DidModifyClipCallback didModifyClip = nullptr;
};
// One callback shared by all clips, set and removed with the Animation class.
ClipState g_Clips;

// Only ever widens the pair passed in, so the calls for different curve lists can be chained.
// Ranges of 0 to 2 and -1 to 1 give -1 to 2.
template<class Curves> void WidenRange(const Curves& curves, float& start, float& end)
{
    for (const auto& record : curves)
    {
        const std::pair<float, float> range = record.curve.GetRange();
        start = std::min(start, range.first);
        end = std::max(end, range.second);
    }
}
}

// The order of these calls is the order in the stored data. The cached hash is left out, as it can
// be worked out again from the path.
template<class TransferFunction> void QuaternionCurve::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(curve, "curve");
    transfer.Transfer(path, "path");
}

template<class TransferFunction> void Vector3Curve::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(curve, "curve");
    transfer.Transfer(path, "path");
}

template<class TransferFunction> void FloatCurve::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(curve, "curve");
    transfer.Transfer(attribute, "attribute");
    transfer.Transfer(path, "path");
    transfer.TransferWithTypeString(classID, "classID", "int");
    transfer.Transfer(script, "script");
}

template<class TransferFunction> void AnimationEvent::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(time, "time");
    transfer.Transfer(functionName, "functionName");
    transfer.Transfer(data, "data");
    transfer.Transfer(objectReferenceParameter, "objectReferenceParameter");
    transfer.Transfer(floatParameter, "floatParameter");
    transfer.TransferWithTypeString(intParameter, "intParameter", "int");
    transfer.TransferWithTypeString(messageOptions, "messageOptions", "int");
}

AnimationClip::AnimationClip(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode), m_Bounds(AABB::zero) {}

AnimationClip::~AnimationClip()
{
    // The null clip tells the callback that the clip is going away rather than changed. It must
    // run before the list is cleared, because the list is how it finds the states.
    if (g_Clips.didModifyClip != nullptr)
        g_Clips.didModifyClip(nullptr, m_AnimationStates);
    m_AnimationStates.Clear();
}

void AnimationClip::SetDidModifyClipCallback(DidModifyClipCallback callback) { g_Clips.didModifyClip = callback; }

void AnimationClip::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    // New data may have other key times, so the cached range is dropped first; a state that asks
    // for the range during the callback then gets the new one.
    InvalidateRange();
    if (g_Clips.didModifyClip != nullptr)
        g_Clips.didModifyClip(this, m_AnimationStates);
}

// An inverted pair cannot be the range of a real clip, so it serves as "not computed" without a
// separate flag.
void AnimationClip::InvalidateRange() { m_CachedRange = std::make_pair(kInfinity, -kInfinity); }

std::pair<float, float> AnimationClip::GetRange()
{
    if (m_CachedRange != std::make_pair(kInfinity, -kInfinity))
        return m_CachedRange;
    float start = kInfinity, end = -kInfinity;
    WidenRange(m_RotationCurves, start, end);
    WidenRange(m_PositionCurves, start, end);
    WidenRange(m_ScaleCurves, start, end);
    WidenRange(m_FloatCurves, start, end);
    // Reads only the first and last event, which relies on m_Events being sorted by time. Curves
    // from 0 to 2 with a last event at 2.5 give a range ending at 2.5.
    if (!m_Events.empty())
    {
        start = std::min(start, m_Events.front().time);
        end = std::max(end, m_Events.back().time);
    }
    // A clip with no curves and no events gets the range 0 to 1, so callers do not see infinities
    // or a zero length.
    if (start == kInfinity && end == -kInfinity)
        start = 0, end = 1;
    m_CachedRange = std::make_pair(start, end);
    return m_CachedRange;
}

void AnimationClip::CompressRotationCurves(CompressedCurves& compressed)
{
    compressed.assign(m_RotationCurves.size(), CompressedAnimationCurve());
    bool reported = false;
    for (size_t i = 0; i < m_RotationCurves.size(); i++)
    {
        const QuaternionCurve& record = m_RotationCurves[i];
        const AnimationCurveQuat::KeyframeContainer& keys = record.curve.GetArray();
        // The keys are copied as raw bytes, so QuaternionKey must keep the same size and layout as
        // the curve's own keyframes. The same holds for the copy back in DecompressRotationCurves.
        std::vector<QuaternionKey> plain(keys.size());
        if (!keys.empty())
            memcpy(static_cast<void*>(plain.data()), keys.data(), keys.size() * sizeof(QuaternionKey));
        compressed[i].CompressQuatCurve(record.path, plain.data(), plain.size(), record.curve.GetPreInfinityInternal(),
                                        record.curve.GetPostInfinityInternal());
        // Testing the first key is enough when keys are in time order. The small tolerance lets
        // rounding noise such as -0.000001 pass without a message. The curve is compressed either
        // way, and the message is logged once per clip however many curves are affected.
        if (!keys.empty() && keys[0].time < kNegativeTimeLimit && !reported)
        {
            reported = true;
            LogReportString(Format("Animation Clip %s contains negative time keys. This may cause your animation to look wrong, as "
                                   "negative time keys are not supported in compressed animation clips!",
                                   GetName()),
                            0, "Runtime/Animation/AnimationClip", kNegativeTimeLine, kLogModeLog, GetInstanceID());
        }
    }
}

bool AnimationClip::DecompressRotationCurves(const CompressedCurves& compressed)
{
    m_RotationCurves.resize(compressed.size());
    bool ok = true;
    std::vector<QuaternionKey> keys;
    for (size_t i = 0; i < compressed.size(); i++)
    {
        const CompressedAnimationCurve& source = compressed[i];
        QuaternionCurve& record = m_RotationCurves[i];
        // The call stands before "&& ok" so that it still runs after an earlier failure; the other
        // way round, the remaining curves would be skipped.
        ok = source.DecompressQuatCurve(keys) && ok;
        record.path = source.m_Path;
        AnimationCurveQuat::KeyframeContainer& target = record.curve.GetArray();
        // The new keys need no initial values, since the copy below overwrites all of them.
        target.resize_uninitialized(keys.size());
        if (!keys.empty())
            memcpy(static_cast<void*>(target.data()), keys.data(), keys.size() * sizeof(QuaternionKey));
        record.curve.SetPreInfinityInternal(source.m_PreInfinity);
        record.curve.SetPostInfinityInternal(source.m_PostInfinity);
        // The keys were written straight into the array, behind the curve's back, so whatever it
        // cached from the old ones must go.
        record.curve.InvalidateCache();
    }
    return ok;
}

template<class TransferFunction> void AnimationClip::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kVersion);
    // Comes before the curves because its value, just read from the data, decides how the rotation
    // curves that follow are handled.
    transfer.Transfer(m_Compressed, "m_Compressed", kCompressedSwitchFlags);
    // Pads after the single-byte switch so that the next field starts on an aligned position.
    transfer.Align();

    CompressedCurves compressed;
    if constexpr (IsReadingTransfer<TransferFunction>())
    {
        if (m_Compressed)
        {
            // Both rotation lists are present in the data whichever one is in use, so the unused
            // one still has to be read to reach the next field. It goes into a temporary to keep
            // it out of m_RotationCurves.
            QuaternionCurves ignored;
            transfer.Transfer(ignored, "m_RotationCurves", kHideInEditorMask);
            transfer.Transfer(compressed, "m_CompressedRotationCurves", kHideInEditorMask);
            if (!DecompressRotationCurves(compressed))
            {
                ErrorStringObject(Format("The animation clip \"%s\" is corrupted: a compressed rotation curve does not fit its data",
                                         GetName()),
                                  GetInstanceID());
                // One bad curve discards all rotation curves, including those that did expand, so
                // no half-filled keys are played. Loading then goes on with the remaining fields.
                m_RotationCurves.clear();
            }
        }
        else
        {
            transfer.Transfer(m_RotationCurves, "m_RotationCurves", kHideInEditorMask);
            // Read only to step past it; the result is dropped.
            transfer.Transfer(compressed, "m_CompressedRotationCurves", kHideInEditorMask);
        }
    }
    else if (m_Compressed)
    {
        // An empty list keeps the field in its place without storing the rotations twice.
        QuaternionCurves none;
        transfer.Transfer(none, "m_RotationCurves", kHideInEditorMask);
        // Compression is done only for a real write. Other transfers, such as one that builds a
        // type tree, need the field but not its contents.
        if constexpr (IsWritingTransfer<TransferFunction>())
            CompressRotationCurves(compressed);
        transfer.Transfer(compressed, "m_CompressedRotationCurves", kHideInEditorMask);
    }
    else
    {
        transfer.Transfer(m_RotationCurves, "m_RotationCurves", kHideInEditorMask);
        transfer.Transfer(compressed, "m_CompressedRotationCurves", kHideInEditorMask);
    }

    // These curves are stored plain whatever m_Compressed says; the switch affects rotations only.
    transfer.Transfer(m_PositionCurves, "m_PositionCurves", kHideInEditorMask);
    transfer.Transfer(m_ScaleCurves, "m_ScaleCurves", kHideInEditorMask);
    transfer.Transfer(m_FloatCurves, "m_FloatCurves", kHideInEditorMask);
    transfer.Transfer(m_SampleRate, "m_SampleRate");
    transfer.TransferWithTypeString(m_WrapMode, "m_WrapMode", "int");
    transfer.Transfer(m_Bounds, "m_Bounds");
    transfer.Transfer(m_Events, "m_Events", kHideInEditorMask);
}

IMPLEMENT_OBJECT_SERIALIZE(AnimationClip)
INSTANTIATE_TEMPLATE_TRANSFER(AnimationClip)
