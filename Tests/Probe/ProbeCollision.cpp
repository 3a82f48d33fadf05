/*
 * Runs two probe commands: one plays a text scene of collision commands against a small built
 * world, the other compares two BSP trace forms on the maps of a game folder. A scene is read
 * whole and split into words, then SceneRunner hands each line to the method for its first word,
 * which acts on the world and prints the outcome. Solids, rooms and zone volumes are only
 * collected until the first actor or query builds the world, so they must come first. Actors are
 * found again by name in later commands. Script events raised meanwhile come back through the
 * recorder's callback, which prints them and runs the reactions the scene has set.
 */
#include "Probe.h"

#include "Collision/ActorCollision.h"
#include "Collision/BspTrace.h"
#include "Collision/CollisionHash.h"
#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "Support/CollisionWorld.h"
#include "Support/MiniGame.h"
#include "Support/WorldEvents.h"
#include "UObject/World/UActor.h"
#include "UObject/World/UBrush.h"
#include "UObject/Level/ULevel.h"
#include "UObject/World/ULevelInfo.h"
#include "UObject/Level/UModel.h"
#include "UObject/Level/UModelRecords.h"
#include "UObject/UProperty.h"
#include "UObject/UClass.h"
#include "UObject/World/UPawn.h"
#include "UObject/Resources/UTexture.h"
#include "UObject/World/UZoneInfo.h"
#include "Utils/Logger.h"
#include "VM/Frame.h"
#include "VM/Iterators.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>

namespace
{
	// Serves twice: as the usage text in the command table and as the message World throws when it
	// does not get exactly one argument. A new scene command needs its line here as well as its
	// branch in SceneRunner.
	const char* const WorldUsage = "SCENE: runs a collision scene file, one command a line ('#' starts a comment):\n"
		"      solid MIN MAX | slope MIN MAX THICKNESS | room MIN MAX      geometry, before the first actor or query\n"
		"      actor NAME CLASS LOC RADIUS HEIGHT [owner=NAME] [noblock] [nocollide] [projtarget] [tag=TAG] [event=EVENT] [collideworld]\n"
		"      mover NAME LOC MIN MAX [rot=P,Y,R] [scale=X,Y,Z] [pivot=X,Y,Z] [size=RADIUS,HEIGHT] [noblock]\n"
		"      trace START END [extent=RADIUS,HEIGHT] [noactors] [noworld] [visibility]   -> hit ... lines, hits K\n"
		"      fasttrace START END [source=NAME] [noactors] [noworld] [visibility]         -> blocked 0|1\n"
		"      overlap LOC RADIUS HEIGHT [noactors] [noworld] [worldonly]                  -> hit ... lines, hits K\n"
		"      encroach NAME | radius LOC RADIUS                                            -> actor NAME lines, actors K\n"
		"      ray ORIGIN DIRECTION CENTRE HALFHEIGHT RADIUS                               -> ray T | ray NoHit\n"
		"      volume MIN MAX ZONE                      open space of zone ZONE, before the first actor or query\n"
		"      zoneinfo NAME ZONE [water] [pain] [destructive] [noinventory]   the zone's ZoneInfo\n"
		"      classes GAME ENGINE [BUILD]              first command only: the mini game the classes come from\n"
		"      game NAME ENGINE [BUILD]                 the running game's name and versions (the mini game's at first)\n"
		"      play 0|1                                 whether the level has begun play (1 at first)\n"
		"      spawn CLASS [at=LOC] [by=NAME] [owner=NAME] [tag=TAG]          -> events, spawned NAME|None\n"
		"      destroy NAME                             -> events, destroyed NAME 1|0\n"
		"      setbase NAME BASE|None | setowner NAME OWNER|None | touch A B | untouch A B   -> events\n"
		"      zone NAME LOC                            moves the actor and updates its zone -> events\n"
		"      look NAME DRAWTYPE [texture=U,V] [scale=S]   the actor's shape; bounds NAME -> bounds NAME MIN MAX node N\n"
		"      show NAME                                -> actor NAME owner O base B standing N touching T,.. zone Z\n"
		"      on EVENT RECEIVER destroy|spawn NAME|CLASS | on EVENT RECEIVER set PROP=VALUE   what the handler of that event does\n"
		"      set NAME PROP=VALUE... | set NAME PROP[I]=VALUE   script properties (numbers, true|false, X,Y,Z, P,Y,R, actor names, None)\n"
		"      physics NAME MODE [velocity=V] [accel=V] [maxspeed=S] [rate=P,Y,R] [desired=P,Y,R] [bounce] [fixed] [todesired]\n"
		"      tick DT N [last] [mute=EVENT,..]         N level ticks -> events, then 'actor NAME location L velocity V physics P [alpha A]'\n"
		"                                               each (alpha: movers); last: the actor lines after the last tick only, no Tick events\n"
		"      move NAME DELTA [test] [nobases]         -> events, moved NAME time T normal (X,Y,Z) actor A\n"
		"      setlocation NAME LOC | rotate NAME P,Y,R | where NAME   -> setlocation NAME 1|0 location L, rotated NAME (P,Y,R), actor ...\n"
		"      substeps DT...                           -> DT COUNT: the physics sub-steps of each frame time\n"
		"      answer SpawnNotification RECEIVER NAME|None|Other   what the notification returns (Other: its argument)\n"
		"      answer EncroachingOn|EncroachedBy RECEIVER true|false   what the encroachment handler returns\n"
		"      notify NAME CLASS | attachtag NAME TAG | initbase NAME   spawn notifications, attaching by tag, the base search\n"
		"      trace-actor Trace|TraceWithFlags|TraceThisActor|FastTrace TRACER END [start=P] [extent=X,Y,Z] [actors] [noworld] [preset=P]\n"
		"        | trace-actor TraceSurfHitInfo TRACER START END | trace-actor IsOverlapping A B\n"
		"                                               -> hit NAME|None or result 1|0, location (X,Y,Z) normal (X,Y,Z), flags N, log LINE\n"
		"      foreach KIND ARGS... [spawn=CLASS [at=LOC]]   a foreach loop; the first pass spawns      -> yield NAME ..., end NAME|None\n"
		"        AllActors CLASS [tag=T] [event=E] | CycleActors CLASS | ChildActors|BasedActors|TouchingActors CALLER CLASS\n"
		"        | ZoneActors ZONE CLASS | RadiusActors CLASS RADIUS LOC | VisibleActors CALLER CLASS RADIUS LOC\n"
		"        | VisibleCollidingActors CLASS RADIUS LOC [hidden] | TraceActors|TraceTexture|TraceVisibleActors CALLER CLASS END [start=P] [extent=X,Y,Z]\n"
		"      hide NAME | texture NAME [group=G] [invisible] | skin NAME TEXTURE | surfaces TEXTURE   what the loops see\n"
		"      moveto NAME DEST [speed=S] [dt=DT] [ticks=N] -> MoveTimer T; turnto NAME FOCUS [dt=DT] [ticks=N]\n"
		"                                               -> latent-end TICK|None, actor NAME location L rotation R movetimer T\n"
		"      cansee NAME OTHER -> cansee 0|1; lineofsight NAME OTHER [unlimited] -> lineofsight 0|1\n"
		"      noise NAME LOUDNESS -> events, noise PAWN noise1 T L noise2 T L; playercanseeme NAME -> playercanseeme 0|1\n"
		"    events print 'event NAME RECEIVER [ARG]' as they are raised\n"
		"    points are X,Y,Z; a hit prints 'hit ACTOR time T normal (X,Y,Z) node N' (node -1: none)";

	// Everything from the first '#' on is dropped, even when it stands inside a word; without one,
	// find gives npos and the whole line is kept. "touch A B # note" gives three words. A blank or
	// comment line gives an empty list, which World leaves out, so Run can read w[0] unchecked.
	std::vector<std::string> Words(const std::string& line)
	{
		std::vector<std::string> words;
		std::istringstream in(line.substr(0, line.find('#')));
		for (std::string word; in >> word;)
			words.push_back(word);
		return words;
	}

	// The whole text has to be a number: "12abc" uses 2 of its 5 characters and is refused, and so
	// are an empty or out-of-range text, for which stof throws. Counts, versions and integer
	// properties are read through here too, so whole numbers are exact up to 16777216, the range a
	// float holds exactly.
	float Number(const std::string& text)
	{
		try
		{
			size_t used = 0;
			float value = std::stof(text, &used);
			if (used == text.size())
				return value;
		}
		catch (const std::exception&)
		{
		}
		// Raised outside the try block, as the catch above would otherwise swallow the usage
		// error.
		ProbeUsageError("not a number: " + text);
		return 0;
	}

