/*
 * Gives read access to the native declarations of the window classes, with a separate function for
 * each list. Every function takes no arguments and returns a const reference to a vector of
 * MiniGameNative, so a caller reads the entries in place and cannot change them through that
 * reference. A caller that wants several lists together has to call each function and join the
 * results in a vector of its own.
 */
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
const std::vector<MiniGameNative>& TextWindowKitNatives();
const std::vector<MiniGameNative>& LargeTextWindowKitNatives();
const std::vector<MiniGameNative>& TextLogWindowKitNatives();
const std::vector<MiniGameNative>& EditWindowKitNatives();
const std::vector<MiniGameNative>& ButtonWindowKitNatives();
const std::vector<MiniGameNative>& ToggleWindowKitNatives();
const std::vector<MiniGameNative>& CheckboxWindowKitNatives();
const std::vector<MiniGameNative>& ListWindowKitNatives();
const std::vector<MiniGameNative>& ComputerWindowKitNatives();
const std::vector<MiniGameNative>& ViewportWindowKitNatives();
const std::vector<MiniGameNative>& TileWindowKitNatives();
const std::vector<MiniGameNative>& ClipWindowKitNatives();
const std::vector<MiniGameNative>& ScrollAreaWindowKitNatives();
const std::vector<MiniGameNative>& BorderWindowKitNatives();
const std::vector<MiniGameNative>& ScaleWindowKitNatives();
const std::vector<MiniGameNative>& ScaleManagerWindowKitNatives();
