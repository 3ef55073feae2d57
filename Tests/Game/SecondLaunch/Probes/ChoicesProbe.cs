// Added to the game's first scene by the play-through of two launches and kept across loads; it
// plays nothing (the touches come from the input script) and only reads. It logs one
// "ChoicesProbe scene NAME frame F" line for each scene and, every 30 frames and in the frame of
// each scene change, "ChoicesProbe state FRAME key=value ...": the settings and choices as the
// shared state holds them, the menu's toggle and flag sprites, the model and skin on show (the
// first child of each mounted copy) and the records panel's three goal sprites. On quit it logs
// "ChoicesProbe quit FRAME" with the state and stores a marker value, so that the saved file
// tells whether the store was written after the quit message went round.
using System.Globalization;
using VeltaEngine;

public class ChoicesProbe : MonoBehaviour
{
    string m_Scene;
    int m_Frame;

    void Awake() { DontDestroyOnLoad(gameObject); }

    void Update()
    {
        m_Frame++;
        bool changed = Application.loadedLevelName != m_Scene;
        if (changed)
        {
            m_Scene = Application.loadedLevelName;
            Debug.Log("ChoicesProbe scene " + m_Scene + " frame " + m_Frame);
        }
        if (changed || m_Frame % 30 == 0)
            Debug.Log("ChoicesProbe state " + m_Frame + State());
    }

    void OnApplicationQuit()
    {
        Debug.Log("ChoicesProbe quit " + m_Frame + State());
        PlayerPrefs.SetFloat("ChoicesProbeQuit", m_Frame);
    }

    static string Number(float value) { return value.ToString(CultureInfo.InvariantCulture); }

    static string Sprite(string objectName)
    {
        GameObject go = GameObject.Find(objectName);
        UIAtlasSprite sprite = go != null ? go.GetComponent<UIAtlasSprite>() : null;
        return sprite != null ? sprite.spriteName : "-";
    }

    static string Shown(string objectName)
    {
        GameObject go = GameObject.Find(objectName);
        return go != null && go.transform.childCount > 0 ? go.transform.GetChild(0).name : "-";
    }

    string State()
    {
        return " scene=" + m_Scene + " sound=" + Number(GameGlobals.soundSetting) + " music=" + Number(GameGlobals.musicSetting) +
               " source=" + Number(GameGlobals.musicSourceSetting) + " language=" + GameGlobals.languageName +
               " model=" + Number(GameGlobals.selectedModelIndex) + "/" + GameGlobals.selectedModelName +
               " skin=" + Number(GameGlobals.selectedSkinIndex) + "/" + GameGlobals.selectedSkinName +
               " soundSprite=" + Sprite(GameLiterals.menuSoundToggleName) + " musicSprite=" + Sprite(GameLiterals.menuMusicToggleName) +
               " flag=" + Sprite(GameLiterals.menuFlagObjectName) + " shownModel=" + Shown(GameLiterals.menuModelInstanceName) +
               " shownSkin=" + Shown(GameLiterals.menuSkinInstanceName) + " goals=" + Sprite(GameLiterals.menuGoalDisplayPrefix + 1) + "," +
               Sprite(GameLiterals.menuGoalDisplayPrefix + 2) + "," + Sprite(GameLiterals.menuGoalDisplayPrefix + 3) + " next=" + GameGlobals.nextSceneName;
    }
}