	// "1,2,3" with count 3 gives three values, while "1,2" fails the count and "1,,3" fails in
	// Number on the empty middle part. Callers index the result without checking, which relies on
	// the count test here.
	std::vector<float> Numbers(const std::string& text, size_t count)
	{
		std::vector<float> values;
		std::stringstream in(text);
		for (std::string part; std::getline(in, part, ',');)
			values.push_back(Number(part));
		if (values.size() != count)
			ProbeUsageError("expected " + std::to_string(count) + " comma-separated numbers: " + text);
		return values;
	}

	vec3 Point(const std::string& text)
	{
		std::vector<float> v = Numbers(text, 3);
		return vec3(v[0], v[1], v[2]);
	}

	// A number as the probe prints it: six decimals at most, no negative zero.
	std::string Short(double value)
	{
		// Adding 0.0 turns a negative zero into a plain one: -0.0000001 scales to -0.1, rounds to
		// -0 and would print as "-0" without it. The format below then keeps six significant
		// digits, so 1234.5678 prints as 1234.57.
		double rounded = std::round(value * 1e6) / 1e6 + 0.0;
		char text[64];
		std::snprintf(text, sizeof(text), "%.6g", rounded);
		return text;
	}

	// Sorts the words after a command's fixed arguments into KEY=VALUE pairs and bare flags. The
	// caller passes the index of the first optional word, and an index past the end gives an empty
	// set. Order does not matter, a repeated key keeps its last value, and words no command looks
	// up are ignored without an error.
	struct Options
	{
		std::map<std::string, std::string> Values;
		std::vector<std::string> Flags;

		Options(const std::vector<std::string>& words, size_t from)
		{
			for (size_t i = from; i < words.size(); i++)
			{
				// The split is at the first '=', so a value may contain further ones.
				size_t equals = words[i].find('=');
				if (equals == std::string::npos)
					Flags.push_back(words[i]);
				else
					Values[words[i].substr(0, equals)] = words[i].substr(equals + 1);
			}
		}
		bool Has(const std::string& flag) const { return std::find(Flags.begin(), Flags.end(), flag) != Flags.end(); }
		// Null means the key was not given; "tag=" gives a pointer to an empty string instead. The
		// pointer refers into Values and is good only while this object lives and is not
		// reassigned.
		const std::string* Value(const std::string& key) const
		{
			auto found = Values.find(key);
			return found == Values.end() ? nullptr : &found->second;
		}
	};

	// Carries out one scene, with the world, the named actors and textures, the reactions and the
	// answers kept from one command to the next. A failed command throws out of Run, and World
	// ends the scene there.
	class SceneRunner
	{
	public:
		// Needs at least one word in w. The four group methods at the end return false for a word
		// they do not know, so the error is reached only after the last of them has declined; a
		// command added to one of them needs no change here.
		void Run(const std::vector<std::string>& w)
		{
			const std::string& command = w[0];
			if (command == "solid" || command == "room" || command == "slope")
				Geometry(w);
			else if (command == "actor")
				Actor(w);
			else if (command == "mover")
				Mover(w);
			else if (command == "trace")
				Trace(w);
			else if (command == "fasttrace")
				FastTrace(w);
			else if (command == "overlap")
				Overlap(w);
			else if (command == "encroach")
				Actors(Hash().EncroachingActors(Named(Arg(w, 1))));
			else if (command == "radius")
				Actors(Hash().CollidingActorsInRadius(Point(Arg(w, 1)), Number(Arg(w, 2))));
			else if (command == "ray")
				Ray(w);
			else if (!ActorCommand(w) && !QueryCommand(w) && !MovementCommand(w) && !PawnCommand(w))
				ProbeUsageError("unknown scene command: " + command);
		}

	private:
		// Once Arg(w, n) has returned, the words before n exist too, which is why callers go on to
		// read w[1] or w[2] directly after it. The reference points into w.
		static const std::string& Arg(const std::vector<std::string>& w, size_t i)
		{
			if (i >= w.size())
				ProbeUsageError("too few words for " + w[0]);
			return w[i];
		}

		// Gives the level's collision hash, building the world from the collected geometry on the
		// first call. Commands that need the level reach it through here or through BindLevel, and
		// from then on Built makes the geometry commands fail.
		CollisionHash& Hash()
		{
			if (!Built)
			{
				World.Build(Builder);
				Built = true;
			}
			return World.Level->Hash;
		}

		// The usage error throws, so the end iterator is not dereferenced. An unknown name reads
		// as "no actor Ball" or "no texture Brick".
		template<typename T>
		static T* Lookup(const std::map<std::string, T*>& objects, const std::string& name, const std::string& what)
		{
			auto found = objects.find(name);
			if (found == objects.end())
				ProbeUsageError("no " + what + " " + name);
			return found->second;
		}

		UActor* Named(const std::string& name) { return Lookup(ActorsByName, name, "actor"); }

		void Geometry(const std::vector<std::string>& w)
		{
			// Build runs once with what Builder holds at that moment, so a box added later would
			// not reach the level.
			if (Built)
				ProbeUsageError("geometry must come before the first actor or query");
			vec3 min = Point(Arg(w, 1)), max = Point(Arg(w, 2));
			if (w[0] == "solid")
				Builder.Box(min, max);
			else if (w[0] == "room")
				Builder.Room(min, max);
			else
				Builder.SlantedPlane(min, max, Number(Arg(w, 3)));
		}

		void Actor(const std::vector<std::string>& w)
		{
			// Builds the world before spawning into it, so an actor line closes the geometry part
			// of the scene even when no query has run yet.
			Hash();
			UActor* actor = World.Spawn(Arg(w, 2), Arg(w, 1), Point(Arg(w, 3)), Number(Arg(w, 4)), Number(Arg(w, 5)));
			Options options(w, 6);
			if (const std::string* tag = options.Value("tag"))
				actor->Tag() = NameString(*tag);
			if (const std::string* event = options.Value("event"))
				actor->Event() = NameString(*event);
			if (options.Has("noblock") || options.Has("nocollide") || options.Has("projtarget") || options.Value("owner"))
			{
				// Taken out of the hash before its flags and owner change and added back at the
				// end, so AddActor meets the finished settings and RemoveActor the ones the actor
				// was added with.
				World.Level->Hash.RemoveActor(actor);
				// One of these options is enough to set the four flags together: "projtarget"
				// alone also switches blocking and colliding on, whatever the class defaults were.
				// An actor with none of them keeps what it was spawned with.
				actor->bBlockActors() = !options.Has("noblock");
				actor->bBlockPlayers() = !options.Has("noblock");
				actor->bCollideActors() = !options.Has("nocollide");
				actor->bProjTarget() = options.Has("projtarget");
				if (const std::string* owner = options.Value("owner"))
					actor->Owner() = Named(*owner);
				World.Level->Hash.AddActor(actor);
			}
			// Listed in the level, behind its LevelInfo, for the foreach loops over the level's actors.
			BindLevel();
			// ActorIndex has to equal the position in Actors, so it is taken from the size before
			// the push: with three actors listed, the new one gets index 3.
			actor->ActorIndex = int32_t(World.Level->Actors.size());
			World.Level->Actors.push_back(actor);
			// Moving actors stop at the world only when they collide with it.
			actor->bCollideWorld() = options.Has("collideworld");
			ActorsByName[w[1]] = actor;
		}

		// The fixed words are NAME LOC MIN MAX, so options start at word 5. Nothing here lists the
		// mover in the level's actors; ListActors does that before a tick if its ActorIndex is
		// still -1.
		void Mover(const std::vector<std::string>& w)
		{
			Hash();
			Options options(w, 5);
			Rotator rotation;
			if (const std::string* text = options.Value("rot"))
			{
				vec3 r = Point(*text);
				rotation = Rotator(int32_t(r.x), int32_t(r.y), int32_t(r.z));
			}
			vec3 scale = options.Value("scale") ? Point(*options.Value("scale")) : vec3(1, 1, 1);
			vec3 pivot = options.Value("pivot") ? Point(*options.Value("pivot")) : vec3();
			UActor* mover = World.SpawnMover(Arg(w, 1), Point(Arg(w, 2)), Point(Arg(w, 3)), Point(Arg(w, 4)), rotation, scale, pivot);
			// Given in the order radius, height; without size= the mover keeps the collision size
			// SpawnMover left it with.
			if (const std::string* size = options.Value("size"))
			{
				std::vector<float> s = Numbers(*size, 2);
				mover->CollisionRadius() = s[0];
				mover->CollisionHeight() = s[1];
			}
			mover->bBlockActors() = !options.Has("noblock");
			ActorsByName[w[1]] = mover;
		}

