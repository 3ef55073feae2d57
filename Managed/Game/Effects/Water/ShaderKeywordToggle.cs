// A pair of global keywords that follows this component's enabled state.
using VeltaEngine;

public class ShaderKeywordToggle : MonoBehaviour
{
    public ShaderQualitySwitch keywordQualitySwitch;

    void Start()
    {
        if (keywordQualitySwitch == null)
            keywordQualitySwitch = GetComponent<ShaderQualitySwitch>();
    }

    void OnEnable()
    {
        Shader.EnableKeyword(GameLiterals.waterToggleOnKeyword);
        Shader.DisableKeyword(GameLiterals.waterToggleOffKeyword);
    }

    void OnDisable()
    {
        Shader.EnableKeyword(GameLiterals.waterToggleOffKeyword);
        Shader.DisableKeyword(GameLiterals.waterToggleOnKeyword);
    }
}
