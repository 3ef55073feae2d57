using System.Collections;
using VeltaEngine;

// The in-level options: the options screen, its toggles and the tilt calibration.
public partial class GameFlowController
{
    static void SendMusicCommand(int value)
    {
        GameObject audio = GameObject.Find(GameLiterals.audioObjectName);
        if (audio != null)
            audio.SendMessage(GameLiterals.musicCommandMessage, (SignalArgA)value);
    }

    static void SaveFloat(string key, float value) { PlayerPrefs.SetFloat(key, value); }

    static void SetSprite(string objectName, string sprite)
    {
        GameObject.Find(objectName).GetComponent<UIAtlasSprite>().spriteName = sprite;
    }

    // The control labels name their setting in the interface language: the mode texts are the
    // language tables' keys.
    static void SetLabel(string objectName, string text)
    {
        UILocalization language = UILocalization.GetInstance();
        GameObject.Find(objectName).GetComponent<UITextWidget>().text = language != null ? language.Get(text) : text;
    }

    static string OnOff(bool on) { return on ? GameLiterals.flowToggleOnSprite : GameLiterals.flowToggleOffSprite; }

    static void ShowHudWarningOff()
    {
        GameObject.Find(GameLiterals.flowHudObject).GetComponent<HudController>().ShowHudWarning(0, false);
    }

    // One on/off option: on (1) becomes off (2), off becomes on, with its sprite; any other value
    // stays. The result is +1 switched on, -1 switched off, 0 unchanged; the caller saves.
    static int ToggleBeforeSave(ref float value, ref bool on, string widget)
    {
        if (value == 1)
        {
            value = 2;
            on = false;
            SetSprite(widget, OnOff(false));
            return -1;
        }
        if (value == 2)
        {
            value = 1;
            on = true;
            SetSprite(widget, OnOff(true));
            return 1;
        }
        return 0;
    }

    static void DeactivateOption4Target()
    {
        GameObject target = GameObject.Find(GameLiterals.flowOption4TargetObject);
        if (target != null)
            target.SetActiveRecursively(false);
    }

    // Shows one on/off option as it is and saves it: +1 on, -1 off, 0 a value neither shows.
    static int ShowOption(float value, string widget, string key)
    {
        int result = 0;
        if (value == 1)
        {
            SetSprite(widget, OnOff(true));
            result = 1;
        }
        else if (value == 2)
        {
            SetSprite(widget, OnOff(false));
            result = -1;
        }
        SaveFloat(key, value);
        return result;
    }

    public virtual void ShowOptionsScreen()
    {
        float sound = GameGlobals.soundSetting;
        if (sound == 1)
            SetSprite(GameLiterals.flowSoundToggleObject, OnOff(true));
        else if (sound == 2)
            SetSprite(GameLiterals.flowSoundToggleObject, OnOff(false));
        GameGlobals.soundSetting = sound;
        SaveFloat(GameLiterals.soundKey, sound);

        float music = GameGlobals.musicSetting;
        if (music == 1)
        {
            GameGlobals.musicSourceSetting = 2;
            SetSprite(GameLiterals.flowMusicToggleObject, OnOff(true));
            SetSprite(GameLiterals.flowLibraryToggleObject, OnOff(false));
        }
        else if (music == 3 && GameGlobals.musicSourceSetting == 1)
        {
            SetSprite(GameLiterals.flowMusicToggleObject, OnOff(true));
            SetSprite(GameLiterals.flowLibraryToggleObject, OnOff(true));
        }
        else if (music == 2)
        {
            GameGlobals.musicSourceSetting = 2;
            SetSprite(GameLiterals.flowMusicToggleObject, OnOff(false));
            SetSprite(GameLiterals.flowLibraryToggleObject, OnOff(false));
        }
        GameGlobals.musicSetting = music;
        SaveFloat(GameLiterals.musicKey, music);

        float control = GameGlobals.controlSetting;
        if (control == 1)
        {
            GameGlobals.controlSettingFlag = true;
            SetLabel(GameLiterals.flowControlLabelObject, GameLiterals.flowControlMode1Text);
            Send(GameLiterals.flowLevelManagerObject, GameLiterals.flowControlOnMessage);
        }
        else if (control == 2 || control == 3)
        {
            GameGlobals.controlSettingFlag = false;
            SetLabel(GameLiterals.flowControlLabelObject, control == 2 ? GameLiterals.flowControlMode2Text : GameLiterals.flowControlMode3Text);
            Send(GameLiterals.flowLevelManagerObject, GameLiterals.flowControlOffMessage);
        }
        GameGlobals.controlSetting = control;
        SaveFloat(GameLiterals.controlKey, control);

        float control2 = GameGlobals.controlSetting2;
        if (control2 == 2)
            SetLabel(GameLiterals.flowControl2LabelObject, GameLiterals.flowControl2Mode2Text);
        else if (control2 == 1)
            SetLabel(GameLiterals.flowControl2LabelObject, GameLiterals.flowControl2Mode1Text);
        GameGlobals.controlSetting2 = control2;
        SaveFloat(GameLiterals.control2Key, control2);

        ShowOption(GameGlobals.optionValue3, GameLiterals.flowOption3ToggleObject, GameLiterals.option3Key);

        int option1 = ShowOption(GameGlobals.optionValue1, GameLiterals.flowOption1ToggleObject, GameLiterals.option1Key);
        if (option1 > 0 && !LevelManager.flag626)
            Send(GameLiterals.flowLevelManagerObject, GameLiterals.flowOption1OnMessage);
        else if (option1 < 0)
            Send(GameLiterals.flowLevelManagerObject, GameLiterals.flowOption1OffMessage);

        if (ShowOption(GameGlobals.optionValue2, GameLiterals.flowOption2ToggleObject, GameLiterals.option2Key) < 0)
            ShowHudWarningOff();

        if (ShowOption(GameGlobals.optionValue4, GameLiterals.flowOption4ToggleObject, GameLiterals.option4Key) < 0 && LevelManager.flag626)
            DeactivateOption4Target();

        float saved = PlayerPrefs.GetFloat(GameLiterals.tiltKey);
        GameObject.Find(GameLiterals.flowCalibrationSliderObject).GetComponent<UIValueSlider>().sliderValue =
            (saved - GameGlobals.tiltCalibrationDefault) / kCalibrationRange;
        GameGlobals.tiltCalibration = PlayerPrefs.GetFloat(GameLiterals.tiltKey);
    }

