#pragma once

#include "NativeHost.h"
#include "Render/RenderHost.h"
#include "UObject/GameHost.h"

// What the scene renderer reads of the running engine: the engine installs it while it lives.
RenderHost* EngineSceneHost();

// What the object model's classes (the audio listener, scripted textures, the Deus Ex windows and
// conversations) read of the running engine: the engine installs it while it lives.
GameHost* EngineGameHost();

// What the script natives ask of the running engine: the engine installs it while it lives.
NativeHost* EngineNativeHost();
