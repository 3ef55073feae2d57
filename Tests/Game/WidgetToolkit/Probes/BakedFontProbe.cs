// Added to the toolkit's test scene by the baked font test: logs what the player loaded of the
// font the builder baked, one line the test reads back.
using VeltaEngine;

public class BakedFontProbe : MonoBehaviour
{
    void Start()
    {
        UITextWidget label = GameObject.Find("Coloured Label").GetComponent<UITextWidget>();
        UIBitmapFont font = label.font;
        BitmapFontData data = font.fontData;
        BMGlyph a = data.FindGlyph('A');
        BMGlyph umlaut = data.FindGlyph(0xFC);
        BitmapFontSymbol smile = data.MatchSymbol(":)", 0, 2);
        Vector2 size = font.CalculatePrintedSize("AV", false, UIBitmapFont.SymbolStyle.None);
        print("baked font: " + font.name + " atlas " + font.atlas.name + " sprite " + font.sprite.name + " line " + data.lineHeight +
              " baseline " + data.baseline + " texture " + data.textureWidth + "x" + data.textureHeight + " glyphs " + data.glyphCount +
              " A advance " + a.advance + " A offsetY " + a.offsetY + " umlaut " + (umlaut != null && umlaut.width > 0) +
              " AV kerning " + data.FindGlyph('V').GetKerning('A') + " AV width " + Mathf.RoundToInt(size.x * data.lineHeight) +
              " smile " + (smile != null ? smile.width + "x" + smile.height : "none") + " material " + (label.material == font.atlas.spriteMaterial) +
              " printed " + label.processedText);
    }
}
