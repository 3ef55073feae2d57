using System;
using VeltaEngine;

// An image effect on its camera: the rendered image is drawn again through the grade material,
// which tints it warm. Without a material the image passes through unchanged.
public class ColorGrade : MonoBehaviour
{
    public Material grade;

    void OnRenderImage(RenderTexture source, RenderTexture destination)
    {
        if (grade != null)
            Graphics.Blit(source, destination, grade);
        else
            Graphics.Blit(source, destination);
    }
}
