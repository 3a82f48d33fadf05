/*
 * Answers the commands that show script values. An empty argument lists the level's actors, a
 * leading slash picks actors by regular expression, and other text goes to ResolveVariable, whose
 * name and value pairs are written two to a row. The locals command needs no path and walks the
 * selected frame's local block. Names and values pass ConsoleSafeText before colour is added, so
 * the filter never sees the console's own colour sequences.
 */
#include "Debugger/PrintCommandlets.h"
#include "Commandlet/ConsoleText.h"
#include "Debugger/DebuggerApp.h"
#include "Debugger/ScriptValues.h"
#include "UObject/World/RunningWorld.h"
#include "UObject/World/UActor.h"
#include "UObject/Level/ULevel.h"
#include "UObject/UProperty.h"
#include "Utils/Exception.h"
#include "VM/Frame.h"

// GCC 12 reports uninitialised members inside the standard regex engine's std::function (a known false positive).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <regex>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace
{
	using NameValues = std::vector<std::pair<std::string, std::string>>;

	void WriteNoLevel(DebuggerApp* app)
	{
		app->Write("No level is loaded" + NewLine());
	}

	// A variable with ArrayDim 3 gives names such as "Ammo[0]" to "Ammo[2]"; with ArrayDim 1 the
	// name stands alone.
	std::string ElementName(const UProperty* prop, int32_t index)
	{
		std::string name = prop->Name.ToString();
		if (prop->ArrayDim > 1)
			name += "[" + std::to_string(index) + "]";
		return name;
	}

	// Every element of a variable that is not followed as a reference.
	NameValues ElementPairs(const ScriptValueBlock& block, const UProperty* prop)
	{
		NameValues pairs;
		for (int32_t i = 0; i < prop->ArrayDim; i++)
			pairs.emplace_back(ElementName(prop, i), PropertyElementText(block, prop, i));
		return pairs;
	}

	const UProperty* FindVariable(const ScriptValueBlock& block, NameString name)
	{
		if (!block.Properties)
			return nullptr;
		for (const UProperty* prop : *block.Properties)
		{
			if (prop->Name == name)
				return prop;
		}
		return nullptr;
	}

	// Gives null both when no level is loaded and when no actor has the name. Empty slots in the
	// actor list are passed over.
	UActor* FindActor(NameString name)
	{
		ULevel* level = GetRunningWorld().Level;
		if (!level)
			return nullptr;
		for (UActor* actor : level->Actors)
		{
			if (actor && actor->Name == name)
				return actor;
		}
		return nullptr;
	}

	void WriteUnknown(DebuggerApp* app, const std::string& part)
	{
		app->Write("Unknown variable " + ConsoleSafeText(part) + ResetColor() + NewLine());
	}

	// The "/regex [path|state]" form: the matching actors, one property of each, or their state.
	void PrintMatchingActors(DebuggerApp* app, const std::string& args)
	{
		ULevel* level = GetRunningWorld().Level;
		if (!level)
			return WriteNoLevel(app);
		// The first blank ends the expression, so a pattern cannot hold one. "/bot Health" has it
		// at index 4, which gives the expression "bot" and the path "Health".
		size_t space = args.find(' ', 1);
		std::string expression = args.substr(1, space == std::string::npos ? std::string::npos : space - 1);
		Array<std::string> path = space == std::string::npos ? Array<std::string>() : SplitString(args.substr(space + 1), '.');
		try
		{
			// A malformed pattern throws here and is reported by the handlers below. They stand
			// outside the actor loop, so any error also ends the listing for the remaining actors.
			std::regex pattern(expression, std::regex::ECMAScript | std::regex::icase);
			for (UActor* actor : level->Actors)
			{
				if (!actor)
					continue;
				std::string name = actor->Name.ToString();
				std::string className = actor->GetClassName().ToString();
				// A match anywhere in either the actor's name or its class name is enough.
				if (!std::regex_search(name, pattern) && !std::regex_search(className, pattern))
					continue;
				if (path.empty())
				{
					PrintCommandlet::PrintNameValue(app, name, className, true);
					continue;
				}
				UObject* current = actor;
				for (uint64_t part = 0; part < path.size() && current; part++)
				{
					// Tested before the property lookup and at every position, so "Target.state"
					// follows Target first and then shows that object's state.
					if (path[part] == "state")
					{
						// Where the object's state code stands.
						app->PrintFrameLocation("", current->StateFrame.get());
						break;
					}
					bool last = part + 1 == path.size();
					// An actor without the property is passed over silently, since the pattern may
					// match actors of different classes.
					const UProperty* prop = FindPathProperty(current, NameString(path[part]), last);
					if (!prop)
						break;
					ScriptValueBlock block = ObjectValues(current);
					if (last)
					{
						// The value is read before the first cell is written, so an error while
						// reading leaves no half-written row.
						std::string value = PropertyElementText(block, prop);
						PrintCommandlet::PrintNameValue(app, name, className, false);
						PrintCommandlet::PrintNameValue(app, prop->Name.ToString(), value, true);
						break;
					}
					// A None on the way leaves nothing to write for this actor.
					current = ReferencedObject(block, prop);
				}
			}
		}
		catch (const EngineError& error)
		{
			app->Write(ConsoleSafeText(error.Message()) + NewLine());
		}
		catch (const std::exception& error)
		{
			app->Write(ConsoleSafeText(error.what()) + NewLine());
		}
	}
}