		// The node's number in the model it belongs to: the level's for world hits, the mover's brush's.
		int64_t NodeNumber(const CollisionHit& hit)
		{
			if (!hit.Node)
				return -1;
			const UModel* model = hit.Actor == World.LevelInfo ? World.Level->Model : hit.Actor->Brush();
			// The node must lie inside this model's array before its start is subtracted, as the
			// difference of pointers into different arrays has no meaning. A node at begin + 3
			// gives 3; one from elsewhere gives -1, the same as no node.
			if (!model || model->Nodes.empty() || hit.Node < model->Nodes.begin() || hit.Node >= model->Nodes.end())
				return -1;
			return hit.Node - model->Nodes.begin();
		}

		// The time prints with six fixed decimals and the normal through Short, so a half shows as
		// 0.500000 in one and 0.5 in the other. The closing count prints for an empty list as
		// well, as "hits 0".
		void Hits(const TraceHitList& hits)
		{
			for (const CollisionHit& hit : hits)
			{
				char time[32];
				std::snprintf(time, sizeof(time), "%f", hit.Time);
				std::cout << "hit " << hit.Actor->Name.ToString() << " time " << time << " normal (" << Short(hit.Normal.x) << ","
						  << Short(hit.Normal.y) << "," << Short(hit.Normal.z) << ") node " << NodeNumber(hit) << "\n";
			}
			std::cout << "hits " << hits.size() << "\n";
		}

		// Prints the actors in the order the hash returned them, without sorting, so the output
		// depends on that order.
		void Actors(const Array<UActor*>& actors)
		{
			for (UActor* actor : actors)
				std::cout << "actor " << actor->Name.ToString() << "\n";
			std::cout << "actors " << actors.size() << "\n";
		}

		void Trace(const std::vector<std::string>& w)
		{
			Options options(w, 3);
			float radius = 0, height = 0;
			if (const std::string* extent = options.Value("extent"))
			{
				std::vector<float> e = Numbers(*extent, 2);
				radius = e[0];
				height = e[1];
			}
			// The hash takes height before radius, the reverse of the scene's
			// extent=RADIUS,HEIGHT. Without extent both stay 0. The noactors and noworld flags are
			// turned round, since the parameters say what to include.
			Hits(Hash().Trace(Point(Arg(w, 1)), Point(Arg(w, 2)), !options.Has("noactors"), !options.Has("noworld"), height, radius,
				options.Has("visibility")));
		}

		void FastTrace(const std::vector<std::string>& w)
		{
			Options options(w, 3);
			UActor* source = options.Value("source") ? Named(*options.Value("source")) : nullptr;
			// Tells only whether something is in the way, without the hit list Trace prints.
			// Without source= the source actor is null.
			bool blocked = Hash().FastTrace(source, !options.Has("noactors"), !options.Has("noworld"), options.Has("visibility"), Point(Arg(w, 1)),
				Point(Arg(w, 2)));
			std::cout << "blocked " << (blocked ? 1 : 0) << "\n";
		}

		void Overlap(const std::vector<std::string>& w)
		{
			Options options(w, 4);
			// Height and radius are swapped here too: word 3 is the height and goes first, word 2
			// the radius.
			Hits(Hash().OverlapTest(Point(Arg(w, 1)), !options.Has("noactors"), !options.Has("noworld"), options.Has("worldonly") ? 1 : 0,
				Number(Arg(w, 3)), Number(Arg(w, 2))));
		}

		void Ray(const std::vector<std::string>& w)
		{
			// The direction is brought to length 1, so the printed T is a distance in world units:
			// a direction of 0,0,2 gives the same T as 0,0,1.
			vec3 o = Point(Arg(w, 1)), d = normalize(Point(Arg(w, 2))), c = Point(Arg(w, 3));
			// Infinity is handed in as the value to return on a miss. No real distance equals it,
			// so the exact comparison below is reliable.
			const double noHit = std::numeric_limits<double>::infinity();
			double t = RayCylinderDistance(dvec3(o.x, o.y, o.z), dvec3(d.x, d.y, d.z), dvec3(c.x, c.y, c.z), noHit, Number(Arg(w, 4)), Number(Arg(w, 5)));
			if (t == noHit)
				std::cout << "ray NoHit\n";
			else
				std::cout << "ray " << Short(t) << "\n";
		}

		// The scene commands of actors in a level: spawning, destroying, bases, owners, touches, zones, bounds.
		bool ActorCommand(const std::vector<std::string>& w)
		{
			// Returns false only when the word belongs to none of the branches, which lets Run try
			// the next group. A branch with wrong arguments throws instead.
			const std::string& command = w[0];
			if (command == "volume")
			{
				if (Built)
					ProbeUsageError("geometry must come before the first actor or query");
				// The same Box call as for a solid, with the zone number as third argument; the
				// order rule for geometry therefore applies here as well.
				Builder.Box(Point(Arg(w, 1)), Point(Arg(w, 2)), int32_t(Number(Arg(w, 3))));
			}
			else if (command == "zoneinfo")
				ZoneInfo(w);
			else if (command == "game")
			{
				// The running game's name and versions as the actor code reads them; the classes stay the mini game's.
				GameLaunchInfo info = CollisionWorld::Packages().LaunchInfo;
				info.GameName = Arg(w, 1);
				info.EngineVersion = int32_t(Number(Arg(w, 2)));
				// Without a third number the build version takes the engine version: "game NAME
				// 400" sets both to 400. The other launch fields stay those of the mini game,
				// copied above.
				info.BuildVersion = w.size() > 3 ? int32_t(Number(w[3])) : info.EngineVersion;
				GameLaunchInfo::SetRunning(info);
			}
			else if (command == "play")
				World.LevelInfo->bBegunPlay() = Number(Arg(w, 1)) != 0;
			else if (command == "spawn")
				SpawnActor(w);
			else if (command == "destroy")
			{
				UActor* actor = Named(Arg(w, 1));
				// Events raised while the actor is destroyed print before the "destroyed" line,
				// because the callback runs inside this call. The scene's name for the actor stays
				// in ActorsByName.
				bool destroyed = actor->Destroy();
				std::cout << "destroyed " << w[1] << " " << (destroyed ? 1 : 0) << "\n";
			}
			else if (command == "setbase")
				Named(Arg(w, 1))->SetBase(NamedOrNone(Arg(w, 2)), true);
			else if (command == "setowner")
				Named(Arg(w, 1))->SetOwner(NamedOrNone(Arg(w, 2)));
			else if (command == "touch")
				Named(Arg(w, 1))->BeginTouch(Named(Arg(w, 2)));
			else if (command == "untouch")
				Named(Arg(w, 1))->EndTouch(Named(Arg(w, 2)));
			else if (command == "zone")
			{
				UActor* actor = Named(Arg(w, 1));
				// The location is written directly, with no swept move or placement test, so a
				// scene can put an actor in a zone whatever stands in between.
				actor->Location() = Point(Arg(w, 2));
				actor->UpdateZone();
			}
			else if (command == "notify")
			{
				// The actor, a SpawnNotify, watches the class and goes to the front of the level's chain.
				UActor* notify = Named(Arg(w, 1));
				notify->ObjectValue<UClass>(PropOffsets_SpawnNotify.ActorClass) = WorldEventRecorder::EngineClass(Arg(w, 2));
				// A reference to the level's head pointer, so assigning it changes the chain
				// itself. The old head must go into Next before the new one is stored; the other
				// way round the actor would point at itself and the rest of the chain would be
				// lost.
				UObject*& first = World.LevelInfo->Value<UObject*>(PropOffsets_LevelInfo.SpawnNotify);
				notify->Value<UObject*>(PropOffsets_SpawnNotify.Next) = first;
				first = notify;
			}
			else if (command == "attachtag")
				Named(Arg(w, 1))->AttachTag() = NameString(Arg(w, 2));
			else if (command == "initbase")
				Named(Arg(w, 1))->InitBase();
			else if (command == "look")
				Look(w);
			else if (command == "bounds")
				Bounds(Named(Arg(w, 1)));
			else if (command == "show")
				Show(Named(Arg(w, 1)));
			else if (command == "on")
				Reactions[Arg(w, 1) + " " + Arg(w, 2)] = { Arg(w, 3), Arg(w, 4) };
			else if (command == "answer")
			{
				// Three kinds of answer share the key "EVENT RECEIVER". "Other" can only be noted
				// now, as the argument is known when the event comes; true and false go to Results
				// as booleans, and a name or None goes to Answers as an object.
				if (Arg(w, 3) == "Other")
					AnswerOther.insert(w[1] + " " + w[2]);
				else if (w[3] == "true" || w[3] == "false")
					Recorder.Results[w[1] + " " + w[2]] = ExpressionValue::BoolValue(w[3] == "true");
				else
					Recorder.Answers[w[1] + " " + w[2]] = NamedOrNone(w[3]);
			}
			else
				return false;
			return true;
		}

