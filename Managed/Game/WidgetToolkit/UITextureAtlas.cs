// One texture atlas: the material whose main texture holds the pictures, and the named sprites
// cut out of it. With a replacement set, every query goes to the end of the replacement chain,
// so that one reference switches a whole interface to another atlas. Look-ups are linear scans;
// the sprites cache what they found.
using System.Collections.Generic;
using VeltaEngine;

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

    // Setting it makes every sprite, font and label drawn from a related atlas take it anew;
    // the first material of an atlas that had none is only stored.
    public Material spriteMaterial
    {
        get { return mReplacement != null ? mReplacement.spriteMaterial : mMaterial; }
        set
        {
            if (mReplacement != null)
            {
                mReplacement.spriteMaterial = value;
                return;
            }
            if (mMaterial == null)
            {
                mMaterial = value;
                return;
            }
            mMaterial = value;
            MarkAsDirty();
        }
    }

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

    // Kept within 0.25..4.
    public float pixelSize
    {
        get { return mReplacement != null ? mReplacement.pixelSize : mPixelSize; }
        set
        {
            if (mReplacement != null)
            {
                mReplacement.pixelSize = value;
                return;
            }
            float size = Mathf.Clamp(value, kMinPixelSize, kMaxPixelSize);
            if (mPixelSize != size)
            {
                mPixelSize = size;
                MarkAsDirty();
            }
        }
    }

    // The two never point at each other: a replacement that points back loses its own first. A
    // longer chain that leads back here is refused (the forwarding getters would never return)
    // and the old replacement stays.
    public UITextureAtlas replacement
    {
        get { return mReplacement; }
        set
        {
            UITextureAtlas r = value;
            if (r == this)
                r = null;
            if (mReplacement == r)
                return;
            if (r != null && r.replacement == this)
                r.replacement = null;
            if (r != null && r.References(this))
            {
                Debug.LogError(ToolkitLiterals.kAtlasReplacementCycle + UIToolkitUtil.GetHierarchy(gameObject), this);
                return;
            }
            // The users of the old chain are refreshed while it is still set.
            if (mReplacement != null)
                MarkAsDirty();
            mReplacement = r;
            MarkAsDirty();
        }
    }

    // Whether atlas is this one or lies on its replacement chain.
    public bool References(UITextureAtlas atlas)
    {
        return UIToolkitUtil.ChainReaches(this, atlas, a => a.mReplacement);
    }

    public static bool CheckIfRelated(UITextureAtlas a, UITextureAtlas b)
    {
        if (a == null || b == null)
            return false;
        return a == b || a.References(b) || b.References(a);
    }

    // Makes every active sprite, every loaded font (also those outside the scene) and every
    // active label that draws from a related atlas take its atlas or font again. A full scan:
    // for setting changes only.
    public void MarkAsDirty()
    {
        foreach (UIAtlasSprite sprite in UIToolkitUtil.FindActive<UIAtlasSprite>())
        {
            UITextureAtlas a = sprite.atlas;
            if (CheckIfRelated(this, a))
            {
                sprite.atlas = null;
                sprite.atlas = a;
            }
        }
        VeltaEngine.Object[] fonts = Resources.FindObjectsOfTypeAll(typeof(UIBitmapFont));
        if (fonts != null)
            foreach (VeltaEngine.Object found in fonts)
            {
                UIBitmapFont font = found as UIBitmapFont;
                if (font == null)
                    continue;
                UITextureAtlas a = font.atlas;
                if (CheckIfRelated(this, a))
                {
                    font.atlas = null;
                    font.atlas = a;
                }
            }
        foreach (UITextWidget label in UIToolkitUtil.FindActive<UITextWidget>())
        {
            UIBitmapFont font = label.font;
            if (font != null && CheckIfRelated(this, font.atlas))
            {
                label.font = null;
                label.font = font;
            }
        }
    }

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
