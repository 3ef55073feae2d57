// A web image: downloads imageUrl and shows it on the own texture widget; a failed download
// leaves the widget as it is.
using System.Collections;
using VeltaEngine;

public class DestroyOnEvent : MonoBehaviour
{
    public string imageUrl = GameLiterals.webImageUrl;

    Material mMaterial;
    Texture2D mTexture;

    IEnumerator Start()
    {
        WWW www = UIToolkitUtil.OpenWWW(imageUrl);
        if (www == null)
            yield break;
        yield return www;
        if (string.IsNullOrEmpty(www.error))
            mTexture = www.texture;
        if (mTexture != null)
        {
            UITextureQuad quad = GetComponent<UITextureQuad>();
            if (quad != null)
            {
                if (quad.material == null)
                {
                    // Without its shader there is nothing to draw the picture with.
                    Shader shader = Shader.Find(GameLiterals.webImageShader);
                    if (shader != null)
                    {
                        mMaterial = new Material(shader);
                        quad.material = mMaterial;
                    }
                }
                if (quad.material != null)
                {
                    quad.material.mainTexture = mTexture;
                    quad.MakePixelPerfect();
                }
            }
        }
        www.Dispose();
    }

    void OnDestroy()
    {
        if (mMaterial != null)
            Object.Destroy(mMaterial);
        if (mTexture != null)
            Object.Destroy(mTexture);
    }
}
