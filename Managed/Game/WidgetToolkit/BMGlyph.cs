// One character of a bitmap font: its rectangle in the font texture (y down from the top edge),
// where it hangs from the pen, how far the pen then moves, the texture channel it is packed in
// and the kerning against preceding characters.
using System;
using System.Collections.Generic;

[Serializable]
public class BMGlyph
{
    // Pixels added to the advance when this glyph follows previousChar.
    public struct Kerning
    {
        public int previousChar;
        public int amount;
    }

    public int index;
    public int x;
    public int y;
    public int width;
    public int height;
    public int offsetX;
    public int offsetY;
    public int advance;
    // 0 or 15: all channels; 1, 2, 4, 8: packed into blue, green, red or alpha alone.
    public int channel;
    // The pairs flat, (previousChar, amount) after one another: script fields never store a value
    // type a script declares (a Kerning, alone or in a list), only numbers, texts, the engine's
    // value types, engine objects and serializable classes. None until the first SetKerning.
    public List<int> kerning;

    // A copy of the pairs in list order; empty without any.
    public List<Kerning> kerningPairs
    {
        get
        {
            List<Kerning> pairs = new List<Kerning>();
            if (kerning != null)
                for (int i = 0; i + 1 < kerning.Count; i += 2)
                    pairs.Add(new Kerning { previousChar = kerning[i], amount = kerning[i + 1] });
            return pairs;
        }
    }

    // The amount of the first pair for previousChar; 0 when there is none.
    public int GetKerning(int previousChar)
    {
        if (kerning != null)
            for (int i = 0; i + 1 < kerning.Count; i += 2)
                if (kerning[i] == previousChar)
                    return kerning[i + 1];
        return 0;
    }

    // Replaces the first pair for previousChar, else appends one.
    public void SetKerning(int previousChar, int amount)
    {
        if (kerning == null)
            kerning = new List<int>();
        for (int i = 0; i + 1 < kerning.Count; i += 2)
        {
            if (kerning[i] == previousChar)
            {
                kerning[i + 1] = amount;
                return;
            }
        }
        kerning.Add(previousChar);
        kerning.Add(amount);
    }

    // Clips the rectangle to the region; what is cut on the left or top moves the offsets so that
    // the rest of the picture stays where it was drawn.
    public void Trim(int xMin, int yMin, int xMax, int yMax)
    {
        int right = x + width;
        int bottom = y + height;
        if (x < xMin)
        {
            int d = xMin - x;
            x += d;
            width -= d;
            offsetX += d;
        }
        if (y < yMin)
        {
            int d = yMin - y;
            y += d;
            height -= d;
            offsetY += d;
        }
        if (right > xMax)
            width -= right - xMax;
        if (bottom > yMax)
            height -= bottom - yMax;
    }
}