		// The word None stands for a null pointer, so "setbase Box None" takes the base away.
		// Another unknown name is still a usage error.
		UActor* NamedOrNone(const std::string& name)
		{
			return name == "None" ? nullptr : Named(name);
		}

		static std::string NameOf(UObject* object)
		{
			return object ? object->Name.ToString() : "None";
		}

		// Links the LevelInfo and the level to each other and lists the LevelInfo among the
		// actors. It may be called repeatedly: the pointers are merely written again and the rest
		// happens once.
		void BindLevel()
		{
			Hash();
			// Looked at once per scene. A name already set by a game command stays; only an empty
			// one is replaced with the mini game's information.
			if (!RunningSet)
			{
				RunningSet = true;
				if (GameLaunchInfo::Running().GameName.empty())
					GameLaunchInfo::SetRunning(CollisionWorld::Packages().LaunchInfo);
			}
			World.LevelInfo->XLevel() = World.Level;
			World.LevelInfo->Level() = World.LevelInfo;
			// An index of -1 marks the LevelInfo as not yet listed. Since bBegunPlay is switched
			// on only in this branch, a "play 0" after the first binding is not undone by later
			// calls.
			if (World.LevelInfo->ActorIndex == -1)
			{
				World.LevelInfo->ActorIndex = int32_t(World.Level->Actors.size());
				World.Level->Actors.push_back(World.LevelInfo);
				World.LevelInfo->bBegunPlay() = true;
				ActorsByName[World.LevelInfo->Name.ToString()] = World.LevelInfo;
			}
		}

		void ZoneInfo(const std::vector<std::string>& w)
		{
			BindLevel();
			size_t number = size_t(Number(Arg(w, 2)));
			UActor* zone = World.Spawn("ZoneInfo", Arg(w, 1), vec3(), 0, 0);
			// Leaves the hash while its collision flag is still as AddActor met it; with the flag
			// cleared afterwards, traces and overlaps do not meet the zone actor.
			World.Level->Hash.RemoveActor(zone);
			zone->bCollideActors() = false;
			Options options(w, 3);
			UZoneInfo* info = UObject::Cast<UZoneInfo>(zone);
			info->bWaterZone() = options.Has("water");
			info->bPainZone() = options.Has("pain");
			info->bDestructive() = options.Has("destructive");
			info->bNoInventory() = options.Has("noinventory");
			Array<ModelZone>& zones = World.Level->Model->Zones;
			// Makes the number a valid index before the write below: zone 3 in a model with one
			// zone resizes the array to 4. A number already present just gets a new zone actor.
			if (zones.size() <= number)
				zones.resize(number + 1);
			zones[number].ZoneActor = zone;
			zone->ActorIndex = int32_t(World.Level->Actors.size());
			World.Level->Actors.push_back(zone);
			ActorsByName[w[1]] = zone;
		}

		void SpawnActor(const std::vector<std::string>& w)
		{
			BindLevel();
			Options options(w, 2);
			// Without by= the LevelInfo does the spawning.
			UActor* spawner = options.Value("by") ? Named(*options.Value("by")) : World.LevelInfo;
			UActor* owner = options.Value("owner") ? Named(*options.Value("owner")) : nullptr;
			NameString tag = options.Value("tag") ? NameString(*options.Value("tag")) : NameString();
			// Empty when at= is missing, which Spawn can tell apart from a given at=0,0,0.
			std::optional<vec3> location;
			if (options.Value("at"))
				location = Point(*options.Value("at"));
			UActor* actor = spawner->Spawn(WorldEventRecorder::EngineClass(Arg(w, 1)), owner, tag, location);
			// A spawn that returns null registers nothing and prints "spawned None". Otherwise the
			// actor is known by the name it was given, which later commands must use.
			if (actor)
				ActorsByName[actor->Name.ToString()] = actor;
			std::cout << "spawned " << NameOf(actor) << "\n";
		}

		// The reaction set for an event: the handler destroys an actor or spawns one of a class.
		void React(const std::string& event, UObject* receiver)
		{
			// A reaction stays in the map after it has run, so it repeats at the next such event.
			// Events its own action raises come back here before this call returns, so nested
			// reactions print in the order they happen.
			auto found = Reactions.find(event + " " + receiver->Name.ToString());
			if (found == Reactions.end())
				return;
			auto [what, target] = found->second;
			// The receiver is used directly when it is its own target. During a spawn its events
			// arrive before SpawnActor has put the new actor into ActorsByName, so Named would not
			// find it yet.
			if (what == "destroy")
				(target == receiver->Name.ToString() ? UObject::Cast<UActor>(receiver) : Named(target))->Destroy();
			else if (what == "set")
				SetProperty(receiver, target);
			else if (what == "spawn")
			{
				UActor* actor = World.LevelInfo->Spawn(WorldEventRecorder::EngineClass(target));
				if (actor)
					ActorsByName[actor->Name.ToString()] = actor;
				std::cout << "spawned " << NameOf(actor) << "\n";
			}
			else
				ProbeUsageError("a handler can destroy, spawn or set, not " + what);
		}

		// PROP=VALUE or PROP[I]=VALUE on an object, the value read by the property's kind.
		void SetProperty(UObject* object, const std::string& assignment)
		{
			size_t equals = assignment.find('=');
			if (equals == std::string::npos)
				ProbeUsageError("expected PROP=VALUE: " + assignment);
			std::string name = assignment.substr(0, equals), value = assignment.substr(equals + 1);
			size_t index = 0;
			if (size_t open = name.find('['); open != std::string::npos && name.back() == ']')
			{
				// For "Foo[2]" the bracket is at 3 and the length is 6, so one character is taken
				// from position 4, giving 2; the name is cut to "Foo" only afterwards, as the
				// length is still needed here.
				index = size_t(Number(name.substr(open + 1, name.size() - open - 2)));
				name = name.substr(0, open);
			}
			NameString propName(name);
			if (!object->HasProperty(propName))
				ProbeUsageError(object->Name.ToString() + " has no property " + name);
			UProperty* prop = object->FindProperty(propName);
			// The index must be below ArrayDim, and a plain name means element 0. Booleans accept
			// only element 0, because they are written through SetBool by name, which has no place
			// for an index.
			if (index >= size_t(prop->ArrayDim) || (index > 0 && prop->ValueType == ExpressionValueType::Bool))
				ProbeUsageError("no element " + std::to_string(index) + " of " + name);
			// Elements lie one stride apart from the property's start: index 2 with a stride of 4
			// is 8 bytes in.
			void* element = static_cast<uint8_t*>(object->PropertyValuePtrByName(propName)) + index * prop->GetElementStride();
			// The element is raw memory, so the pointer type in each case must match the
			// property's kind, or the write would cover the wrong bytes.
			switch (prop->ValueType)
			{
			// Only "true" and "1" switch the property on; other text gives false without an error.
			case ExpressionValueType::Bool: object->SetBool(propName, value == "true" || value == "1"); break;
			case ExpressionValueType::Byte: *static_cast<uint8_t*>(element) = uint8_t(Number(value)); break;
			case ExpressionValueType::Int: *static_cast<int32_t*>(element) = int32_t(Number(value)); break;
			case ExpressionValueType::Float: *static_cast<float*>(element) = Number(value); break;
			case ExpressionValueType::Vector: *static_cast<vec3*>(element) = Point(value); break;
			case ExpressionValueType::Rotator: *static_cast<Rotator*>(element) = RotatorOf(value); break;
			// The value is looked up among the scene's actors, so an object property can name an
			// actor or None here, not a texture; skin does that.
			case ExpressionValueType::Object: *static_cast<UObject**>(element) = NamedOrNone(value); break;
			case ExpressionValueType::Name: *static_cast<NameString*>(element) = NameString(value); break;
			default: ProbeUsageError("cannot set " + name + " from a scene");
			}
		}

		void Look(const std::vector<std::string>& w)
		{
			UActor* actor = Named(Arg(w, 1));
			actor->DrawType() = uint8_t(Number(Arg(w, 2)));
			Options options(w, 3);
			// These two numbers are the size of a texture made for this actor, not the name of
			// one. It gets the actor's name with "Texture" added and is not entered in Textures,
			// so skin and surfaces cannot refer to it.
			if (const std::string* size = options.Value("texture"))
			{
				std::vector<float> uv = Numbers(*size, 2);
				UClass* cls = CollisionWorld::Packages().FindClass(NameString("Engine.Texture"));
				cls->LoadNow();
				UTexture* texture = UObject::Cast<UTexture>(
					CollisionWorld::Packages().GetPackage(NameString("Transient"))->NewObject(NameString(w[1] + "Texture"), cls, ObjectFlags::NoFlags, true));
				// With 0,0 the texture gets no mip at all, while 64,0 still adds one with a VSize
				// of 0.
				if (uv[0] > 0 || uv[1] > 0)
				{
					TextureMip mip;
					mip.USize = int32_t(uv[0]);
					mip.VSize = int32_t(uv[1]);
					texture->Mips.push_back(mip);
				}
				actor->Texture() = texture;
			}
			if (const std::string* scale = options.Value("scale"))
				actor->DrawScale() = Number(*scale);
		}

