// The value variants that report a Vector2, a colour or a rectangle, and the audio and sound
// kinds.
using VeltaEngine;

public partial class TweenEngine
{
    public Vector2[] vector2Targets;
    public Color[,] colorTargets;
    public Rect[] rectTargets;
    public AudioSource audioSource;

    void GenerateVector2Targets()
    {
        vector2Targets = new Vector2[3];
        vector2Targets[0] = (Vector2)args["from"];
        vector2Targets[1] = (Vector2)args["to"];
        if (args.Contains("pace"))
        {
            Vector3 start = new Vector3(vector2Targets[0].x, vector2Targets[0].y, 0f);
            Vector3 end = new Vector3(vector2Targets[1].x, vector2Targets[1].y, 0f);
            duration = Mathf.Abs(Vector3.Distance(start, end)) / (float)args["pace"];
        }
    }

    void ApplyVector2Targets()
    {
        vector2Targets[2].x = easeFunction(vector2Targets[0].x, vector2Targets[1].x, percentage);
        vector2Targets[2].y = easeFunction(vector2Targets[0].y, vector2Targets[1].y, percentage);
        args["onsteparg"] = vector2Targets[2];
        if (percentage == 1f)
            args["onsteparg"] = vector2Targets[1];
    }

    void GenerateValueColorTargets()
    {
        colorTargets = new Color[1, 3];
        colorTargets[0, 0] = (Color)args["from"];
        colorTargets[0, 1] = (Color)args["to"];
    }

    Color EaseColor(Color start, Color end)
    {
        return new Color(easeFunction(start.r, end.r, percentage), easeFunction(start.g, end.g, percentage),
            easeFunction(start.b, end.b, percentage), easeFunction(start.a, end.a, percentage));
    }

    void ApplyValueColorTargets()
    {
        colorTargets[0, 2] = EaseColor(colorTargets[0, 0], colorTargets[0, 1]);
        args["onsteparg"] = colorTargets[0, 2];
        if (percentage == 1f)
            args["onsteparg"] = colorTargets[0, 1];
    }

    void GenerateRectTargets()
    {
        rectTargets = new Rect[3];
        rectTargets[0] = (Rect)args["from"];
        rectTargets[1] = (Rect)args["to"];
    }

    void ApplyRectTargets()
    {
        Rect start = rectTargets[0], end = rectTargets[1];
        rectTargets[2] = new Rect(easeFunction(start.x, end.x, percentage), easeFunction(start.y, end.y, percentage),
            easeFunction(start.width, end.width, percentage), easeFunction(start.height, end.height, percentage));
        args["onsteparg"] = rectTargets[2];
        if (percentage == 1f)
            args["onsteparg"] = rectTargets[1];
    }

    // The colour holders, first match wins: a GUI texture, a GUI text (its material's main
    // colour), the renderer's materials (one row each) or a light. With none the kind runs its
    // course writing nothing.
    enum ColorHolder { None, GUITexture, GUIText, Renderer, Light }

    // "color" whole, else the channels "r", "g", "b", "a" given over the start colour.
    static Color ArgsColor(System.Collections.Hashtable args, Color start)
    {
        if (args.Contains("color"))
            return (Color)args["color"];
        Color end = start;
        if (args.Contains("r"))
            end.r = (float)args["r"];
        if (args.Contains("g"))
            end.g = (float)args["g"];
        if (args.Contains("b"))
            end.b = (float)args["b"];
        if (args.Contains("a"))
            end.a = (float)args["a"];
        return end;
    }

    static ColorHolder ColorHolderOf(GameObject target)
    {
        if (target.GetComponent(typeof(GUITexture)))
            return ColorHolder.GUITexture;
        if (target.GetComponent(typeof(GUIText)))
            return ColorHolder.GUIText;
        if (target.renderer != null)
            return ColorHolder.Renderer;
        if (target.light != null)
            return ColorHolder.Light;
        return ColorHolder.None;
    }

    string ColorPropertyName() { return ((ColorProperty)colorProperty).ToString(); }