    public virtual void CalibrateTilt()
    {
        if (!setupDone || (UIValueSlider.current != null && !calibrationPanelIn))
            return;
        float s = GameObject.Find(GameLiterals.flowCalibrationSliderObject).GetComponent<UIValueSlider>().sliderValue;
        GameGlobals.tiltCalibration = GameGlobals.tiltCalibrationDefault + s * kCalibrationRange;
        SaveFloat(GameLiterals.tiltKey, GameGlobals.tiltCalibration);
    }

    public virtual void ToggleOption4()
    {
        if (!setupDone)
            return;
        float value = GameGlobals.optionValue4;
        bool on = GameGlobals.optionOn4;
        int result = ToggleBeforeSave(ref value, ref on, GameLiterals.flowOption4ToggleObject);
        GameGlobals.optionValue4 = value;
        GameGlobals.optionOn4 = on;
        if (result < 0 && LevelManager.flag626)
            DeactivateOption4Target();
        SaveFloat(GameLiterals.option4Key, value);
    }

    public virtual void ToggleOption3()
    {
        if (!setupDone)
            return;
        float value = GameGlobals.optionValue3;
        bool on = GameGlobals.optionOn3;
        ToggleBeforeSave(ref value, ref on, GameLiterals.flowOption3ToggleObject);
        GameGlobals.optionValue3 = value;
        GameGlobals.optionOn3 = on;
        SaveFloat(GameLiterals.option3Key, value);
    }

    public virtual void ToggleOption2()
    {
        if (!setupDone)
            return;
        float value = GameGlobals.optionValue2;
        bool on = GameGlobals.optionOn2;
        int result = ToggleBeforeSave(ref value, ref on, GameLiterals.flowOption2ToggleObject);
        GameGlobals.optionValue2 = value;
        GameGlobals.optionOn2 = on;
        if (result < 0)
            ShowHudWarningOff();
        SaveFloat(GameLiterals.option2Key, value);
    }

    public virtual void ToggleOption1()
    {
        if (!setupDone)
            return;
        float value = GameGlobals.optionValue1;
        bool on = GameGlobals.optionOn1;
        int result = ToggleBeforeSave(ref value, ref on, GameLiterals.flowOption1ToggleObject);
        GameGlobals.optionValue1 = value;
        GameGlobals.optionOn1 = on;
        if (result < 0)
        {
            Send(GameLiterals.flowLevelManagerObject, GameLiterals.flowOption1OffMessage);
            Send(GameLiterals.flowLevelManagerObject, GameLiterals.flowControlOffMessage);
        }
        else if (result > 0)
        {
            if (!LevelManager.flag626)
                Send(GameLiterals.flowLevelManagerObject, GameLiterals.flowOption1OnMessage);
            Send(GameLiterals.flowLevelManagerObject, GameLiterals.flowControlOnMessage);
        }
        SaveFloat(GameLiterals.option1Key, value);
    }

