// The level's extra particle effect at one of four intensities, with the fill sprite that shows
// the two stronger ones.
using VeltaEngine;

public partial class ParticleEmitterSwitch : MonoBehaviour
{
    public UIFillSprite fillSprite;
    public ParticleSystem emitter;

    void Start() { SetEmission1(); }

    public virtual void SetEmission1()
    {
        GameObject sprite = GameObject.Find(GameLiterals.emissionSpriteObjectName);
        fillSprite = sprite != null ? sprite.GetComponent<UIFillSprite>() : null;
        GameObject effect = GameObject.Find(GameLiterals.emissionEffectObjectName);
        emitter = effect != null ? effect.GetComponent<ParticleSystem>() : null;
        fillSprite.enabled = false;
        emitter.Stop();
        emitter.emissionRate = 0;
        SetEmission5();
    }

    public virtual void SetEmission2()
    {
        emitter.Play();
        emitter.emissionRate = 5;
    }

    public virtual void SetEmission3()
    {
        emitter.Play();
        emitter.emissionRate = 10;
        fillSprite.enabled = true;
    }

    public virtual void SetEmission4()
    {
        emitter.Play();
        emitter.emissionRate = 15;
        fillSprite.enabled = true;
    }

    public virtual void SetEmission5()
    {
        fillSprite.enabled = false;
        emitter.Stop();
        emitter.emissionRate = 0;
    }

    public virtual void Main() {}
}
