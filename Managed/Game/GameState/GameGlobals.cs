// The game's shared state: class-wide variables that every game script reads and writes directly,
// across scene loads. One component on an object of the first scene fills them from the
// preference store on the first launch of that scene (its awake callback, so that it runs before
// any other script of the scene reads them); a later copy of that scene destroys itself.
//
// Settings and selections are stored as floats holding small whole numbers; a stored 0 (also
// what a missing key or a value of the wrong kind reads as) or a value outside its range takes
// the default and is written back. A refused write is logged and the fill goes on with the
// corrected value in memory, so that one bad write cannot leave the rest of the state unset.
using System.Globalization;
using VeltaEngine;

public class GameGlobals : MonoBehaviour
{
    // Layout and run state.
    public static float deviceLayoutValue;
    public static bool runEnded;
    public static bool levelIntroFlag;
    public static bool paused;
    public static bool runInProgress;
    public static bool levelEndFlag;
    public static bool choiceFlagA;
    public static bool choiceFlagB;
    public static bool choiceFlagC;
    public static bool choiceFlagD;
    public static bool choiceFlagE;
    public static string servicesIdPrefix;
    public static bool levelStartedFlag;
    public static float extraForceFactor;
    public static float thrustFactor;
    public static float value16;
    public static float value17;
    public static float value18;
    public static float value19;
    public static bool flag20;
    public static bool flag21;
    public static float value22;
    public static bool highDetailDevice;
    public static bool largeScreenDevice;

    // Settings.
    public static float soundSetting;
    public static float musicSetting;
    public static float musicSourceSetting;
    public static float controlSetting;
    public static float controlSetting2;
    public static bool controlSettingFlag;
    public static float tiltCalibration;
    public static float tiltCalibrationDefault;

    // Panel and transition flags.
    public static bool flag37;
    public static bool flag38;
    public static bool flag39;
    public static bool flag40;
    public static bool flag41;
    public static bool flag42;
    public static bool flag43;
    public static bool flag44;
    public static string word45;
    public static float value46;
    public static bool flag47;

    // The four on/off options: stored value (1 on, 2 off) and flag.
    public static float optionValue4;
    public static bool optionOn4;
    public static float optionValue2;
    public static bool optionOn2;
    public static float optionValue1;
    public static bool optionOn1;
    public static float optionValue3;
    public static bool optionOn3;

    // Orientation values and level markers.
    public static float value58;
    public static float value59;
    public static float value60;
    public static float value61;
    public static string levelResultValue;
    public static bool flag63;
    public static bool flag64;
    public static bool flag65;

    // Menu state and the selections.
    public static float selectedPage;
    public static string nextSceneName;
    public static string languageName;
    public static string selectedModelName;
    public static float selectedModelIndex;
    public static string selectedSkinName;
    public static float selectedSkinIndex;
    public static bool flag73;
    public static bool flag74;
    public static bool flag76;
    public static bool flag77;
    public static bool flag78;
    public static bool flag79;
    public static bool flag81;

    // The eight slots (an item number each), then the unlock states (1 locked, 2 unlocked).
    public static float savedValue90;
    public static float savedValue91;
    public static float savedValue92;
    public static float savedValue93;
    public static float savedValue94;
    public static float savedValue95;
    public static float savedValue96;
    public static float savedValue97;
    public static float savedValue98;
    public static float savedValue99;
    public static float savedValue100;
    public static float savedValue101;
    public static float savedValue102;
    public static float savedValue103;
    public static float savedValue104;
    public static float savedValue105;
    public static float savedValue106;
    public static float savedValue107;
    public static float savedValue108;
    public static float savedValue109;
    public static float savedValue110;
    public static float savedValue111;
    public static float savedValue112;
    public static float savedValue113;
    public static float savedValue114;
    public static float savedValue115;
    public static float savedValue116;
    public static float savedValue117;
    public static float savedValue118;
    public static float savedValue119;
    public static float savedValue120;
    public static float savedValue121;

