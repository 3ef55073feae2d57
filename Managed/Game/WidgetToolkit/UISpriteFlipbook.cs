// Animates the atlas sprite of its object through every sprite of the atlas whose name starts
// with a prefix, in name order, at most one frame per engine frame on game time.
using System.Collections.Generic;
using VeltaEngine;

public class UISpriteFlipbook : MonoBehaviour
{
    [SerializeField] string mNamePrefix = "";
    [SerializeField] int mFramesPerSecond = 30;
    public UIAtlasSprite sprite;
    public List<string> spriteNames = new List<string>();
    public float elapsed = 0f;
    public int frameIndex = 0;

    public int framesPerSecond
    {
        get { return mFramesPerSecond; }
        set { mFramesPerSecond = value; }
    }

    public string namePrefix
    {
        get { return mNamePrefix; }
        set
        {
            if (string.Equals(mNamePrefix, value, System.StringComparison.Ordinal))
                return;
            mNamePrefix = value;
            RebuildSpriteList();
        }
    }

    void Start() { RebuildSpriteList(); }

    public void RebuildSpriteList()
    {
        if (sprite == null)
            sprite = GetComponent<UIAtlasSprite>();
        spriteNames.Clear();
        if (sprite == null || sprite.atlas == null)
            return;
        foreach (UIAtlasSpriteInfo entry in sprite.atlas.spriteList)
            if (string.IsNullOrEmpty(mNamePrefix) || entry.name.StartsWith(mNamePrefix))
                spriteNames.Add(entry.name);
        spriteNames.Sort();
    }

    void Update()
    {
        if (spriteNames.Count <= 1 || !Application.isPlaying || mFramesPerSecond <= 0)
            return;
        elapsed += Time.deltaTime;
        float rate = 1f / mFramesPerSecond;
        if (rate < elapsed)
        {
            elapsed = rate > 0f ? elapsed - rate : 0f;
            frameIndex = (frameIndex + 1) % spriteNames.Count;
            sprite.spriteName = spriteNames[frameIndex];
            sprite.MakePixelPerfect();
        }
    }
}