		void Bounds(UActor* actor)
		{
			// Called for its effect on the actor, as the return value is dropped; RenderBounds is
			// read only after it.
			actor->GetBoundingBox();
			const BoundingBox& box = actor->RenderBounds;
			int64_t node = -1;
			const UModel* model = World.Level->Model;
			// The node number is a pointer difference within the level model's node array, so an
			// unlinked actor or a model without nodes keeps -1.
			if (actor->LinkedNode && model && !model->Nodes.empty())
				node = actor->LinkedNode - model->Nodes.begin();
			std::cout << "bounds " << actor->Name.ToString() << " (" << Short(box.Min.x) << "," << Short(box.Min.y) << "," << Short(box.Min.z) << ") ("
					  << Short(box.Max.x) << "," << Short(box.Max.y) << "," << Short(box.Max.z) << ") node " << node << "\n";
		}

		// Reads three numbers in the order pitch, yaw, roll and cuts off fractions: 16384.7
		// becomes 16384.
		static Rotator RotatorOf(const std::string& text)
		{
			vec3 r = Point(text);
			return Rotator(int32_t(r.x), int32_t(r.y), int32_t(r.z));
		}

		void Where(UActor* actor)
		{
			std::cout << "actor " << actor->Name.ToString() << " location " << VectorText(actor->Location()) << " velocity "
					  << VectorText(actor->Velocity()) << " physics " << int(actor->Physics());
			// TryCast gives null for an actor that is no mover, so only movers get the alpha at
			// the end of the line.
			if (UObject::TryCast<UMover>(actor))
				std::cout << " alpha " << Short(actor->PhysAlpha());
			std::cout << "\n";
		}

		// Before the first tick that sees them, the scene's actors are listed in the level (those not listed
		// yet, in name order), marked as not yet ticked in the coming level tick (as are the actors the
		// LevelInfo spawns) and given their zones.
		void ListActors()
		{
			BindLevel();
			bool due = !World.Level->TickParity;
			// The insert succeeds only the first time. It also makes the loop below skip the
			// LevelInfo, which is in ActorsByName too, so it gets its tick mark but no InitZone
			// call.
			if (Prepared.insert(World.LevelInfo).second)
				World.LevelInfo->bTicked() = due;
			for (auto& [name, actor] : ActorsByName)
			{
				// An actor is prepared once; a second tick command leaves its tick mark and zone
				// as the level has since set them.
				if (!Prepared.insert(actor).second)
					continue;
				// Actors from the actor and zoneinfo commands are in the list already; adding them
				// again would give them two positions with one index.
				if (actor->ActorIndex == -1)
				{
					actor->ActorIndex = int32_t(World.Level->Actors.size());
					World.Level->Actors.push_back(actor);
				}
				actor->bTicked() = due;
				actor->InitZone();
			}
		}

		// The scene commands of ticking and moving: level ticks, swept moves, placing, turning and physics.
		bool MovementCommand(const std::vector<std::string>& w)
		{
			const std::string& command = w[0];
			if (command == "tick")
			{
				// Runs once for the command, before the first of its ticks, so actors registered
				// by earlier commands are in the level by then.
				ListActors();
				float dt = Number(Arg(w, 1));
				int count = int(Number(Arg(w, 2)));
				Options options(w, 3);
				bool last = options.Has("last");
				Muted.clear();
				if (last)
					Muted.insert("Tick");
				if (const std::string* mute = options.Value("mute"))
				{
					std::stringstream names(*mute);
					for (std::string name; std::getline(names, name, ',');)
						Muted.insert(name);
				}
				for (int i = 0; i < count; i++)
				{
					World.Level->Tick(false, dt);
					for (UActor* actor : World.Level->Actors)
					{
						// Empty slots in the list and zone actors are passed over. With last, only
						// the final round prints: for "tick 0.1 3 last" that is i = 2.
						if (actor && !dynamic_cast<UZoneInfo*>(actor) && (!last || i == count - 1))
							Where(actor);
					}
				}
				// Emptied again so that the events of later commands print.
				Muted.clear();
			}
			else if (command == "move")
			{
				BindLevel();
				UActor* actor = Named(Arg(w, 1));
				Options options(w, 3);
				// Both flags are optional words after the delta; nobases is turned round, as the
				// parameter says whether bases take part. Events of the move print before the
				// "moved" line, and a move that meets no actor prints None.
				CollisionHit hit = UActor::MoveWithCollision(actor, Point(Arg(w, 2)), options.Has("test"), !options.Has("nobases"));
				std::cout << "moved " << w[1] << " time " << Short(hit.Time) << " normal " << VectorText(hit.Normal) << " actor " << NameOf(hit.Actor)
						  << "\n";
			}
			else if (command == "setlocation")
			{
				BindLevel();
				UActor* actor = Named(Arg(w, 1));
				// The location printed below is read back from the actor, so it shows where it
				// really stands even when the result is 0.
				bool placed = actor->SetLocation(Point(Arg(w, 2)));
				std::cout << "setlocation " << w[1] << " " << (placed ? 1 : 0) << " location " << VectorText(actor->Location()) << "\n";
			}
			else if (command == "rotate")
			{
				BindLevel();
				UActor* actor = Named(Arg(w, 1));
				actor->SetRotation(RotatorOf(Arg(w, 2)));
				const Rotator& r = actor->Rotation();
				std::cout << "rotated " << w[1] << " (" << r.Pitch << "," << r.Yaw << "," << r.Roll << ")\n";
			}
			else if (command == "where")
				Where(Named(Arg(w, 1)));
			else if (command == "set")
			{
				UActor* actor = Named(Arg(w, 1));
				for (size_t i = 2; i < w.size(); i++)
					SetProperty(actor, w[i]);
			}
			else if (command == "physics")
				Physics(w);
			else if (command == "substeps")
			{
				for (size_t i = 1; i < w.size(); i++)
				{
					PhysicsSubSteps steps(Number(w[i]));
					int count = 0;
					// Only the number of sub-steps matters here: Next is called until it returns
					// false, and the step it hands out is not used. The frame time is then printed
					// as it was written in the scene.
					for (float step = 0; steps.Next(step);)
						count++;
					std::cout << w[i] << " " << count << "\n";
				}
			}
			else
				return false;
			return true;
		}

		// physics NAME MODE [velocity=V] [accel=V] [rate=R] [desired=R] [bounce] [fixed] [todesired]
		void Physics(const std::vector<std::string>& w)
		{
			UActor* actor = Named(Arg(w, 1));
			// The mode goes first so that the velocity, acceleration and rotation given in the
			// options have the last word over whatever SetPhysics changes.
			actor->SetPhysics(uint8_t(Number(Arg(w, 2))));
			Options options(w, 3);
			if (const std::string* v = options.Value("velocity"))
				actor->Velocity() = Point(*v);
			if (const std::string* v = options.Value("accel"))
				actor->Acceleration() = Point(*v);
			// The offset is that of a Projectile's field, so maxspeed= may only be given for an
			// actor of that class; on another it would write over unrelated memory.
			if (const std::string* m = options.Value("maxspeed"))
				actor->Value<float>(PropOffsets_Projectile.MaxSpeed) = Number(*m);
			if (const std::string* r = options.Value("rate"))
				actor->RotationRate() = RotatorOf(*r);
			if (const std::string* r = options.Value("desired"))
				actor->DesiredRotation() = RotatorOf(*r);
			// These three are written each time, so leaving a word out clears its flag. The values
			// above keep their old setting when their option is missing.
			actor->bBounce() = options.Has("bounce");
			actor->bFixedRotationDir() = options.Has("fixed");
			actor->bRotateToDesired() = options.Has("todesired");
		}

		void Show(UActor* actor)
		{
			std::cout << "actor " << actor->Name.ToString() << " owner " << NameOf(actor->Owner()) << " base " << NameOf(actor->Base()) << " standing "
					  << int(actor->StandingCount()) << " touching ";
			// Joined with a comma before each name but the first, as in "Box,Ball"; an actor
			// touching nothing leaves the place empty.
			std::string touching;
			for (size_t i = 0; i < actor->TouchingCount(); i++)
				touching += (i ? "," : "") + NameOf(actor->TouchingEntry(i));
			std::cout << touching << " zone " << NameOf(actor->Region().Zone) << "\n";
		}

