// The level's extra particle emitters, as the level manager switches them. Their behaviour comes
// with the small level behaviours.
public partial class ParticleEmitterSwitch : VeltaEngine.MonoBehaviour
{
    public virtual void SetEmission2() {}
    public virtual void SetEmission4() {}
    public virtual void SetEmission5() {}
}
