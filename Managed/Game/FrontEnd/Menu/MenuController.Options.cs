using System.Collections;
using VeltaEngine;

// The settings, the interface language, the links and the saved item slots.
public partial class MenuController
{
    // The sprite objects of the language buttons are made pixel-perfect in this order.
    static readonly int[] kPixelPerfectOrder = { 1, 2, 3, 6, 5, 4 };

    public virtual void RefreshMenuLabels()
    {
        if (GameGlobals.soundSetting == 1)
            ToggleSprite(GameLiterals.menuSoundToggleName).spriteName = GameLiterals.toggleOnSprite;
        else if (GameGlobals.soundSetting == 2)
            ToggleSprite(GameLiterals.menuSoundToggleName).spriteName = GameLiterals.toggleOffSprite;

        if (GameGlobals.musicSetting == 1)
        {
            GameGlobals.musicSourceSetting = 2;
            ToggleSprite(GameLiterals.menuMusicToggleName).spriteName = GameLiterals.toggleOnSprite;
        }
        else if (GameGlobals.musicSetting == 3 && GameGlobals.musicSourceSetting == 1)
            ToggleSprite(GameLiterals.menuMusicToggleName).spriteName = GameLiterals.toggleOnSprite;
        else if (GameGlobals.musicSetting == 2)
        {
            GameGlobals.musicSourceSetting = 2;
            ToggleSprite(GameLiterals.menuMusicToggleName).spriteName = GameLiterals.toggleOffSprite;
        }

        GameGlobals.languageName = PlayerPrefs.GetString(GameLiterals.languageKey);
        PlayerPrefs.SetString(GameLiterals.languageMirrorKey, GameGlobals.languageName);
        if (GameGlobals.languageName == GameLiterals.defaultLanguageName)
            ReskinForLanguage(GameLiterals.languageSpriteA, GameLiterals.flagSpriteA);
        else if (GameGlobals.languageName == GameLiterals.alternativeLanguageName)
            ReskinForLanguage(GameLiterals.languageSpriteB, GameLiterals.flagSpriteB);
        else
        {
            GameGlobals.languageName = GameLiterals.alternativeLanguageName;
            ReskinForLanguage(GameLiterals.languageSpriteB, GameLiterals.flagSpriteB);
            PlayerPrefs.SetString(GameLiterals.languageMirrorKey, GameGlobals.languageName);
            PlayerPrefs.SetString(GameLiterals.languageKey, GameGlobals.languageName);
        }
        MakeLanguageButtonsPixelPerfect();
    }

    public virtual void ToggleLanguage()
    {
        if (GameGlobals.languageName == GameLiterals.defaultLanguageName)
        {
            GameGlobals.languageName = GameLiterals.alternativeLanguageName;
            ReskinForLanguage(GameLiterals.languageSpriteB, GameLiterals.flagSpriteB);
        }
        else if (GameGlobals.languageName == GameLiterals.alternativeLanguageName)
        {
            GameGlobals.languageName = GameLiterals.defaultLanguageName;
            ReskinForLanguage(GameLiterals.languageSpriteA, GameLiterals.flagSpriteA);
        }
        PlayerPrefs.SetString(GameLiterals.languageMirrorKey, GameGlobals.languageName);
        PlayerPrefs.SetString(GameLiterals.languageKey, GameGlobals.languageName);
        MakeLanguageButtonsPixelPerfect();
    }

    public virtual void ToggleSoundSetting()
    {
        if (GameGlobals.soundSetting == 1)
        {
            GameGlobals.soundSetting = 2;
            ToggleSprite(GameLiterals.menuSoundToggleName).spriteName = GameLiterals.toggleOffSprite;
        }
        else if (GameGlobals.soundSetting == 2)
        {
            GameGlobals.soundSetting = 1;
            ToggleSprite(GameLiterals.menuSoundToggleName).spriteName = GameLiterals.toggleOnSprite;
        }
        PlayerPrefs.SetFloat(GameLiterals.soundKey, GameGlobals.soundSetting);
    }

    // Switching on always means the game's own music, never the device library.
    public virtual void ToggleMusic()
    {
        if (GameGlobals.musicSetting == 1 || GameGlobals.musicSetting == 3)
        {
            GameGlobals.musicSetting = 2;
            GameGlobals.musicSourceSetting = 2;
            ToggleSprite(GameLiterals.menuMusicToggleName).spriteName = GameLiterals.toggleOffSprite;
            MusicPlayer.Stop();
            GameObject.Find(GameLiterals.audioObjectName).SendMessage(GameLiterals.musicCommandMessage, SignalArgA.Stop);
        }
        else if (GameGlobals.musicSetting == 2)
        {
            GameGlobals.musicSetting = 1;
            GameGlobals.musicSourceSetting = 2;
            ToggleSprite(GameLiterals.menuMusicToggleName).spriteName = GameLiterals.toggleOnSprite;
            MusicPlayer.Stop();
            GameObject.Find(GameLiterals.audioObjectName).SendMessage(GameLiterals.musicCommandMessage, SignalArgA.Play);
        }
        PlayerPrefs.SetFloat(GameLiterals.musicKey, GameGlobals.musicSetting);
    }