		// The scene commands of actor traces and foreach loops, and the hidden flags and textures they see.
		bool QueryCommand(const std::vector<std::string>& w)
		{
			const std::string& command = w[0];
			if (command == "trace-actor")
				TraceActor(w);
			else if (command == "foreach")
				Foreach(w);
			else if (command == "hide")
				Named(Arg(w, 1))->bHidden() = true;
			else if (command == "texture")
				MakeTexture(w);
			else if (command == "skin")
				Named(Arg(w, 1))->Skin() = NamedTexture(Arg(w, 2));
			else if (command == "surfaces")
			{
				// Builds the world first, since the level's surfaces exist only after that. The
				// texture then goes onto each surface of the level's model.
				Hash();
				for (BspSurface& surface : World.Level->Model->Surfaces)
					surface.Texture = NamedTexture(Arg(w, 1));
			}
			else
				return false;
			return true;
		}

		static std::string VectorText(const vec3& v)
		{
			return "(" + Short(v.x) + "," + Short(v.y) + "," + Short(v.z) + ")";
		}

		// Class words are short names in the Engine package: "Pawn" looks up Engine.Pawn. A null
		// result from FindClass is passed on, the same as for None.
		UClass* ClassOrNone(const std::string& name)
		{
			if (name == "None")
				return nullptr;
			UClass* cls = CollisionWorld::Packages().FindClass(NameString("Engine." + name));
			if (cls)
				cls->LoadNow();
			return cls;
		}

		UTexture* NamedTexture(const std::string& name) { return Lookup(Textures, name, "texture"); }

		// A texture of the Transient package, optionally invisible, whose Outer is a package named by group=
		// (None without one).
		void MakeTexture(const std::vector<std::string>& w)
		{
			PackageManager& packages = CollisionWorld::Packages();
			::Package* transient = packages.GetPackage(NameString("Transient"));
			UClass* cls = packages.FindClass(NameString("Engine.Texture"));
			cls->LoadNow();
			UTexture* texture = UObject::Cast<UTexture>(transient->NewObject(NameString(Arg(w, 1)), cls, ObjectFlags::NoFlags, true));
			Options options(w, 2);
			if (const std::string* group = options.Value("group"))
			{
				UClass* packageClass = packages.FindClass(NameString("Core.Package"));
				packageClass->LoadNow();
				texture->Outer() = transient->NewObject(NameString(*group), packageClass, ObjectFlags::NoFlags, true);
			}
			texture->bInvisible() = options.Has("invisible");
			Textures[w[1]] = texture;
		}

		// Only a missing key gives the default; a badly written point is still a usage error.
		vec3 OptionalPoint(const Options& options, const std::string& key, const vec3& otherwise)
		{
			const std::string* text = options.Value(key);
			return text ? Point(*text) : otherwise;
		}

		// One operation of an actor's traces and overlaps; the lines logged meanwhile print as 'log TEXT'.
		void TraceActor(const std::vector<std::string>& w)
		{
			const std::string& op = Arg(w, 1);
			UActor* tracer = Named(Arg(w, 2));
			// Remembers how long the log was, so the loop at the end prints only what this
			// operation added: with 5 lines before and 7 after, those at 5 and 6.
			size_t logged = Logger::Get().Lines.size();
			if (op == "IsOverlapping")
			{
				std::cout << "result " << tracer->IsOverlapping(Named(Arg(w, 3))) << "\n";
				return;
			}
			// Options begin behind the third argument. For TraceSurfHitInfo word 4 is the end
			// point; without a '=' it falls among the flags, where nothing looks for it.
			Options options(w, 4);
			vec3 start = OptionalPoint(options, "start", tracer->Location());
			vec3 end = Point(Arg(w, 3));
			vec3 extent = OptionalPoint(options, "extent", vec3());
			// Both outputs begin with the preset point. If preset=9,9,9 prints unchanged, the
			// trace did not write to them, which a start of zero could not show.
			vec3 location = OptionalPoint(options, "preset", vec3()), normal = location;
			auto printOutputs = [&] { std::cout << "location " << VectorText(location) << " normal " << VectorText(normal) << "\n"; };
			if (op == "Trace" || op == "TraceWithFlags")
			{
				UActor* hit = op == "Trace" ? tracer->Trace(location, normal, end, start, options.Has("actors"), extent)
											: tracer->TraceWithFlags(location, normal, end, start, options.Has("actors"), extent, !options.Has("noworld"), 0);
				std::cout << "hit " << NameOf(hit) << "\n";
				printOutputs();
			}
			else if (op == "TraceThisActor")
			{
				std::cout << "result " << tracer->TraceThisActor(end, &location, &normal, extent, start) << "\n";
				printOutputs();
			}
			else if (op == "TraceSurfHitInfo")
			{
				// The start is the third word here, the end the fourth, as the script passes them.
				vec3 surfStart = Point(Arg(w, 3)), surfEnd = Point(Arg(w, 4));
				// Starts at -1, so that value in the output means the call left the flags alone.
				int32_t flags = -1;
				std::cout << "result " << tracer->TraceSurfHitInfo(surfStart, surfEnd, &location, &normal, nullptr, &flags) << "\n";
				printOutputs();
				std::cout << "flags " << flags << "\n";
			}
			else if (op == "FastTrace")
				std::cout << "result " << tracer->FastTrace(end, start) << "\n";
			else
				ProbeUsageError("unknown trace-actor operation: " + op);
			for (size_t i = logged; i < Logger::Get().Lines.size(); i++)
				std::cout << "log " << Logger::Get().Lines[i].Text << "\n";
		}

		// What a foreach loop leaves in its out variables.
		struct LoopOutputs
		{
			// The iterators are given the addresses of these fields, so the object must outlive
			// them; Foreach declares it before the iterator for that reason. The starting values
			// show what a loop that writes nothing leaves behind.
			UObject* Actor = nullptr;
			int32_t Index = -1;
			vec3 Location;
			vec3 Normal;
			NameString Texture;
			NameString Group;
			int32_t Flags = 0;
		};

		// The iterator a native of that kind would create, on the scene's level, with the arguments that
		// follow the kind; the trace kinds start at the caller's Location unless start= is given.
		std::unique_ptr<Iterator> MakeIterator(const std::vector<std::string>& w, LoopOutputs& out, Options& options)
		{
			// Writes the options for the chosen kind back to the caller, because how many fixed
			// words come first depends on the kind. Foreach then reads spawn= and at= from them.
			const std::string& kind = Arg(w, 1);
			ULevel* level = World.Level;
			UObject** actor = &out.Actor;
			// Shared by the three trace kinds, which have the same words: CALLER CLASS END, then
			// options from word 5. The options are filled before start= and extent= are looked up
			// in them. The caller is needed even where the iterator does not take it, as its
			// Location is the default start.
			auto trace = [&](auto make) {
				UActor* caller = Named(Arg(w, 2));
				options = Options(w, 5);
				return make(caller, ClassOrNone(Arg(w, 3)), Point(Arg(w, 4)), OptionalPoint(options, "start", caller->Location()),
					OptionalPoint(options, "extent", vec3()));
			};
			// The index is the first word behind the fixed ones: "AllActors CLASS" ends at word 2,
			// so 3, and "VisibleActors CALLER CLASS RADIUS LOC" ends at word 5, so 6.
			if (kind == "AllActors" || kind == "CycleActors" || kind == "ZoneActors")
				options = Options(w, kind == "ZoneActors" ? 4 : 3);
			else if (kind == "ChildActors" || kind == "BasedActors" || kind == "TouchingActors")
				options = Options(w, 4);
			else if (kind == "RadiusActors" || kind == "VisibleCollidingActors")
				options = Options(w, 5);
			else if (kind == "VisibleActors")
				options = Options(w, 6);

			if (kind == "AllActors")
			{
				NameString tag = options.Value("tag") ? NameString(*options.Value("tag")) : NameString();
				NameString event = options.Value("event") ? NameString(*options.Value("event")) : NameString();
				return std::make_unique<AllActorsIterator>(level, ClassOrNone(Arg(w, 2)), actor, tag, event);
			}
			if (kind == "CycleActors")
				return std::make_unique<CycleActorsIterator>(level, ClassOrNone(Arg(w, 2)), actor, &out.Index);
			if (kind == "ChildActors")
				return std::make_unique<ChildActorsIterator>(Named(Arg(w, 2)), ClassOrNone(Arg(w, 3)), actor);
			if (kind == "BasedActors")
				return std::make_unique<BasedActorsIterator>(Named(Arg(w, 2)), ClassOrNone(Arg(w, 3)), actor);
			if (kind == "TouchingActors")
			{
				UActor* caller = Named(Arg(w, 2));
				return std::make_unique<TouchingActorsIterator>(caller->XLevel(), caller, ClassOrNone(Arg(w, 3)), actor);
			}
			if (kind == "ZoneActors")
				return std::make_unique<ZoneActorsIterator>(level, Named(Arg(w, 2)), ClassOrNone(Arg(w, 3)), actor);
			if (kind == "RadiusActors")
				return std::make_unique<RadiusActorsIterator>(level, ClassOrNone(Arg(w, 2)), actor, Number(Arg(w, 3)), Point(Arg(w, 4)));
			if (kind == "VisibleActors")
				return std::make_unique<VisibleActorsIterator>(level, Named(Arg(w, 2)), ClassOrNone(Arg(w, 3)), actor, Number(Arg(w, 4)), Point(Arg(w, 5)));
			if (kind == "VisibleCollidingActors")
				return std::make_unique<VisibleCollidingActorsIterator>(level, ClassOrNone(Arg(w, 2)), actor, Number(Arg(w, 3)), Point(Arg(w, 4)),
					options.Has("hidden"));
			if (kind == "TraceActors")
				return trace([&](UActor* caller, UClass* cls, const vec3& end, const vec3& start, const vec3& extent) -> std::unique_ptr<Iterator> {
					return std::make_unique<TraceActorsIterator>(caller->XLevel(), caller, cls, actor, &out.Location, &out.Normal, end, start, extent);
				});
			if (kind == "TraceTexture")
				return trace([&](UActor*, UClass* cls, const vec3& end, const vec3& start, const vec3& extent) -> std::unique_ptr<Iterator> {
					return std::make_unique<TraceTextureIterator>(level, cls, actor, &out.Texture, &out.Group, &out.Flags, &out.Location, &out.Normal, end,
						start, extent);
				});
			if (kind == "TraceVisibleActors")
				return trace([&](UActor*, UClass* cls, const vec3& end, const vec3& start, const vec3& extent) -> std::unique_ptr<Iterator> {
					return std::make_unique<TraceVisibleActorsIterator>(level, cls, actor, &out.Location, &out.Normal, end, start, extent);
				});
			ProbeUsageError("unknown foreach kind: " + kind);
			return nullptr;
		}