void PrintCommandlet::PrintNameValue(DebuggerApp* app, const std::string& name, const std::string& value, bool endOfRow)
{
	std::string shownName = ConsoleSafeText(name);
	std::string shownValue = ConsoleSafeText(value);
	// At least one blank follows a text that fills its column.
	auto blanks = [](size_t width, size_t length) { return std::string(length + 1 < width ? width - length : 1, ' '); };
	// Widths count the filtered text without colour sequences. A name of 4 characters is followed
	// by 28 blanks, one of 31 or more by a single blank.
	std::string cell = shownName + ResetColor() + blanks(32, shownName.size()) + SetColor(ConsoleColor::Cyan) + shownValue;
	if (!endOfRow)
		cell += blanks(56, shownValue.size());
	app->Write(cell + ResetColor());
	if (endOfRow)
		app->Write(NewLine());
}

// The first part picks a start object from the frame or the level, and the later parts are
// followed from it. A plain variable of the frame ends the search at once with all its elements.
NameValues PrintCommandlet::ResolveVariable(DebuggerApp* app, const std::string& args)
{
	Array<std::string> parts = SplitString(args, '.');
	if (parts.empty())
	{
		WriteUnknown(app, args);
		return {};
	}

	NameString first(parts[0]);
	UObject* start = nullptr;
	// Remembers that a reference was found but held None, so that the message can tell this from
	// an unknown name.
	bool noneMet = false;
	if (Frame* frame = app->GetSelectedFrame())
	{
		if (parts[0] == "this")
		{
			start = frame->Object;
			noneMet = !start;
		}
		else
		{
			// Locals first, then the instance variables of the frame's object.
			for (ScriptValueBlock block : { FrameLocals(frame), ObjectValues(frame->Object) })
			{
				const UProperty* prop = FindVariable(block, first);
				if (!prop)
					continue;
				if (!IsObjectReference(prop))
					return ElementPairs(block, prop);
				// A local that holds None does not end the search: an instance variable of the
				// same name is still tried.
				start = ReferencedObject(block, prop);
				if (start)
					break;
				noneMet = true;
			}
		}
	}
	// Also reached after a None reference, so an actor with that name is preferred to the "None"
	// message.
	if (!start)
		start = FindActor(first);
	if (!start)
	{
		if (noneMet)
			app->Write("None" + ResetColor() + NewLine());
		else
			WriteUnknown(app, parts[0]);
		return {};
	}

	if (parts.size() == 1)
		return { { parts[0], ObjectReferenceText(start) } };

	UObject* current = start;
	for (uint64_t part = 1; part < parts.size(); part++)
	{
		bool last = part + 1 == parts.size();
		const UProperty* prop = FindPathProperty(current, NameString(parts[part]), last);
		if (!prop)
		{
			WriteUnknown(app, parts[part]);
			return {};
		}
		ScriptValueBlock block = ObjectValues(current);
		if (last)
			return { { prop->Name.ToString(), PropertyElementText(block, prop) } };
		// A None on the way is shown against the part that could not be read: if Weapon is None in
		// "Pawn.Weapon.Ammo", the pair is "Ammo" and "None". The last part has already returned,
		// so the next index exists.
		current = ReferencedObject(block, prop);
		if (!current)
			return { { parts[part + 1], "None" } };
	}
	return {};
}

void PrintCommandlet::OnCommand(DebuggerApp* app, const std::string& args)
{
	if (args.empty())
	{
		ULevel* level = GetRunningWorld().Level;
		if (!level)
			return WriteNoLevel(app);
		for (UActor* actor : level->Actors)
		{
			if (actor)
				PrintNameValue(app, actor->Name.ToString(), actor->GetClassName().ToString(), true);
		}
		return;
	}
	if (args[0] == '/')
		return PrintMatchingActors(app, args);

	NameValues pairs = ResolveVariable(app, args);
	// Every second pair ends a row, and so does the last one. With three pairs, the first leaves
	// its row open and the other two end theirs.
	for (size_t i = 0; i < pairs.size(); i++)
		PrintNameValue(app, pairs[i].first, pairs[i].second, i % 2 == 1 || i + 1 == pairs.size());
}

void PrintCommandlet::OnPrintHelp(DebuggerApp* app)
{
	WriteLines(app, { "Syntax: print                            - list all objects", "        print <object name> <property>   - print object property", "        print /<regex>                   - list objects matching regular expression", "        print /<regex> <property>        - print property for objects matching regular expression", "        print /<regex> state             - print state info for objects matching regular expression" });
}

void LocalsCommandlet::OnCommand(DebuggerApp* app, const std::string&)
{
	// A block without properties leaves nothing to list.
	ScriptValueBlock block = FrameLocals(app->GetSelectedFrame());
	if (!block.Properties)
		return;
	for (const UProperty* prop : *block.Properties)
	{
		for (int32_t i = 0; i < prop->ArrayDim; i++)
		{
			std::string value = PropertyElementText(block, prop, i);
			// Padding comes after filtering, so the column is measured on the text really shown.
			app->Write(SetColor(ConsoleColor::Cyan) + PadRight(ConsoleSafeText(ElementName(prop, i)), 40) + ResetColor() + " " + SetColor(ConsoleColor::Cyan) + ConsoleSafeText(value) +
				ResetColor() + NewLine());
		}
	}
}
