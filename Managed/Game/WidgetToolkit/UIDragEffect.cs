// What dragged content does after release and at its bounds: every effect keeps the momentum;
// Momentum and None hold the bounds during the drag, MomentumAndSpring springs back afterwards.
public enum UIDragEffect
{
    None = 0,
    Momentum = 1,
    MomentumAndSpring = 2,
}