		// Runs a foreach loop as the statement loop does, printing each pass; with spawn=CLASS [at=LOC] the
		// body of the first pass spawns an actor of the class.
		void Foreach(const std::vector<std::string>& w)
		{
			BindLevel();
			LoopOutputs out;
			// Only a filler, as Options has no default constructor; MakeIterator replaces it.
			Options options(w, 0);
			std::unique_ptr<Iterator> iterator = MakeIterator(w, out, options);
			const std::string& kind = w[1];
			// True when the kind begins with "Trace", which covers TraceActors, TraceTexture and
			// TraceVisibleActors, the kinds that fill Location and Normal.
			bool traceKind = kind.rfind("Trace", 0) == 0;
			for (bool first = true; iterator->Next(); first = false)
			{
				std::cout << "yield " << NameOf(out.Actor);
				if (kind == "CycleActors")
					std::cout << " index " << out.Index;
				if (kind == "TraceTexture")
				{
					char flags[16];
					// Eight digits with leading zeros, so 5 prints as 0x00000005; with the end
					// mark that is 11 of the 16 characters.
					std::snprintf(flags, sizeof(flags), "0x%08X", uint32_t(out.Flags));
					std::cout << " texture " << out.Texture.ToString() << " group " << out.Group.ToString() << " flags " << flags;
				}
				if (traceKind)
					std::cout << " location " << VectorText(out.Location) << " normal " << VectorText(out.Normal);
				std::cout << "\n";
				// Spawning in the middle of the loop shows whether the iterator goes on to yield
				// an actor that was added after it started. A loop that yields nothing spawns
				// nothing.
				if (first && options.Value("spawn"))
				{
					std::optional<vec3> at;
					if (options.Value("at"))
						at = Point(*options.Value("at"));
					UActor* actor = World.LevelInfo->Spawn(WorldEventRecorder::EngineClass(*options.Value("spawn")), nullptr, {}, at);
					if (actor)
						ActorsByName[actor->Name.ToString()] = actor;
					std::cout << "spawned " << NameOf(actor) << "\n";
				}
			}
			// Read after the Next that returned false, so it shows what the loop leaves in its
			// variable, not necessarily the last yield.
			std::cout << "end " << NameOf(out.Actor) << "\n";
		}

		// An actor of another class is a usage error, so callers can use the result without a null
		// test.
		UPawn* NamedPawn(const std::string& name)
		{
			UPawn* pawn = dynamic_cast<UPawn*>(Named(name));
			if (!pawn)
				ProbeUsageError(name + " is no pawn");
			return pawn;
		}

		// The scene commands of pawns (whose properties and chain the set command gives): the movement
		// commands, sight and noise.
		bool PawnCommand(const std::vector<std::string>& w)
		{
			const std::string& command = w[0];
			if (command == "moveto" || command == "turnto")
				PawnMove(w);
			else if (command == "cansee")
				std::cout << "cansee " << (NamedPawn(Arg(w, 1))->CanSee(Named(Arg(w, 2))) ? 1 : 0) << "\n";
			else if (command == "lineofsight")
			{
				bool seen = NamedPawn(Arg(w, 1))->LineOfSightTo(Named(Arg(w, 2)), Options(w, 3).Has("unlimited"));
				std::cout << "lineofsight " << (seen ? 1 : 0) << "\n";
			}
			else if (command == "noise")
			{
				BindLevel();
				UActor* maker = Named(Arg(w, 1));
				maker->MakeNoise(Number(Arg(w, 2)));
				// The pawn printed is the Instigator of the actor making the noise, not that actor
				// itself. Without one the cast gives null and only the events appear.
				if (UPawn* instigator = dynamic_cast<UPawn*>(maker->Value<UObject*>(PropOffsets_Actor.Instigator)))
				{
					std::cout << "noise " << instigator->Name.ToString();
					std::cout << " noise1 " << Short(instigator->Value<float>(PropOffsets_Pawn.noise1time)) << " "
							  << Short(instigator->Value<float>(PropOffsets_Pawn.noise1loudness)) << " noise2 "
							  << Short(instigator->Value<float>(PropOffsets_Pawn.noise2time)) << " "
							  << Short(instigator->Value<float>(PropOffsets_Pawn.noise2loudness));
					std::cout << "\n";
				}
			}
			else if (command == "playercanseeme")
			{
				BindLevel();
				std::cout << "playercanseeme " << (Named(Arg(w, 1))->PlayerCanSeeMe() ? 1 : 0) << "\n";
			}
			else
				return false;
			return true;
		}

		// moveto NAME DEST [speed=S] [dt=DT] [ticks=N] | turnto NAME FOCUS [dt=DT] [ticks=N]: the command in the
		// pawn's state code, then level ticks until it ends.
		void PawnMove(const std::vector<std::string>& w)
		{
			ListActors();
			UPawn* pawn = NamedPawn(Arg(w, 1));
			vec3 point = Point(Arg(w, 2));
			Options options(w, 3);
			// The defaults are 200 ticks of 0.05, which is 10 in game time before the wait is
			// given up.
			float dt = options.Value("dt") ? Number(*options.Value("dt")) : 0.05f;
			int ticks = options.Value("ticks") ? int(Number(*options.Value("ticks"))) : 200;
			// The loop below judges the end of the command by this frame's LatentState, so a pawn
			// without state code gets a frame with no code behind it.
			if (!pawn->StateFrame)
				pawn->StateFrame = std::make_shared<Frame>(pawn, nullptr, 0, true);
			if (w[0] == "moveto")
			{
				pawn->MoveTo(point, options.Value("speed") ? Number(*options.Value("speed")) : 1.0f);
				char timer[32];
				std::snprintf(timer, sizeof(timer), "%f", pawn->MoveTimer());
				std::cout << "MoveTimer " << timer << "\n";
			}
			else
				pawn->TurnTo(point);
			// The Tick events of every frame are not printed.
			int ended = 0;
			Muted = { "Tick" };
			// Ticks count from 1, so an ended of 0 can mean that the command has not finished.
			for (int tick = 1; tick <= ticks && !ended; tick++)
			{
				World.Level->Tick(false, dt);
				// The command counts as over when the latent state is back at 0 or the pawn has
				// lost its state frame, for instance by being changed during the tick. The frame
				// is tested first, since it may be null.
				if (!pawn->StateFrame || pawn->StateFrame->LatentState == 0)
					ended = tick;
			}
			Muted.clear();
			std::cout << "latent-end " << (ended ? std::to_string(ended) : std::string("None")) << "\n";
			const Rotator& r = pawn->Rotation();
			std::cout << "actor " << pawn->Name.ToString() << " location " << VectorText(pawn->Location()) << " rotation (" << r.Pitch << ","
					  << r.Yaw << "," << r.Roll << ") movetimer " << Short(pawn->MoveTimer()) << "\n";
		}

