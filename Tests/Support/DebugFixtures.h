#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The script fixtures of the statement lines: package DebugFixtures with class Lines, and package DebugBroken
// with class Broken, whose source does not compile. Each class carries its source as its script text, and
// its code is assembled construct by construct as the games' compiler writes it, so the records compiled
// from the source can be held against the statements the virtual machine reads.
//
// Lines has the int Count and the bool bReady; Outer calls Middle at its statement 3 and Middle (with its
// optional int Depth) calls Inner; Fails fails its assert; ReadsNone sets its local Values[1] (int[3]) and then
// reads Count through its local Other, which is None; the other functions and the state Idle hold every form of
// statement.

// The source line of each statement of one function or state, in code order; Key as the records name it. Two
// functions share the key "-" (a minus of one operand and of two).
struct FixtureStatementLines
{
	std::string Key;
	std::vector<int32_t> Lines;
};

// Lines's functions and states with code.
const std::vector<FixtureStatementLines>& DebugFixtureLines();

// The source text of class Lines.
const std::string& DebugFixtureSource();

// Writes Core.u (the fixtures' mini Core), DebugFixtures.u and DebugBroken.u into the folder.
void WriteDebugFixtures(const std::string& folder);

// Writes DebugFixtures.u alone into the folder, for a game folder whose Core it then uses.
void WriteDebugFixturesPackage(const std::string& folder);
