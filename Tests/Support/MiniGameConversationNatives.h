#pragma once

#include "Support/MiniGame.h"

#include <vector>

// The natives of the Deus Ex conversation, player and pawn classes as the fixture kit declares them:
// parameters in script order, the return value last.
const std::vector<MiniGameNative>& ConversationKitNatives();
const std::vector<MiniGameNative>& ConEventKitNatives();
const std::vector<MiniGameNative>& ConEventRandomLabelKitNatives();
const std::vector<MiniGameNative>& DeusExPlayerKitNatives();
const std::vector<MiniGameNative>& PlayerPawnExtKitNatives();
const std::vector<MiniGameNative>& ScriptedPawnKitNatives();
const std::vector<MiniGameNative>& DeusExDecorationKitNatives();
