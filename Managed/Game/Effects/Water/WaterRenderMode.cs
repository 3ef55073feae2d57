// How much a water surface renders: nothing extra, a reflection, or a reflection and a
// refraction. Compared as numbers: at least Reflect means a reflection pass.
public enum WaterRenderMode
{
    Plain = 0,
    Reflect = 1,
    ReflectRefract = 2,
}
