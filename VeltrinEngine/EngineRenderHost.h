#pragma once

#include "Render/RenderHost.h"

// What the scene renderer reads of the running engine: the engine installs it while it lives.
RenderHost* EngineSceneHost();
