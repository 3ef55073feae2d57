// An idle animation broken at random moments by short variations cross-faded over it.
using System.Collections.Generic;
using VeltaEngine;

public class AnimationCrossfader : MonoBehaviour
{
    public List<AnimationClip> breakClips = new List<AnimationClip>();
    public float nextBreakTime;
    public int lastBreakIndex;

    Animation mAnim;
    public AnimationClip idleClip;

    void Start()
    {
        mAnim = GetComponentInChildren<Animation>();
        if (mAnim == null)
        {
            Debug.LogWarning(UIToolkitUtil.GetHierarchy(gameObject) + GameLiterals.crossfaderNoAnimation);
            Object.Destroy(this);
            return;
        }
        foreach (AnimationState state in mAnim)
        {
            AnimationClip clip = state.clip;
            if (clip == null)
                continue;
            if (clip.name == GameLiterals.idleClipName)
            {
                state.layer = 0;
                idleClip = clip;
                mAnim.Play(clip.name);
            }
            else if (clip.name.StartsWith(GameLiterals.idleClipName))
            {
                state.layer = 1;
                breakClips.Add(clip);
            }
        }
        if (breakClips.Count == 0)
            Object.Destroy(this);
    }

    void Update()
    {
        if (nextBreakTime >= Time.time || breakClips.Count == 0)
            return;
        AnimationClip clip;
        if (breakClips.Count == 1)
        {
            clip = breakClips[0];
            nextBreakTime = Time.time + clip.length + Random.Range(5f, 15f);
        }
        else
        {
            int index = Random.Range(0, breakClips.Count - 1);
            if (index == lastBreakIndex)
            {
                ++index;
                if (index >= breakClips.Count)
                    index = 0;
            }
            lastBreakIndex = index;
            clip = breakClips[index];
            nextBreakTime = Time.time + clip.length + Random.Range(2f, 8f);
        }
        mAnim.CrossFade(clip.name, 0.3f);
    }
}
