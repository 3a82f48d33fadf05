#pragma once

#include "Support/MiniGame.h"

#include <vector>

// The natives of the Deus Ex window tree classes as the fixture kit declares them: parameters in script
// order, the return value last.
const std::vector<MiniGameNative>& WindowKitNatives();
const std::vector<MiniGameNative>& GCKitNatives();
const std::vector<MiniGameNative>& RootWindowKitNatives();
const std::vector<MiniGameNative>& ModalWindowKitNatives();
const std::vector<MiniGameNative>& RadioBoxWindowKitNatives();
