// Finds up to four other bodies of the level and shows in a label how many bodies there are and
// the player's place among them: one place further back for every body nearer the distance
// target than the player.
using System.Globalization;
using VeltaEngine;

public partial class ObjectLinker : MonoBehaviour
{
    public Transform[] otherBodies;
    public UITextWidget positionLabel;
    public Transform referenceTransform;
    public float bodyCount;
    public float place;
    Transform playerBody;

    // The place last written to the label, kept across scene loads.
    public static float value237;
    // An opponent passed its last waypoint while the run went on: the place is not updated.
    public static bool flag239;

    static readonly string[] bodyObjectNames = {
        GameLiterals.linkerBodyObjectName1, GameLiterals.linkerBodyObjectName2,
        GameLiterals.linkerBodyObjectName3, GameLiterals.linkerBodyObjectName4,
    };

    void Start() { LinkObjects(); }

    void Update() { UpdateDistanceLabel(); }

    public void LinkObjects()
    {
        // The last place shown belongs to the previous level: forgetting it lets this level's
        // first place reach the label even when it equals that one.
        value237 = 0.0f;
        referenceTransform = GameObject.Find(GameLiterals.distanceTargetName).transform;
        positionLabel = GameObject.Find(GameLiterals.positionLabelObjectName).GetComponent<UITextWidget>();
        flag239 = false;
        int found = 0;
        foreach (string bodyName in bodyObjectNames)
            if (GameObject.Find(bodyName) != null)
                found++;
        bodyCount = found;
        otherBodies = new Transform[found];
        int next = 0;
        foreach (string bodyName in bodyObjectNames)
        {
            GameObject body = GameObject.Find(bodyName);
            if (body != null)
                otherBodies[next++] = body.transform;
        }
        positionLabel.text = CountText();
    }

    public void ShowCounter()
    {
        positionLabel.text = CountText();
        flag239 = false;
    }

    // The place follows every overtaking until the player's run ends, and then stands: the
    // opponents ride on past the finish line, so one that finished first is still ahead then and
    // need not freeze the label.
    public void UpdateDistanceLabel()
    {
        if (!GameGlobals.runEnded && LevelManager.flag593)
            ShowPlace();
    }

    public void UpdateDistanceLabel2()
    {
        if (!flag239)
            ShowPlace();
    }

    // One place back for every opponent nearer the distance target than the player's body now
    // (the level's own distance is refreshed only a few times a second).
    void ShowPlace()
    {
        if (playerBody == null)
        {
            GameObject found = GameObject.Find(GameLiterals.levelObjectName);
            if (found == null)
                return;
            playerBody = found.transform;
        }
        float own = Vector3.Distance(playerBody.position, referenceTransform.position);
        place = 1.0f;
        foreach (Transform body in otherBodies)
            if (Vector3.Distance(body.position, referenceTransform.position) < own)
                place += 1.0f;
        if (place != value237)
        {
            value237 = place;
            positionLabel.text = string.Format(CultureInfo.InvariantCulture, Localized(GameLiterals.placeText), place, otherBodies.Length + 1);
        }
    }

    string CountText() { return string.Format(CultureInfo.InvariantCulture, Localized(GameLiterals.countText), otherBodies.Length + 1); }

    // The player's language's form of the text (the text itself without a language); asking for
    // the language loads the stored one when no label has yet.
    static string Localized(string text)
    {
        UILocalization language = UILocalization.GetInstance();
        return string.IsNullOrEmpty(language.currentLanguage) ? text : language.Get(text);
    }
}
