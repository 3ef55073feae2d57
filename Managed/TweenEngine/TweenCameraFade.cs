// The camera fade: one GUI texture at the screen's centre, in front of every other GUI element,
// whose colour the colour kind tweens to fade the view.
using VeltaEngine;

public partial class TweenEngine
{
    const string kCameraFadeName = "TweenCameraFade";

    // The start colour is a neutral tint at alpha 0: the overlay shows nothing until a colour
    // tween raises its alpha.
    public static GameObject CameraFadeAdd(Texture2D texture, int depth)
    {
        if (cameraFade)
            return null;
        cameraFade = new GameObject(kCameraFadeName);
        cameraFade.transform.position = new Vector3(0.5f, 0.5f, depth);
        GUITexture overlay = (GUITexture)cameraFade.AddComponent("GUITexture");
        overlay.texture = texture;
        overlay.color = new Color(0.5f, 0.5f, 0.5f, 0f);
        return cameraFade;
    }

    public static GameObject CameraFadeAdd(Texture2D texture) { return CameraFadeAdd(texture, TweenDefaults.cameraFadeDepth); }

    public static GameObject CameraFadeAdd() { return CameraFadeAdd(CameraTexture(Color.black), TweenDefaults.cameraFadeDepth); }

    public static void CameraFadeSwap(Texture2D texture)
    {
        if (cameraFade)
            cameraFade.guiTexture.texture = texture;
    }

    public static void CameraFadeDepth(int depth)
    {
        if (cameraFade)
        {
            Vector3 position = cameraFade.transform.position;
            cameraFade.transform.position = new Vector3(position.x, position.y, depth);
        }
    }

    // Destroyed at the end of the frame: until then the fade still exists.
    public static void CameraFadeDestroy()
    {
        if (cameraFade)
            Destroy(cameraFade);
    }

    public static Texture2D CameraTexture(Color color)
    {
        int width = Screen.width, height = Screen.height;
        Texture2D texture = new Texture2D(width, height, 5, false);
        Color[] pixels = new Color[width * height];
        for (int i = 0; i < pixels.Length; i++)
            pixels[i] = color;
        texture.SetPixels(pixels);
        texture.Apply();
        return texture;
    }
}
