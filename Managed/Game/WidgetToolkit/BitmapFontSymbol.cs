// A character sequence of a bitmap font drawn as one picture of the font texture; its width is
// also its advance.
using System;

[Serializable]
public class BitmapFontSymbol
{
    public string sequence;
    public int x;
    public int y;
    public int width;
    public int height;

    // Counted once: a sequence changed later keeps the first count.
    int mLength = 0;

    public int length
    {
        get
        {
            if (mLength == 0 && sequence != null)
                mLength = sequence.Length;
            return mLength;
        }
    }
}
