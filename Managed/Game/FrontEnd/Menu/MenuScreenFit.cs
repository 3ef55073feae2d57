// What the layouts change in the title. On 4:3 screens the start-up raises the title and the
// settings row to the main panel's top edge and the toolbar takes the title banner's place: the
// banner and its plate would cross the top with nothing on them, so they are not drawn (they
// stay where the start-up leaves them); the title's words move right, clear of the main panel and
// the settings, while their group stays where the start-up puts it. There the words stand where
// the scene's clouds pass, white on white: a plate of their own, dark as the panels, goes behind
// them, so they read over any sky. The generation's badge, which would sit on the panel's edge,
// is not drawn. The settings row goes up a little more, so that its frame stays clear of the
// level screens' frames below it (the toolbar beside it reaches as high). Done once, on the first
// frame, after the start-up.
// On the high-detail phones the start-up drops the banner out of sight and leaves only the faint
// ornament behind the words: over the main screen's sky they read, but the other screens' views
// bring a cloud behind them. There the dark plate shows from the arrival at any other screen
// until the next arrival at the main screen, so the main screen looks as the start-up made it.
using VeltaEngine;

public class MenuScreenFit : MonoBehaviour
{
    public GameObject hub;

    const float kTitleShift = 100;
    const float kSettingsRise = 20;
    bool done;
    MenuController menu;
    UIAtlasSprite plate;

    void Update()
    {
        if (!done)
        {
            done = true;
            if (GameGlobals.largeScreenDevice)
                FitFourThree();
            else if (GameGlobals.highDetailDevice)
            {
                menu = hub != null ? hub.GetComponent<MenuController>() : null;
                plate = Plate();
            }
        }
        if (menu == null || plate == null)
            return;
        if (menu.screenOpen9)
            plate.enabled = false;
        else if (menu.screenOpen1 || menu.screenOpen2 || menu.screenOpen3 || menu.screenOpen4 || menu.screenOpen5 || menu.screenOpen6 ||
                 menu.screenOpen7 || menu.screenOpen8)
            plate.enabled = true;
    }

    void FitFourThree()
    {
        Hide(GameLiterals.menuSmallDeviceObjectA);
        Hide(GameLiterals.menuSmallDeviceObjectB);
        Hide(GameLiterals.menuGenerationSpriteObjectName);
        GameObject settings = GameObject.Find(GameLiterals.menuGroup2Name);
        if (settings != null)
        {
            Vector3 row = settings.transform.localPosition;
            settings.transform.localPosition = new Vector3(row.x, row.y + kSettingsRise, row.z);
        }
        GameObject title = GameObject.Find(GameLiterals.menuTitleObject);
        if (title == null)
            return;
        Vector3 at = title.transform.localPosition;
        title.transform.localPosition = new Vector3(at.x + kTitleShift, at.y, at.z);
        UIAtlasSprite sprite = Plate();
        if (sprite == null)
            return;
        Vector3 under = sprite.transform.localPosition;
        sprite.transform.localPosition = new Vector3(at.x + kTitleShift, at.y, under.z);
        sprite.enabled = true;
    }

    static UIAtlasSprite Plate()
    {
        GameObject plate = GameObject.Find(GameLiterals.menuTitlePlateObject);
        return plate != null ? (UIAtlasSprite)plate.GetComponent(typeof(UIAtlasSprite)) : null;
    }

    static void Hide(string objectName)
    {
        GameObject found = GameObject.Find(objectName);
        UIAtlasSprite sprite = found != null ? (UIAtlasSprite)found.GetComponent(typeof(UIAtlasSprite)) : null;
        if (sprite != null)
            sprite.enabled = false;
    }
}
