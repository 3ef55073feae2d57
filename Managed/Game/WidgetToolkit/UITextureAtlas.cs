using System.Collections.Generic;
using VeltaEngine;

// One texture atlas: the material whose main texture holds the pictures, and the named sprites
// cut out of it. With a replacement set, every query goes to the end of the replacement chain,
// so that one reference switches a whole interface to another atlas. Look-ups are linear scans;
// the sprites cache what they found.
public class UITextureAtlas : MonoBehaviour
{
    public enum Coordinates
    {
        Pixels = 0,
        TexCoords = 1,
    }

    // The pixel size's setter keeps it in this range.
    protected const float kMinPixelSize = 0.25f;
    protected const float kMaxPixelSize = 4f;

    // Stored fields carry an m prefix: their plain names are the properties.
    [SerializeField] Material mMaterial;
    [SerializeField] List<UIAtlasSpriteInfo> mSprites = new List<UIAtlasSpriteInfo>();
    [SerializeField] UITextureAtlas mReplacement;
    [SerializeField] Coordinates mCoordinates = Coordinates.Pixels;
    [SerializeField] float mPixelSize = 1f;

    public Material spriteMaterial { get { return mReplacement != null ? mReplacement.spriteMaterial : mMaterial; } }

    public List<UIAtlasSpriteInfo> spriteList
    {
        get { return mReplacement != null ? mReplacement.spriteList : mSprites; }
        set
        {
            if (mReplacement != null)
                mReplacement.spriteList = value;
            else
                mSprites = value;
        }
    }

    public Texture texture
    {
        get
        {
            if (mReplacement != null)
                return mReplacement.texture;
            return mMaterial != null ? mMaterial.mainTexture : null;
        }
    }

    public float pixelSize { get { return mReplacement != null ? mReplacement.pixelSize : mPixelSize; } }

    public UITextureAtlas replacement { get { return mReplacement; } }

    public Coordinates coordinates
    {
        get { return mReplacement != null ? mReplacement.coordinates : mCoordinates; }
        set
        {
            if (mReplacement != null)
            {
                mReplacement.coordinates = value;
                return;
            }
            if (mCoordinates == value)
                return;
            Texture tex = mMaterial != null ? mMaterial.mainTexture : null;
            if (tex == null)
            {
                Debug.LogError(ToolkitLiterals.kAtlasNoTexture, this);
                return;
            }
            mCoordinates = value;
            int width = tex.width;
            int height = tex.height;
            foreach (UIAtlasSpriteInfo sprite in mSprites)
            {
                if (value == Coordinates.TexCoords)
                {
                    sprite.outer = UIGeometryMath.ConvertToTexCoords(sprite.outer, width, height);
                    sprite.inner = UIGeometryMath.ConvertToTexCoords(sprite.inner, width, height);
                }
                else
                {
                    sprite.outer = UIGeometryMath.ConvertToPixels(sprite.outer, width, height, true);
                    sprite.inner = UIGeometryMath.ConvertToPixels(sprite.inner, width, height, true);
                }
            }
        }
    }

    // The first entry of that name (ordinal); none, silently, when no entry has it.
    public UIAtlasSpriteInfo GetSprite(string name)
    {
        if (mReplacement != null)
            return mReplacement.GetSprite(name);
        if (string.IsNullOrEmpty(name))
        {
            Debug.LogWarning(ToolkitLiterals.kAtlasEmptySpriteName, this);
            return null;
        }
        foreach (UIAtlasSpriteInfo sprite in mSprites)
            if (!string.IsNullOrEmpty(sprite.name) && string.Equals(sprite.name, name, System.StringComparison.Ordinal))
                return sprite;
        return null;
    }

    // Sorted by the default (culture-aware) ordering; duplicates stay.
    public List<string> GetListOfSprites()
    {
        if (mReplacement != null)
            return mReplacement.GetListOfSprites();
        List<string> names = new List<string>();
        foreach (UIAtlasSpriteInfo sprite in mSprites)
            if (sprite != null && !string.IsNullOrEmpty(sprite.name))
                names.Add(sprite.name);
        names.Sort();
        return names;
    }
}
