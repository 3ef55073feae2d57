using System;
using VeltaEngine;

// An image effect on its camera: the rendered image is drawn again through the grade material,
// which tints it warm. Without a material the image passes through unchanged.
public class ColorGrade : MonoBehaviour
{
    public Material grade;

    void OnRenderImage(RenderTexture source, RenderTexture destination)
    {
        // The grade maps each pixel onto itself, so filtering between texels only costs time
        // (bilinear reads four texels per pixel and gives the same picture).
        source.filterMode = 0;   // point sampling
        if (grade != null)
            Graphics.Blit(source, destination, grade);
        else
            Graphics.Blit(source, destination);
    }
}
