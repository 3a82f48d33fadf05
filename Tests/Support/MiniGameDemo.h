#pragma once

#include "Support/MiniGame.h"
#include "Utils/Vec.h"

#include <string>
#include <vector>

// The script classes of the demo game (package DemoGame), each with its source text and code that matches
// it statement by statement, so the debugger shows their lines:
// - DemoGameInfo: Login spawns a DemoPlayer at the room's south end (DemoStart), looking north;
// - DemoPlayer: the player pawn, with the defaults a game gives a person (field of view 90, eye height 27,
//   collision 17 x 39); its PlayerCalcView views through its own eyes, and its console command DemoFail
//   reads through a None reference, a script error on demand;
// - DemoLamp: a light whose colour swings between two hues; every frame its Tick counts the frame and
//   calls Swing, which moves the hue from the one to the other over a second of swinging (two seconds of
//   game time) and then swaps the two (Turn).
const std::vector<MiniGameClass>& DemoGameClasses();

// The demo's executable: the known build "Veltrin Engine Demo", version 436, by its digest.
constexpr const char* DemoExecutableStub = "MZ Veltrin Engine demo game executable (Unreal Tournament family, engine version 436)\n";

// Where the demo's player starts and how it looks, as Login spawns it.
extern const vec3 DemoStart;
constexpr int32_t DemoStartYaw = 16384;
// Where DemoRoom's small white light under the ceiling ahead (Light2) and the lamp DemoLamp0 stand.
extern const vec3 DemoCeilingLight;
extern const vec3 DemoLampLocation;

// The source line of the first line of a demo class's source that holds the text (0 when none does).
int32_t DemoSourceLine(const std::string& className, const std::string& text);