    public static bool flag122;
    public static bool flag123;
    public static float randomChoice1;
    public static float randomChoice2;
    public static float randomChoice3;
    public static float randomChoice4;
    public static bool reservedFlag;

    // The slots' default items, in slot order.
    static readonly float[] kSlotDefaults = { 13, 12, 1, 5, 7, 8, 2, 14 };

    static GameGlobals() { tiltCalibrationDefault = 0.6f; }

    void Awake() { ApplyDeviceQuality(); }

    public virtual void LoadSavedValues()
    {
        selectedPage = 1;
        SetMotionFilterConstants();
        languageName = PlayerPrefs.GetString(GameLiterals.languageKey);

        float progress = PlayerPrefs.GetFloat(GameLiterals.progressLevelKey);
        if (!(progress >= 1))
        {
            progress = 1;
            SaveFloat(GameLiterals.progressLevelKey, progress);
        }
        extraForceFactor = 1 + progress * 0.065f;
        thrustFactor = 1 + progress * 0.065f;

        LoadAudioSettings();
        LoadControlSettings();
        optionValue4 = LoadOption(GameLiterals.option4Key, out optionOn4);
        optionValue2 = LoadOption(GameLiterals.option2Key, out optionOn2);
        optionValue1 = LoadOption(GameLiterals.option1Key, out optionOn1);
        optionValue3 = LoadOption(GameLiterals.option3Key, out optionOn3);

        LoadUnlocksFrom108();
        selectedModelIndex = LoadSelection(GameLiterals.modelIndexKey, GameLiterals.modelNameKey, GameLiterals.modelNamePrefix,
                                           GameLiterals.modelAvailabilityPrefix, GameLiterals.defaultModelName, GameLiterals.modelCount,
                                           out selectedModelName);
        selectedSkinIndex = LoadSelection(GameLiterals.skinIndexKey, GameLiterals.skinNameKey, GameLiterals.skinNamePrefix,
                                          GameLiterals.skinAvailabilityPrefix, GameLiterals.defaultSkinName, GameLiterals.skinCount,
                                          out selectedSkinName);
        LoadUnlocksTo107();
        LoadSlots();
    }

    public virtual void ApplyDeviceQuality()
    {
        if (GameObject.Find(GameLiterals.persistentObjectName) != null)
        {
            GameObject sceneCopy = GameObject.Find(GameLiterals.sceneObjectName);
            if (sceneCopy != null)
                Destroy(sceneCopy);
            return;
        }
        gameObject.name = GameLiterals.persistentObjectName;
        DontDestroyOnLoad(gameObject);

        languageName = ChooseLanguage();
        servicesIdPrefix = GameLiterals.servicesIdPrefixText;
        paused = false;
        flag79 = false;
        flag42 = false;
        flag40 = false;
        flag41 = false;
        flag43 = false;
        if (PlayerPrefs.GetFloat(GameLiterals.progressLevelKey) == 0)
            SaveFloat(GameLiterals.progressLevelKey, 1);
        SetMotionFilterConstants();
        deviceLayoutValue = 1;

        string generation = iPhone.generation.ToString();
        if (generation == GameLiterals.deviceGenerationA || generation == GameLiterals.deviceGenerationB || reservedFlag)
        {
            highDetailDevice = true;
            deviceLayoutValue = 0.75f;
        }
        QualitySettings.SetQualityLevel(ChooseQualityLevel(generation), true);
        LoadSavedValues();
    }

    // The stored language when it is the alternative one, else the default; written back
    // whenever it was missing or replaced.
    static string ChooseLanguage()
    {
        string language = PlayerPrefs.GetString(GameLiterals.languageKey);
        if (string.IsNullOrEmpty(language))
        {
            language = Application.systemLanguage.ToString();
            SaveString(GameLiterals.languageKey, language);
        }
        if (language != GameLiterals.alternativeLanguageName)
        {
            language = GameLiterals.defaultLanguageName;
            SaveString(GameLiterals.languageKey, language);
        }
        return language;
    }

