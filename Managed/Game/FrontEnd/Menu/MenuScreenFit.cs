// What the 4:3 screens' layout changes in the title. There the start-up raises the title and the
// settings row to the main panel's top edge and the toolbar takes the title banner's place: the
// banner and its plate would cross the top with nothing on them, so they are not drawn (they
// stay where the start-up leaves them); the title's words move right, clear of the main panel and
// the settings, while their group stays where the start-up puts it. There the words stand where
// the scene's clouds pass, white on white: a plate of their own, dark as the panels, goes behind
// them, so they read over any sky. The generation's badge, which would sit on the panel's edge,
// is not drawn. Done once, on the first frame, after the start-up.
using VeltaEngine;

public class MenuScreenFit : MonoBehaviour
{
    const float kTitleShift = 100;
    bool done;

    void Update()
    {
        if (done)
            return;
        done = true;
        if (!GameGlobals.largeScreenDevice)
            return;
        Hide(GameLiterals.menuSmallDeviceObjectA);
        Hide(GameLiterals.menuSmallDeviceObjectB);
        Hide(GameLiterals.menuGenerationSpriteObjectName);
        GameObject title = GameObject.Find(GameLiterals.menuTitleObject);
        if (title == null)
            return;
        Vector3 at = title.transform.localPosition;
        title.transform.localPosition = new Vector3(at.x + kTitleShift, at.y, at.z);
        GameObject plate = GameObject.Find(GameLiterals.menuTitlePlateObject);
        UIAtlasSprite sprite = plate != null ? (UIAtlasSprite)plate.GetComponent(typeof(UIAtlasSprite)) : null;
        if (sprite == null)
            return;
        Vector3 under = plate.transform.localPosition;
        plate.transform.localPosition = new Vector3(at.x + kTitleShift, at.y, under.z);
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
