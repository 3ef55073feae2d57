using System;
using VeltaEngine;

// Sits on a trigger volume: the first body to enter it turns the lamp's material red, and the
// change is printed once, so that a run shows the trigger message reached the script.
public class TriggerLamp : MonoBehaviour
{
    public Renderer lamp;
    public Color litColor;
    bool m_Lit;

    void OnTriggerEnter(Collider other)
    {
        if (m_Lit || lamp == null)
            return;
        m_Lit = true;
        lamp.material.color = litColor;
        Console.WriteLine("TriggerLamp: " + other.gameObject.name + " entered " + gameObject.name + ", lamp lit");
    }
}