    // A 4:3 screen (height / width exactly 0.75) takes level 6 whatever the device; otherwise
    // the high-detail generations take 9 (A) or 8 (B). Levels index the project's presets.
    static int ChooseQualityLevel(string generation)
    {
        if ((double)Screen.height / (double)Screen.width == 0.75)
        {
            largeScreenDevice = true;
            return 6;
        }
        largeScreenDevice = false;
        if (highDetailDevice)
            return generation == GameLiterals.deviceGenerationA ? 9 : 8;
        return 6;
    }

    static void SetMotionFilterConstants()
    {
        value16 = 5.5f;
        value17 = 75;
        value18 = 75;
        value19 = 65;
    }

    // The device music library (3) is never restored at launch; the default is off on
    // generation A and the game's music elsewhere.
    static void LoadAudioSettings()
    {
        musicSourceSetting = 2;
        soundSetting = PlayerPrefs.GetFloat(GameLiterals.soundKey) == 2 ? 2 : 1;
        SaveFloat(GameLiterals.soundKey, soundSetting);

        bool generationA = iPhone.generation.ToString() == GameLiterals.deviceGenerationA;
        float music = PlayerPrefs.GetFloat(GameLiterals.musicKey);
        if (music == 2)
            musicSetting = 2;
        else if (music == 3 && !generationA)
            musicSetting = 1;
        else
            musicSetting = generationA ? 2 : 1;
        SaveFloat(GameLiterals.musicKey, musicSetting);
    }

    static void LoadControlSettings()
    {
        float control = PlayerPrefs.GetFloat(GameLiterals.controlKey);
        if (control == 2 || control == 3)
        {
            controlSetting = control;
            controlSettingFlag = false;
        }
        else
        {
            controlSetting = 1;
            controlSettingFlag = true;
            if (control != 1)
                SaveFloat(GameLiterals.controlKey, 1);
        }

        float control2 = PlayerPrefs.GetFloat(GameLiterals.control2Key);
        if (control2 == 1 || control2 == 2)
            controlSetting2 = control2;
        else
        {
            controlSetting2 = 1;
            SaveFloat(GameLiterals.control2Key, 1);
        }

        // A stored calibration inside the range stays in the store only: the level's options
        // set-up copies it from there.
        float tilt = PlayerPrefs.GetFloat(GameLiterals.tiltKey);
        if (!(tilt >= 0.6f && tilt <= 3.8f))
        {
            tiltCalibration = 2.2f;
            SaveFloat(GameLiterals.tiltKey, tiltCalibration);
        }
    }

    // 1 on, 2 off; anything else is on and written.
    static float LoadOption(string key, out bool on)
    {
        float stored = PlayerPrefs.GetFloat(key);
        if (stored == 2)
        {
            on = false;
            return 2;
        }
        on = true;
        if (stored != 1)
            SaveFloat(key, 1);
        return 1;
    }

    // An unlock state is 1 (locked) or 2 (unlocked); anything else is locked and written.
    static float LoadUnlock(string key)
    {
        float stored = PlayerPrefs.GetFloat(key);
        if (stored == 1 || stored == 2)
            return stored;
        SaveFloat(key, 1);
        return 1;
    }

    static void LoadUnlocksFrom108()
    {
        savedValue108 = LoadUnlock(GameLiterals.savedValue108Key);
        savedValue109 = LoadUnlock(GameLiterals.savedValue109Key);
        savedValue110 = LoadUnlock(GameLiterals.savedValue110Key);
        savedValue111 = LoadUnlock(GameLiterals.savedValue111Key);
        savedValue112 = LoadUnlock(GameLiterals.savedValue112Key);
        savedValue113 = LoadUnlock(GameLiterals.savedValue113Key);
        savedValue114 = LoadUnlock(GameLiterals.savedValue114Key);
        savedValue115 = LoadUnlock(GameLiterals.savedValue115Key);
        savedValue116 = LoadUnlock(GameLiterals.savedValue116Key);
        savedValue117 = LoadUnlock(GameLiterals.savedValue117Key);
        savedValue118 = LoadUnlock(GameLiterals.savedValue118Key);
        savedValue119 = LoadUnlock(GameLiterals.savedValue119Key);
        savedValue120 = LoadUnlock(GameLiterals.savedValue120Key);
        savedValue121 = LoadUnlock(GameLiterals.savedValue121Key);
    }

