// The movie step of the game loop, in its least form: movies have nothing to do yet. The input step
// (key bindings, held input, the mouse and the window's events) is in EngineInput.cpp.

#include "Engine.h"

void Engine::PlayMovie(const Array<std::string>& words)
{
	(void)words;
}