    void GenerateColorTargets()
    {
        Color[] starts;
        switch (ColorHolderOf(gameObject))
        {
        case ColorHolder.GUITexture: starts = new Color[] { guiTexture.color }; break;
        case ColorHolder.GUIText: starts = new Color[] { guiText.material.color }; break;
        case ColorHolder.Renderer:
        {
            Material[] materials = renderer.materials;
            starts = new Color[materials.Length];
            for (int i = 0; i < materials.Length; i++)
                starts[i] = materials[i].GetColor(ColorPropertyName());
            break;
        }
        case ColorHolder.Light: starts = new Color[] { light.color }; break;
        default: starts = new Color[] { new Color(0f, 0f, 0f, 0f) }; break;
        }
        colorTargets = new Color[starts.Length, 3];
        for (int i = 0; i < starts.Length; i++)
        {
            Color end = ArgsColor(args, starts[i]);
            if (args.Contains("delta"))
                end.a = (float)args["delta"];
            else if (args.Contains("opacity"))
                end.a = (float)args["opacity"];
            colorTargets[i, 0] = starts[i];
            colorTargets[i, 1] = end;
        }
    }

    void ApplyColorTargets()
    {
        for (int i = 0; i < colorTargets.GetLength(0); i++)
            colorTargets[i, 2] = EaseColor(colorTargets[i, 0], colorTargets[i, 1]);
        WriteColorTargets(2);
        if (percentage == 1f)
            WriteColorTargets(1);
    }

    // The holder is found again at every write: the object may have changed since the start.
    void WriteColorTargets(int column)
    {
        switch (ColorHolderOf(gameObject))
        {
        case ColorHolder.GUITexture: guiTexture.color = colorTargets[0, column]; break;
        case ColorHolder.GUIText: guiText.material.color = colorTargets[0, column]; break;
        case ColorHolder.Renderer:
        {
            Material[] materials = renderer.materials;
            for (int i = 0; i < colorTargets.GetLength(0) && i < materials.Length; i++)
                materials[i].SetColor(ColorPropertyName(), colorTargets[i, column]);
            break;
        }
        case ColorHolder.Light: light.color = colorTargets[0, column]; break;
        }
    }

    void GenerateAudioTargets()
    {
        vector2Targets = new Vector2[3];
        if (args.Contains("source"))
            audioSource = (AudioSource)args["source"];
        else if (GetComponent(typeof(AudioSource)))
            audioSource = audio;
        else
        {
            Debug.LogError("TweenEngine: an audio tween needs an AudioSource on its object or under \"source\".");
            Dispose();
            return;
        }
        vector2Targets[0] = vector2Targets[1] = new Vector2(audioSource.volume, audioSource.pitch);
        if (args.Contains("volume"))
            vector2Targets[1].x = (float)args["volume"];
        if (args.Contains("pitch"))
            vector2Targets[1].y = (float)args["pitch"];
    }

    void ApplyAudioTargets()
    {
        vector2Targets[2].x = easeFunction(vector2Targets[0].x, vector2Targets[1].x, percentage);
        vector2Targets[2].y = easeFunction(vector2Targets[0].y, vector2Targets[1].y, percentage);
        audioSource.volume = vector2Targets[2].x;
        audioSource.pitch = vector2Targets[2].y;
        if (percentage == 1f)
        {
            audioSource.volume = vector2Targets[1].x;
            audioSource.pitch = vector2Targets[1].y;
        }
    }

    // The tween only measures the clip: the start step plays it once. Without a clip, or at a
    // pitch of 0, the duration stays as the table gave it.
    void GenerateSoundTargets()
    {
        if (args.Contains("source"))
            audioSource = (AudioSource)args["source"];
        else if (GetComponent(typeof(AudioSource)))
            audioSource = audio;
        else
        {
            audioSource = (AudioSource)gameObject.AddComponent(typeof(AudioSource));
            audioSource.playOnAwake = false;
        }
        audioSource.clip = (AudioClip)args["clip"];
        if (args.Contains("pitch"))
            audioSource.pitch = (float)args["pitch"];
        if (args.Contains("volume"))
            audioSource.volume = (float)args["volume"];
        AudioClip clip = audioSource.clip;
        if (clip != null && audioSource.pitch != 0f)
            duration = clip.length / audioSource.pitch;
    }

    void ApplySoundTargets() {}
}
