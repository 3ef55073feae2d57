// The fixed texts of the game assembly (game state, front end, effects, the game's interface
// scripts): object, scene, resource, sprite, message and preference-key names. Each text is
// chosen once here; the content in Content/Game uses the same texts, and a content test holds
// the built data against this table.
public static class GameLiterals
{
}
