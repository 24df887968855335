#pragma once
// The animation binding of a script component's enabled flag ("m_Enabled"): clips can
// turn script components on and off. One stateless object serves every curve; it is
// made when the script component class initialises and freed at class clean-up.

class IAnimationBinding;

// The custom binding type the enabled flag of script components takes.
inline constexpr int kRiziBehaviourBindingType = 24;

// Makes the binding (freeing one left from an earlier start) and registers it for
// script components, with the registry's finder of the component running a script.
void RegisterRiziBehaviourPropertyBinding();
// Frees the binding; the registry forgets it with the object.
void UnregisterRiziBehaviourPropertyBinding();
// The registered binding; null before registration and after clean-up.
IAnimationBinding* GetRiziBehaviourPropertyBinding();
