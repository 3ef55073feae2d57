using System.Collections;
using System.Globalization;
using VeltaEngine;
using VeltaScript.Lang;

// The scene objects placed for the device and shown at launch, and the trails' emission.
public partial class LevelManager
{
    // Slot 8: the tilt hint goes back under the option group's place.
    public virtual void PlaceDeviceObjects2()
    {
        optionGroup.SetActiveRecursively(false);
        if (!GameGlobals.largeScreenDevice)
            SetTiltHintX(kTiltHintHiddenX);
    }

    // Slot 9: with tilt control the option group shows and the hint moves in beside it.
    public virtual void PlaceDeviceObjects1()
    {
        if (GameGlobals.controlSetting != 1)
            return;
        optionGroup.SetActiveRecursively(true);
        if (!GameGlobals.largeScreenDevice)
            SetTiltHintX(kTiltHintShownX);
    }

    // Slot 10.
    public virtual void ShowObjectB() { hideOnLaunch.SetActiveRecursively(false); }

    // Slot 11.
    public virtual void ShowObjectA() { hideOnLaunch.SetActiveRecursively(true); }

    // Slot 12.
    public virtual void Unused12() {}

    // Slot 13.
    public virtual void MarkGlobalFlag() { GameGlobals.flag64 = true; }

    // Slot 14.
    public virtual void Unused14() {}

    // Slot 15: the trails come on; the view projector and camera go off when they are on.
    public virtual void SetLevelEmission()
    {
        trailParticlesA.emissionRate = kTrailEmission;
        trailParticlesB.emissionRate = kTrailEmission;
        if (viewProjector != null && flag630)
        {
            viewProjector.enabled = false;
            viewCamera.enabled = false;
        }
        GameGlobals.flag63 = true;
    }

    void SetTiltHintX(float x)
    {
        Transform hint = GameObject.Find(GameLiterals.tiltHintObjectName).transform;
        Vector3 position = hint.localPosition;
        position.x = x;
        hint.localPosition = position;
    }
}
