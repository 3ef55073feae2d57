// What the 4:3 screens' layout changes in the title. There the start-up raises the title and the
// settings row to the main panel's top edge and the toolbar takes the title banner's place: the
// banner would cross the top with nothing on it, so it is not drawn (it stays where the start-up
// leaves it); the title's words move right, clear of the main panel and the settings, while their
// group stays where the start-up puts it. There the words stand where the scene's clouds pass,
// white on white: the banner's plate goes behind them, dark as the panels, so they read over
// any sky. The generation's badge, which would sit on the panel's edge, is not drawn. Done once,
// on the first frame, after the start-up.
using VeltaEngine;

public class MenuScreenFit : MonoBehaviour
{
    const float kTitleShift = 100;
    static readonly Vector3 kPlateSize = new Vector3(180, 40, 1);
    static readonly Color kPlateColour = new Color(0.14f, 0.18f, 0.33f, 0.9f);
    bool done;

    void Update()
    {
        if (done)
            return;
        done = true;
        if (!GameGlobals.largeScreenDevice)
            return;
        Hide(GameLiterals.menuSmallDeviceObjectA);
        Hide(GameLiterals.menuGenerationSpriteObjectName);
        GameObject title = GameObject.Find(GameLiterals.menuTitleObject);
        if (title == null)
        {
            Hide(GameLiterals.menuSmallDeviceObjectB);
            return;
        }
        Vector3 at = title.transform.localPosition;
        title.transform.localPosition = new Vector3(at.x + kTitleShift, at.y, at.z);
        GameObject plate = GameObject.Find(GameLiterals.menuSmallDeviceObjectB);
        UIAtlasSprite sprite = plate != null ? (UIAtlasSprite)plate.GetComponent(typeof(UIAtlasSprite)) : null;
        if (sprite == null)
            return;
        // The plate lies in the interface's own space, the words in their scaled group: it
        // takes the words' place on the screen and its own size, within the gap between the
        // toolbar and the settings.
        Vector3 words = title.transform.position;
        plate.transform.position = new Vector3(words.x, words.y, plate.transform.position.z);
        plate.transform.localScale = kPlateSize;
        sprite.color = kPlateColour;
        sprite.enabled = true;
    }

    static void Hide(string objectName)
    {
        GameObject found = GameObject.Find(objectName);
        UIAtlasSprite sprite = found != null ? (UIAtlasSprite)found.GetComponent(typeof(UIAtlasSprite)) : null;
        if (sprite != null)
            sprite.enabled = false;
    }
}