    static void LoadUnlocksTo107()
    {
        savedValue98 = LoadUnlock(GameLiterals.savedValue98Key);
        savedValue99 = LoadUnlock(GameLiterals.savedValue99Key);
        savedValue100 = LoadUnlock(GameLiterals.savedValue100Key);
        savedValue101 = LoadUnlock(GameLiterals.savedValue101Key);
        savedValue102 = LoadUnlock(GameLiterals.savedValue102Key);
        savedValue103 = LoadUnlock(GameLiterals.savedValue103Key);
        savedValue104 = LoadUnlock(GameLiterals.savedValue104Key);
        savedValue105 = LoadUnlock(GameLiterals.savedValue105Key);
        savedValue106 = LoadUnlock(GameLiterals.savedValue106Key);
        savedValue107 = LoadUnlock(GameLiterals.savedValue107Key);
    }

    // The selected model or skin: a whole number from 1 to the item count and its resource name;
    // any other stored number names no resource and becomes 1, written. A locked item falls back
    // to item 1 under the default name, both written.
    static float LoadSelection(string indexKey, string nameKey, string namePrefix, string availabilityPrefix, string defaultName,
                               float count, out string name)
    {
        float index = PlayerPrefs.GetFloat(indexKey);
        if (!(index >= 1 && index <= count && index == Mathf.Floor(index)))
        {
            index = 1;
            SaveFloat(indexKey, index);
        }
        name = namePrefix + NumberText(index);
        if (IsLocked(availabilityPrefix, index))
        {
            name = defaultName;
            SaveString(nameKey, name);
            index = 1;
            SaveFloat(indexKey, index);
        }
        return index;
    }

    static void LoadSlots()
    {
        savedValue90 = LoadSlot(GameLiterals.savedValue90Key, 0);
        savedValue91 = LoadSlot(GameLiterals.savedValue91Key, 1);
        savedValue92 = LoadSlot(GameLiterals.savedValue92Key, 2);
        savedValue93 = LoadSlot(GameLiterals.savedValue93Key, 3);
        savedValue94 = LoadSlot(GameLiterals.savedValue94Key, 4);
        savedValue95 = LoadSlot(GameLiterals.savedValue95Key, 5);
        savedValue96 = LoadSlot(GameLiterals.savedValue96Key, 6);
        savedValue97 = LoadSlot(GameLiterals.savedValue97Key, 7);
    }

    // A slot holds an item number of 1 or more whose item is not locked; else its default.
    static float LoadSlot(string key, int slot)
    {
        float item = PlayerPrefs.GetFloat(key);
        if (item >= 1 && !IsLocked(GameLiterals.slotItemAvailabilityPrefix, item))
            return item;
        SaveFloat(key, kSlotDefaults[slot]);
        return kSlotDefaults[slot];
    }

    static bool IsLocked(string availabilityPrefix, float item)
    {
        return PlayerPrefs.GetFloat(availabilityPrefix + NumberText(item) + GameLiterals.availabilitySuffix) == 1;
    }

    // The short decimal form, whole numbers without a decimal part, whatever the locale.
    static string NumberText(float value) { return value.ToString(CultureInfo.InvariantCulture); }

    static void SaveFloat(string key, float value)
    {
        try
        {
            PlayerPrefs.SetFloat(key, value);
        }
        catch (PreferenceStoreException failure)
        {
            ReportFailedWrite(key, failure);
        }
    }

    static void SaveString(string key, string value)
    {
        try
        {
            PlayerPrefs.SetString(key, value);
        }
        catch (PreferenceStoreException failure)
        {
            ReportFailedWrite(key, failure);
        }
    }

    static void ReportFailedWrite(string key, PreferenceStoreException failure)
    {
        Debug.LogError("The saved value " + key + " could not be written: " + failure.Message);
    }
}
