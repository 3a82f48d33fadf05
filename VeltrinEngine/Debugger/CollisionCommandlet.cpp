#include "Debugger/CollisionCommandlet.h"
#include "Collision/ActorCollision.h"
#include "Commandlet/ConsoleText.h"
#include "Debugger/DebuggerApp.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
	const char* const CollisionSyntax = "Syntax: collision cylindercylindertrace <start x y z> <direction x y z> <start value> <end value> "
		"<centre x y z> <half height 1> <radius 1> <half height 2> <radius 2>";

	// The number at the start of a word (the rest of the word is ignored), as the arguments are read; false
	// for a word that does not start with one and for one beyond the range of a double.
	bool ReadNumber(const std::string& word, double& value)
	{
		char* end = nullptr;
		errno = 0;
		value = std::strtod(word.c_str(), &end);
		return end != word.c_str() && !(errno == ERANGE && std::isinf(value));
	}
}

void CollisionCommandlet::OnCommand(DebuggerApp* app, const std::string& args)
{
	Array<std::string> words = SplitString(args, ' ');
	if (words.size() < 16)
	{
		WriteUsageError(app, "Invalid number of arguments", CollisionSyntax);
		return;
	}
	if (words[0] != "cylindercylindertrace")
		return;
	double v[16] = {};
	for (int i = 1; i < 16; i++)
	{
		if (!ReadNumber(words[i], v[i]))
		{
			WriteUsageError(app, "Not a number: " + words[i], CollisionSyntax);
			return;
		}
	}
	// v[7], the start value, takes no part in the trace.
	double distance = RayCylinderExtentDistance(dvec3(v[1], v[2], v[3]), dvec3(v[4], v[5], v[6]), dvec3(v[9], v[10], v[11]), v[8], v[12], v[13],
		v[14], v[15]);
	char text[512];
	std::snprintf(text, sizeof(text), "%f", distance);
	app->Write(text);
}
