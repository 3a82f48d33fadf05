#pragma once

class FakeGameFolder;

// Writes System/WindowTests.u into a Deus Ex mini game (before its engine is built): class TestWindow,
// a Window whose script handlers answer the window events in known ways:
// - ChildRequestedReconfiguration answers true;
// - RawKeyPressed answers the int 5 (not a bool);
// - ParentRequestedPreferredSize sets its out floats to 42 (width) and 17 (height);
// - ParentRequestedGranularity sets its out floats to 3 and 4;
// - Pulse(int Data) keeps Data in the int LastData.
void WriteWindowTestPackage(const FakeGameFolder& game);

#include "Utils/Array.h"
#include "Utils/NameString.h"

#include <cstdint>
#include <functional>
#include <string>

class ExpressionValue;
class UObject;

// One raised window event as the probe prints it: "event WINDOW EVENT ARG..." with numbers as %g,
// strings quoted, bools as true or false and objects through nameOf.
std::string FormatWindowEvent(UObject* window, const NameString& event, ArrayView<ExpressionValue> args,
	const std::function<std::string(UObject*)>& nameOf);

class UFont;
class UTexture;

// A paletted texture of U x V texels (class Engine.Texture of the running game, in package Transient):
// texel (u, v) holds palette index (u + v) % 4 + 1, the palette's entries 1 to 4 are red, green, blue and
// white, entry 0 is clear.
UTexture* MakeWindowTestTexture(const std::string& name, int32_t u, int32_t v);

// A font of one page on a 64 x 64 texture: a to z 5 x 10, the space 3 x 10 and "X" 8 x 8; no other glyph.
UFont* MakeWindowTestFont(const std::string& name);
