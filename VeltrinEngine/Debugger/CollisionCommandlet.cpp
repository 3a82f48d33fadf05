#include "Debugger/CollisionCommandlet.h"
#include "Collision/ActorCollision.h"
#include "Debugger/ConsoleText.h"
#include "Debugger/DebuggerApp.h"
#include "Utils/Exception.h"

#include <cstdio>
#include <string>

void CollisionCommandlet::OnCommand(DebuggerApp* app, const std::string& args)
{
	Array<std::string> words = SplitString(args, ' ');
	if (words.size() < 16)
		Exception::Throw("Invalid number of arguments");
	if (words[0] != "cylindercylindertrace")
		return;
	// std::stod raises for a word that does not start with a number and for one out of range.
	double v[16];
	for (int i = 1; i < 16; i++)
		v[i] = std::stod(words[i]);
	// v[7], the start value, takes no part in the trace.
	double distance = RayCylinderExtentDistance(dvec3(v[1], v[2], v[3]), dvec3(v[4], v[5], v[6]), dvec3(v[9], v[10], v[11]), v[8], v[12], v[13],
		v[14], v[15]);
	char text[512];
	std::snprintf(text, sizeof(text), "%f", distance);
	app->Write(text);
}
