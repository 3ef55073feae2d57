// Watches the level's state every frame and, once the chosen mode's start condition holds, marks
// the level as running and sends the start messages to the level manager and the heads-up display.
// Modes B, C and D relay once per pending start; mode A relays every frame until the level
// manager or the globals hold it back.
using VeltaEngine;

public class LevelMessageRelay : MonoBehaviour
{
    void Update() { RelayLevelMessages(); }

    public void RelayLevelMessages()
    {
        if (GameGlobals.flag77 || LevelManager.flag633)
            return;
        bool relay;
        if (GameGlobals.choiceFlagA)
            relay = true;
        else if (GameGlobals.choiceFlagB)
            relay = GameGlobals.runInProgress && LevelManager.value597 > 0.0f;
        else if (GameGlobals.choiceFlagD)
            relay = GameGlobals.runInProgress && LevelManager.value597 > 0.0f;
        else if (GameGlobals.choiceFlagC)
            relay = GameGlobals.runInProgress && LevelManager.value597 > 500.0f;
        else
            relay = false;
        if (relay)
            Relay();
    }

    // The receivers' handlers come with the level manager and the display; until a scene has
    // them the messages go unheard rather than logging an error every frame.
    void Relay()
    {
        GameGlobals.runInProgress = false;
        GameGlobals.runEnded = true;
        GameObject.Find(GameLiterals.levelObjectName).GetComponent<LevelManager>().SendMessage(GameLiterals.relayLevelStartMessage, null, SendMessageOptions.DontRequireReceiver);
        GameObject.Find(GameLiterals.levelHudObjectName).GetComponent<HudController>().SendMessage(GameLiterals.relayHudStartMessage, null, SendMessageOptions.DontRequireReceiver);
    }
}
