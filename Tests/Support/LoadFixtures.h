#pragma once

#include "Support/FakeGameFolder.h"

// Packages for timing and checking load-all, written into a game folder's System folder.

// Synthetic0.u .. Synthetic<count-1>.u: 20 classes of four properties each with defaults, and 100 objects of
// them with tagged values.
void WriteSyntheticPackages(const FakeGameFolder& game, int count);

// Failures.u: the failures real folders show, count of each. Objects whose class lies in a package the folder
// lacks; objects whose object property names an object of a missing package; objects whose property names an
// object a present package lacks; objects of a class the present package Core lacks; a class whose base lies
// in a missing package, and objects of it.
void WriteFailurePackage(const FakeGameFolder& game, int count);

// Wide.u: classes of 250 properties of the plain kinds, each with defaults for all, and objects that set
// every fifth of them.
void WriteWidePackage(const FakeGameFolder& game, int classes, int objects);

// Bulk.u of a mini game: textures of a 1024 x 1024 mip and its smaller ones, sounds of 2 MB of data and
// meshes of many frames; the bulk data should cost little more than reading it.
void WriteBulkPackage(const FakeGameFolder& game, int each);

class MiniGame;

// What WriteInstallShapedPackages wrote.
struct InstallShape
{
	int Packages = 0;
	int Maps = 0;
	size_t Bytes = 0;
};

// A mini game (with maps) grown to the size and shape of a real install: 177 package files of about 115 MB
// and about 50,000 exports, 40% of them in maps. Class packages in System (actor classes with properties,
// functions and states of script code, script texts and defaults), ten maps as real ones hold them (several
// hundred brush actors each with a model and a polygon list of its own, a few hundred lights and path nodes
// with the level's reach table, actors of the install's classes in a state, half of them with its code
// running, every placed actor with its saved state frame, textures of their own, and a level model of 1 to
// 2 MB), texture packages (palettes and textures with their mips) and sound packages in Sounds, and the
// failures real folders show (WriteFailurePackage).
InstallShape WriteInstallShapedPackages(const MiniGame& game);
