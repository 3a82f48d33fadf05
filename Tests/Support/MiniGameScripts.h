#pragma once

#include "Support/MiniGame.h"
#include "Support/ScriptPackageBuilder.h"

#include <vector>

// The natives of Core's Object that the mini game's script functions call, declared under the indices every
// game registers them with. The games that take InStr with a start position (withPosition) declare it so.
std::vector<ScriptPackageBuilder::Function> MiniGameObjectNatives(bool withPosition);
// The float operators of Object that the demo game's scripts use: * (171), + (174) and > (177).
std::vector<ScriptPackageBuilder::Function> MiniGameFloatNatives();

// GameInfo's option parsing as the games' scripts have it: ParseOption(Options, InKey) walks the "?Key=Value"
// options with GrabOption and GetKeyValue and returns the value of the first key equal to InKey (letter case
// ignored), or "".
std::vector<MiniGameFunction> GameInfoOptionFunctions();
