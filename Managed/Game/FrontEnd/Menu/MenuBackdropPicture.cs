// One background picture's vertical gradient as the menu's content makes it: the colour of its
// bottom row, of its top row, and its rows (the picture's height in texels).
using System;
using VeltaEngine;

[Serializable]
public class MenuBackdropPicture
{
    public string name = "";
    public Color bottom = Color.black;
    public Color top = Color.black;
    public int rows;
}