		// Declared ahead of World, so it is constructed before the world and destroyed after it.
		WorldEventRecorder Recorder;
		std::map<std::string, UTexture*> Textures;
		// Keyed "EVENT RECEIVER" with the action and its target: "on Touch Box destroy Ball"
		// stores {destroy, Ball} under "Touch Box". A second line for the same key replaces the
		// first.
		std::map<std::string, std::pair<std::string, std::string>> Reactions;
		bool RunningSet = false;
		std::set<std::string> Muted; // events the running tick command does not print
		// Keys "EVENT RECEIVER" whose result is the event's own argument, filled into the
		// recorder's answers when the event comes.
		std::set<std::string> AnswerOther;

	public:
		SceneRunner()
		{
			// Holds a pointer to this runner, so the runner must stay where it was constructed.
			// The order within matters: the event's line prints first, then the answer is put in
			// place, and the reaction comes last so that its output follows the event that caused
			// it.
			Recorder.OnEvent = [this](const std::string& event, UObject* receiver, UObject* argument) {
				// Muting hides the line only; answers and reactions still take effect.
				if (!Muted.count(event))
					std::cout << Recorder.Lines.back() << "\n";
				if (AnswerOther.count(event + " " + receiver->Name.ToString()))
					Recorder.Answers[event + " " + receiver->Name.ToString()] = argument;
				React(event, receiver);
			};
		}

	private:
		CollisionWorld World;
		BspBuilder Builder;
		bool Built = false;
		// Fills from the scene commands and from spawns, including those in reactions and loops.
		// Being sorted, it also fixes the order in which ListActors adds actors to the level.
		std::map<std::string, UActor*> ActorsByName;
		std::set<UActor*> Prepared;
	};

	int World(const std::vector<std::string>& args)
	{
		if (args.size() != 1)
			ProbeUsageError(std::string("usage: world ") + WorldUsage);
		std::ifstream file(args[0]);
		if (!file)
			throw std::runtime_error("Could not open scene " + args[0]);
		std::vector<std::pair<int, std::vector<std::string>>> commands;
		int lineNumber = 0;
		for (std::string line; std::getline(file, line);)
		{
			lineNumber++;
			std::vector<std::string> words = Words(line);
			if (!words.empty())
				commands.emplace_back(lineNumber, words);
		}
		// The classes come from the mini game the first command names, before the world is made.
		size_t first = 0;
		if (!commands.empty() && commands[0].second[0] == "classes")
		{
			const std::vector<std::string>& w = commands[0].second;
			if (w.size() < 3)
				ProbeUsageError("usage: classes GAME ENGINE [BUILD]");
			MiniGameOptions options;
			options.Game = w[1];
			options.EngineVersion = int(Number(w[2]));
			// Without a third word the build is passed on as -1 and not as the engine version,
			// unlike in the game command.
			options.BuildVersion = w.size() > 3 ? int(Number(w[3])) : -1;
			CollisionWorld::UseGame(options);
			first = 1;
		}
		// Made only after UseGame, since the CollisionWorld inside it comes into being here.
		SceneRunner runner;
		for (size_t i = first; i < commands.size(); i++)
		{
			try
			{
				if (commands[i].second[0] == "classes")
					ProbeUsageError("classes must be the scene's first command");
				runner.Run(commands[i].second);
			}
			catch (const std::exception& e)
			{
				// The first failing line ends the scene; what earlier commands printed stays. The
				// original message is kept behind the line number.
				throw std::runtime_error("line " + std::to_string(commands[i].first) + ": " + e.what());
			}
		}
		return 0;
	}

	// Compares the first-hit and the collecting line traces of each map's model on random segments, and
	// traces 256 units down from every player start.
	int TraceCheck(const std::vector<std::string>& args)
	{
		const std::string usage = "usage: trace-check ROOT --game NAME --engine V --build V [--sub N] [--map M] [--count N] [--seed S]";
		std::vector<std::string> folderArgs;
		std::string onlyMap;
		int count = 1000;
		unsigned seed = 1;
		for (size_t i = 0; i < args.size(); i++)
		{
			// An option without a value, as the last word, fails this test and goes to the folder
			// arguments, which leaves it to ParseGameFolderArgs.
			if ((args[i] == "--map" || args[i] == "--count" || args[i] == "--seed") && i + 1 < args.size())
			{
				// The index now stands on the value, so the option itself is args[i - 1] in the
				// tests below.
				const std::string& value = args[++i];
				if (args[i - 1] == "--map")
					onlyMap = value;
				else if (args[i - 1] == "--count")
					count = std::max(0, int(Number(value)));
				else
					seed = unsigned(Number(value));
			}
			else
				folderArgs.push_back(args[i]);
		}
		GameLaunchInfo info = ParseGameFolderArgs(folderArgs, folderArgs.size(), usage);
		std::unique_ptr<PackageManager> packages = OpenGameFolder(info);
		for (const std::string& fileName : packages->Files().MapFileNames)
		{
			// The file name without folder and extension; --map is compared with it exactly,
			// including upper and lower case.
			std::string name = std::filesystem::path(fileName).stem().string();
			if (!onlyMap.empty() && name != onlyMap)
				continue;
			// Inside the loop, so a map that cannot be loaded or traced costs only its own line
			// and the rest are still checked.
			try
			{
				Package* map = packages->GetPackage(NameString(name));
				ULevel* level = UObject::Cast<ULevel>(map->GetUObject(NameString("Level"), NameString("MyLevel")));
				if (!level)
				{
					std::cout << "map " << name << " has no level\n";
					continue;
				}
				level->LoadNow();
				ULevelInfo* levelInfo = nullptr;
				for (UActor* actor : level->Actors)
				{
					// Takes the first LevelInfo in the list; empty slots are harmless, as the cast
					// of a null pointer gives null.
					if (!levelInfo && dynamic_cast<ULevelInfo*>(actor))
						levelInfo = static_cast<ULevelInfo*>(actor);
				}
				level->InitRuntime(levelInfo);
				UModel* model = level->Model;

				// Seeded afresh for each map, so a map gets the same segments whether it runs
				// alone with --map or among the others.
				std::mt19937 random(seed);
				int disagree = 0;
				if (model)
				{
					const BoundingBox& bounds = model->Bounds;
					auto inside = [&]() {
						std::uniform_real_distribution<double> x(bounds.Min.x, bounds.Max.x), y(bounds.Min.y, bounds.Max.y), z(bounds.Min.z, bounds.Max.z);
						return dvec3(x(random), y(random), z(random));
					};
					for (int i = 0; i < count; i++)
					{
						dvec3 start = inside(), end = inside();
						double length = std::sqrt(dot(end - start, end - start));
						// Two equal points have no direction, and dividing by their length of 0
						// would fail; the negated test also skips a length that is not a number.
						if (!(length > 0.0))
							continue;
						dvec3 dir = (end - start) / length;
						// Both traces get the same segment and should agree on whether anything is
						// hit: one answers yes or no, the other lists the hits. A yes beside an
						// empty list adds 1 to disagree.
						bool first = BspFastTrace(levelInfo, model, start, dir, false, 0.0, length);
						bool all = !BspLineTrace(levelInfo, model, start, dir, false, 0.0, length).empty();
						disagree += first != all;
					}
				}
				int starts = 0, floored = 0;
				for (UActor* actor : level->Actors)
				{
					if (!actor || !actor->IsA(NameString("PlayerStart")))
						continue;
					starts++;
					vec3 location = actor->Location();
					// World only, with no size, from the start's own location: one at height 100
					// is traced to -156. Whatever is hit in between counts as a floor, so floored
					// can be at most starts.
					floored += !level->Hash.Trace(location, location - vec3(0, 0, 256), false, true, 0, 0, false).empty();
				}
				std::cout << "map " << name << " traces " << count << " disagree " << disagree << " starts " << starts << " floored " << floored << "\n";
			}
			catch (const std::exception& e)
			{
				std::string text = e.what();
				// Cut at the first line break so that a map takes one line of output, however long
				// the error text is.
				std::cout << "map " << name << " failed: " << text.substr(0, text.find('\n')) << "\n";
			}
		}
		// Disagreements and failed maps show in the output only; the status is 0 either way, so a
		// caller has to read the lines.
		return 0;
	}
}

ProbeCommands GetCollisionProbeCommands()
{
	return {
		{ "world", WorldUsage, World },
		{ "trace-check", "ROOT --game NAME --engine V --build V [--sub N] [--map M] [--count N] [--seed S]: BSP trace forms compared per map", TraceCheck },
	};
}