    public virtual void OpenLink3() { Application.OpenURL(GameLiterals.linkAddress3); }

    public virtual void OpenLink2() { Application.OpenURL(GameLiterals.linkAddress2); }

    public virtual void OpenLink1() { Application.OpenURL(GameLiterals.linkAddress1); }

    // Pages 2 to 4 of each world; pages 1 and 5 keep the scene's textures. A texture already
    // right is not loaded again.
    public virtual IEnumerator ShowUnlockedTexturesRoutine()
    {
        yield return new WaitForSeconds(0.5f);
        for (int w = 1; w <= 3; w++)
            for (int n = 2; n <= 4; n++)
            {
                Material material = GameObject.Find(GameLiterals.menuLevelButtonPrefix + w + GameLiterals.levelNameJoin + n).renderer.materials[0];
                string name = material.mainTexture != null ? material.mainTexture.name : null;
                if (LevelOpen(w, n))
                {
                    if (name != GameLiterals.menuOpenTextureNamePrefix + n + GameLiterals.menuTextureSuffix)
                        material.mainTexture = Resources.Load(GameLiterals.menuOpenTexturePathPrefix + n + GameLiterals.menuTextureSuffix) as Texture;
                }
                else if (name != GameLiterals.menuLockedTextureName)
                    material.mainTexture = Resources.Load(GameLiterals.menuLockedTexturePath) as Texture;
            }
    }

    // A slot keeps the number it is given; only a real item number (not 0) is stored.
    public virtual void SaveItemValue8(float item)
    {
        GameGlobals.savedValue97 = item;
        SaveSlot(GameLiterals.savedValue97Key, item);
    }

    public virtual void SaveItemValue7(float item)
    {
        GameGlobals.savedValue96 = item;
        SaveSlot(GameLiterals.savedValue96Key, item);
    }

    public virtual void SaveItemValue6(float item)
    {
        GameGlobals.savedValue95 = item;
        SaveSlot(GameLiterals.savedValue95Key, item);
    }

    public virtual void SaveItemValue5(float item)
    {
        GameGlobals.savedValue94 = item;
        SaveSlot(GameLiterals.savedValue94Key, item);
    }

    public virtual void SaveItemValue4(float item)
    {
        GameGlobals.savedValue93 = item;
        SaveSlot(GameLiterals.savedValue93Key, item);
    }

    public virtual void SaveItemValue3(float item)
    {
        GameGlobals.savedValue92 = item;
        SaveSlot(GameLiterals.savedValue92Key, item);
    }

    public virtual void SaveItemValue2(float item)
    {
        GameGlobals.savedValue91 = item;
        SaveSlot(GameLiterals.savedValue91Key, item);
    }

    public virtual void SaveItemValue1(float item)
    {
        GameGlobals.savedValue90 = item;
        SaveSlot(GameLiterals.savedValue90Key, item);
    }

    static void SaveSlot(string key, float item)
    {
        if (item != 0)
            PlayerPrefs.SetFloat(key, item);
    }

    static UIAtlasSprite ToggleSprite(string objectName)
    {
        return (UIAtlasSprite)GameObject.Find(objectName).GetComponent(typeof(UIAtlasSprite));
    }

    static UIAtlasSprite LanguageButtonPicture(int button)
    {
        return ToggleSprite(GameLiterals.languageButtonPrefix + button + GameLiterals.languageButtonPictureSuffix);
    }

    // The flag, then each button's picture, for one language's letter. Each button's swap
    // object must exist; the sprite names of its UIButtonSpriteSwap are set here once that
    // component is part of the toolkit (until then the button shows the picture alone).
    void ReskinForLanguage(string letter, string flagSprite)
    {
        ToggleSprite(GameLiterals.menuFlagObjectName).spriteName = flagSprite;
        for (int button = 1; button <= 6; button++)
        {
            string picture = GameLiterals.languageButtonPrefix + button + letter;
            GameObject holder = GameObject.Find(GameLiterals.languageButtonPrefix + button);
            UIButtonSpriteSwap swap = holder != null ? holder.GetComponent<UIButtonSpriteSwap>() : null;
            if (swap == null)
                throw new System.NullReferenceException();
            swap.normalSprite = picture;
            swap.hoverSprite = picture;
            swap.pressedSprite = picture + GameLiterals.pressedSpriteSuffix;
            LanguageButtonPicture(button).spriteName = picture;
        }
        // Every label of the interface follows the language of the game state.
        UILocalization.GetInstance().currentLanguage = GameGlobals.languageName;
    }

    static void MakeLanguageButtonsPixelPerfect()
    {
        for (int i = 0; i < kPixelPerfectOrder.Length; i++)
            LanguageButtonPicture(kPixelPerfectOrder[i]).MakePixelPerfect();
    }
}
