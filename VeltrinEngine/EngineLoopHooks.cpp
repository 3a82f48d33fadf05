// The input and movie steps of the game loop, in their least form: the frame pumps the window's events
// and calls the frame hook; key bindings, held input and movies have nothing to do yet.

#include "Engine.h"

void Engine::LoadKeyBindings()
{
}

void Engine::UpdateInput(float deltaTime)
{
	if (deltaTime <= 0.0f)
		return;
	UpdateMouseCapture();
	if (FrameHook)
		FrameHook();
}

void Engine::UpdateMouseCapture()
{
	if (Window)
		Window->ProcessEvents();
}

void Engine::PlayMovie(const Array<std::string>& words)
{
	(void)words;
}