    public virtual void ToggleControlSetting2()
    {
        if (!setupDone)
            return;
        if (GameGlobals.controlSetting2 == 1)
        {
            GameGlobals.controlSetting2 = 2;
            SetLabel(GameLiterals.flowControl2LabelObject, GameLiterals.flowControl2Mode2Text);
        }
        else if (GameGlobals.controlSetting2 == 2)
        {
            GameGlobals.controlSetting2 = 1;
            SetLabel(GameLiterals.flowControl2LabelObject, GameLiterals.flowControl2Mode1Text);
        }
        SaveFloat(GameLiterals.control2Key, GameGlobals.controlSetting2);
    }

    public virtual void ToggleControlSetting()
    {
        if (!setupDone)
            return;
        if (GameGlobals.controlSetting == 1)
        {
            GameGlobals.controlSetting = 2;
            GameGlobals.controlSettingFlag = false;
            Send(GameLiterals.flowLevelManagerObject, GameLiterals.flowControlOffMessage);
            SetLabel(GameLiterals.flowControlLabelObject, GameLiterals.flowControlMode2Text);
        }
        else if (GameGlobals.controlSetting == 2)
        {
            GameGlobals.controlSetting = 3;
            GameGlobals.controlSettingFlag = false;
            Send(GameLiterals.flowLevelManagerObject, GameLiterals.flowControlOffMessage);
            SetLabel(GameLiterals.flowControlLabelObject, GameLiterals.flowControlMode3Text);
        }
        else if (GameGlobals.controlSetting == 3)
        {
            GameGlobals.controlSetting = 1;
            GameGlobals.controlSettingFlag = true;
            Send(GameLiterals.flowLevelManagerObject, GameLiterals.flowControlOnMessage);
            SetLabel(GameLiterals.flowControlLabelObject, GameLiterals.flowControlMode1Text);
        }
        SaveFloat(GameLiterals.controlKey, GameGlobals.controlSetting);
    }

    public virtual void ToggleMusicSourceInPlay2()
    {
        if (!setupDone)
            return;
        if (GameGlobals.musicSourceSetting == 1)
        {
            GameGlobals.musicSourceSetting = 2;
            GameGlobals.musicSetting = 1;
            SetSprite(GameLiterals.flowMusicToggleObject, OnOff(true));
            SetSprite(GameLiterals.flowLibraryToggleObject, OnOff(false));
            MusicPlayer.Stop();
            SendMusicCommand(1);
        }
        else if (GameGlobals.musicSourceSetting == 2)
        {
            GameGlobals.musicSourceSetting = 1;
            GameGlobals.musicSetting = 3;
            SetSprite(GameLiterals.flowMusicToggleObject, OnOff(true));
            SetSprite(GameLiterals.flowLibraryToggleObject, OnOff(true));
            SendMusicCommand(2);
            MusicPlayer.ShowMediaPicker();
        }
        SaveFloat(GameLiterals.musicKey, GameGlobals.musicSetting);
    }

    public virtual void ToggleSoundSettingInPlay()
    {
        if (!setupDone)
            return;
        if (GameGlobals.soundSetting == 1)
        {
            GameGlobals.soundSetting = 2;
            SetSprite(GameLiterals.flowSoundToggleObject, OnOff(false));
        }
        else if (GameGlobals.soundSetting == 2)
        {
            GameGlobals.soundSetting = 1;
            SetSprite(GameLiterals.flowSoundToggleObject, OnOff(true));
        }
        SaveFloat(GameLiterals.soundKey, GameGlobals.soundSetting);
    }

    public virtual void ToggleMusicSourceInPlay()
    {
        if (!setupDone)
            return;
        if (GameGlobals.musicSetting == 1 || GameGlobals.musicSetting == 3)
        {
            GameGlobals.musicSetting = 2;
            GameGlobals.musicSourceSetting = 2;
            SetSprite(GameLiterals.flowMusicToggleObject, OnOff(false));
            SetSprite(GameLiterals.flowLibraryToggleObject, OnOff(false));
            MusicPlayer.Stop();
            SendMusicCommand(2);
        }
        else if (GameGlobals.musicSetting == 2)
        {
            GameGlobals.musicSetting = 1;
            GameGlobals.musicSourceSetting = 2;
            SetSprite(GameLiterals.flowMusicToggleObject, OnOff(true));
            SetSprite(GameLiterals.flowLibraryToggleObject, OnOff(false));
            MusicPlayer.Stop();
            SendMusicCommand(1);
        }
        SaveFloat(GameLiterals.musicKey, GameGlobals.musicSetting);
    }
}
