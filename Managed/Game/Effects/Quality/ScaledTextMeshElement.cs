// Adapts its object to the device class at start: removes it when the class is not allowed,
// otherwise applies the first matching material, scale, position, font and text records. The
// aspect-code records apply only to the other-platform classes 5 to 8. A material record needs a
// renderer and a font or text record a text mesh; without them the record is passed over.
using VeltaEngine;

public class ScaledTextMeshElement : MonoBehaviour
{
    public int[] allowedClasses;
    public SceneScriptRecordA[] materialsByClass;
    public SceneScriptRecordB[] scalesByClass;
    public SceneScriptRecordC[] scalesByAspect;
    public SceneScriptRecordD[] positionsByClass;
    public SceneScriptRecordE[] positionsByAspect;
    public SceneScriptRecordF[] fontsByClass;
    public SceneScriptRecordG[] textsByClass;

    void Start()
    {
        EnsureLists();
        ApplyClass(PlatformQualitySetup.ApplyForPlatform(), true);
    }

    public void EnsureLists()
    {
        if (allowedClasses == null)
            allowedClasses = new int[0];
        if (materialsByClass == null)
            materialsByClass = new SceneScriptRecordA[0];
        if (scalesByClass == null)
            scalesByClass = new SceneScriptRecordB[0];
        if (scalesByAspect == null)
            scalesByAspect = new SceneScriptRecordC[0];
        if (positionsByClass == null)
            positionsByClass = new SceneScriptRecordD[0];
        if (positionsByAspect == null)
            positionsByAspect = new SceneScriptRecordE[0];
        if (fontsByClass == null)
            fontsByClass = new SceneScriptRecordF[0];
        if (textsByClass == null)
            textsByClass = new SceneScriptRecordG[0];
    }

    public void ApplyClass(int deviceClass) { ApplyClass(deviceClass, true); }

    public void ApplyClass(int deviceClass, bool checkAllowed)
    {
        if (checkAllowed && !KeepForClass(deviceClass))
            return;
        ApplyMaterial(deviceClass);
        ApplyScale(deviceClass);
        ApplyPosition(deviceClass);
        ApplyFont(deviceClass);
        ApplyText(deviceClass);
    }

    // False, with the object on its way out at the end of the frame, when the class is not listed.
    public bool KeepForClass(int deviceClass)
    {
        if (allowedClasses == null || allowedClasses.Length == 0 || System.Array.IndexOf(allowedClasses, deviceClass) >= 0)
            return true;
        Destroy(gameObject);
        return false;
    }

    public void ApplyMaterial(int deviceClass)
    {
        if (materialsByClass == null)
            return;
        foreach (SceneScriptRecordA record in materialsByClass)
            if (record != null && record.deviceClass == deviceClass)
            {
                SetMaterial(record.recordMaterial);
                return;
            }
    }

    public void ApplyScale(int deviceClass)
    {
        if (scalesByClass != null)
            foreach (SceneScriptRecordB record in scalesByClass)
                if (record != null && record.deviceClass == deviceClass)
                {
                    transform.localScale = record.recordScale;
                    break;
                }
        if (!IsOtherPlatform(deviceClass) || scalesByAspect == null)
            return;
        int aspect = ScreenAspectHelper.ComputeSize();
        foreach (SceneScriptRecordC record in scalesByAspect)
            if (record != null && record.aspectCode == aspect)
            {
                transform.localScale = record.recordScale;
                return;
            }
    }

    public void ApplyPosition(int deviceClass)
    {
        if (positionsByClass != null)
            foreach (SceneScriptRecordD record in positionsByClass)
                if (record != null && record.deviceClass == deviceClass)
                {
                    transform.localPosition = record.recordPosition;
                    break;
                }
        if (!IsOtherPlatform(deviceClass) || positionsByAspect == null)
            return;
        int aspect = ScreenAspectHelper.ComputeSize();
        foreach (SceneScriptRecordE record in positionsByAspect)
            if (record != null && record.aspectCode == aspect)
            {
                transform.localPosition = record.recordPosition;
                return;
            }
    }

    // The font record's material replaces a material record's.
    public void ApplyFont(int deviceClass)
    {
        if (fontsByClass == null)
            return;
        foreach (SceneScriptRecordF record in fontsByClass)
            if (record != null && record.deviceClass == deviceClass)
            {
                TextMesh text = GetComponent<TextMesh>();
                if (text != null)
                    text.font = record.recordFont;
                SetMaterial(record.recordMaterial);
                return;
            }
    }

    public void ApplyText(int deviceClass)
    {
        if (textsByClass == null)
            return;
        foreach (SceneScriptRecordG record in textsByClass)
            if (record != null && record.deviceClass == deviceClass)
            {
                TextMesh text = GetComponent<TextMesh>();
                if (text != null)
                    text.text = record.recordText;
                return;
            }
    }

    void SetMaterial(Material material)
    {
        Renderer own = renderer;
        if (own != null)
            own.sharedMaterial = material;
    }

    static bool IsOtherPlatform(int deviceClass) { return PlatformQualitySetup.IsOtherPlatformClass(((PlatformDeviceClass)deviceClass).ToString()); }
}
