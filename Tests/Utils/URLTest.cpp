/*
 * Describes how a URL is split into map, options and portal, changed, merged with a base and
 * printed again. Parsing fills only those three parts here; protocol, host and port keep their
 * defaults until they are set directly or taken from a base in a merge. Options form an ordered
 * list whose keys ignore case, and parsing and merging follow the same replacement rules as
 * AddOrReplaceOption.
 */
#include "Utils/URL.h"

#include "Support/ProbeRun.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
	std::vector<std::string> Options(const URL& url)
	{
		// A plain vector lets EXPECT_EQ compare order as well as content.
		return std::vector<std::string>(url.Options.begin(), url.Options.end());
	}
}

TEST(URLTest, ParsesMapOptionsAndPortal)
{
	struct Case
	{
		std::string Text;
		std::string Map;
		std::vector<std::string> Options;
		std::string Portal;
		std::string PrintedAs;
	};
	// Spaces around the text are dropped, but a tab stays. A portal may follow '/' or '#' and is
	// printed with '#'; of two, the last wins. Two empty options collapse into one. No host is
	// split off, so "Server:7777/Level1" has the map "Server:7777" and the portal "Level1".
	const Case cases[] =
	{
		{ "  Entry  ", "Entry", {}, "", "Entry" },
		{ "\tEntry", "\tEntry", {}, "", "\tEntry" },
		{ "Level1?Name=Bob?Class=Foo#Start", "Level1", { "Name=Bob", "Class=Foo" }, "Start", "Level1?Name=Bob?Class=Foo#Start" },
		{ "Level1?Name=A?name=B", "Level1", { "name=B" }, "", "Level1?name=B" },
		{ "Level1/Door?x", "Level1", { "x" }, "Door", "Level1?x#Door" },
		{ "Level1#A#B", "Level1", {}, "B", "Level1#B" },
		{ "Level1?", "Level1", { "" }, "", "Level1?" },
		{ "Level1??", "Level1", { "" }, "", "Level1?" },
		{ "", "", {}, "", "" },
		{ "?Game=X", "", { "Game=X" }, "", "?Game=X" },
		{ "Server:7777/Level1", "Server:7777", {}, "Level1", "Server:7777#Level1" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Text);
		URL url(c.Text);
		EXPECT_EQ(url.Map, c.Map);
		EXPECT_EQ(Options(url), c.Options);
		EXPECT_EQ(url.Portal, c.Portal);
		EXPECT_EQ(url.ToString(), c.PrintedAs);
		EXPECT_EQ(url.Protocol, "unreal");
		EXPECT_EQ(url.Port, 7777);
		EXPECT_EQ(url.Host, "");
	}
}

TEST(URLTest, OptionRules)
{
	URL url("Level1?CLASS=Foo?Skin");
	EXPECT_TRUE(url.HasOption("class"));
	EXPECT_TRUE(url.HasOption("Class"));
	EXPECT_EQ(url.GetOption("class"), "Foo");
	EXPECT_TRUE(url.HasOption("skin"));
	EXPECT_EQ(url.GetOption("Skin"), "");
	// The name must be a whole key: neither its beginning nor the full key=value text matches.
	EXPECT_FALSE(url.HasOption("Cl"));
	EXPECT_FALSE(url.HasOption("Class=Foo"));

	// A bare option and a key=value option of the same key never replace each other.
	url.AddOrReplaceOption("Class");
	url.AddOrReplaceOption("SKIN=x");
	EXPECT_EQ(Options(url), (std::vector<std::string>{ "CLASS=Foo", "Skin", "Class", "SKIN=x" }));
	// A replacement takes the place of the old option, so the order stays and only the spelling
	// and value change.
	url.AddOrReplaceOption("class=Bar");
	url.AddOrReplaceOption("skin");
	EXPECT_EQ(Options(url), (std::vector<std::string>{ "class=Bar", "skin", "Class", "SKIN=x" }));
	// A longer key with the same start is another key.
	url.AddOrReplaceOption("Cl=1");
	EXPECT_EQ(url.Options.size(), 5u);
	EXPECT_EQ(url.GetOptions(), "?class=Bar?skin?Class?SKIN=x?Cl=1");

	url.ClearMapAndOptions();
	EXPECT_TRUE(url.IsEmpty());
	EXPECT_EQ(url.GetOptions(), "");
}

TEST(URLTest, TextFormWithProtocolHostAndPort)
{
	URL url;
	EXPECT_EQ(url.ToString(), "Index.unr");
	// The port is given here even though the text form leaves out the default port when there is
	// no host.
	EXPECT_EQ(url.GetHostAndPort(), ":7777");
	EXPECT_EQ(url.Name, "Player");
	EXPECT_EQ(url.MapExtension, "unr");
	EXPECT_EQ(url.SaveExtension, "usa");
	EXPECT_EQ(url.ProtocolDescription, "Unreal Protocol");

	// A port other than 7777 is printed even without a host; a host brings its port along even
	// when that is 7777.
	url.Port = 7778;
	EXPECT_EQ(url.ToString(), ":7778/Index.unr");
	url.Port = 7777;
	url.Host = "h";
	EXPECT_EQ(url.ToString(), "h:7777/Index.unr");
	url.Protocol = "unreal2";
	EXPECT_EQ(url.ToString(), "unreal2://h:7777/Index.unr");
	url.Host = "";
	// With an empty protocol and no host, the colon is printed but the two slashes are not.
	url.Protocol = "";
	EXPECT_EQ(url.ToString(), ":Index.unr");
}

TEST(URLTest, MergeKeepsBaseFieldsAndOptions)
{
	URL base("Old?Name=A?Class=B#OldPortal");
	base.Host = "server";
	base.Port = 7000;
	base.Protocol = "other";
	// The base's options come first: name=C replaces Name=A in its place, Class=B stays and Skin=D
	// is appended. Host, port and protocol come from the base, although the target has defaults of
	// its own.
	URL merged(base, URL("New?name=C?Skin=D#Door"));
	EXPECT_EQ(merged.Map, "New");
	EXPECT_EQ(merged.Portal, "Door");
	EXPECT_EQ(Options(merged), (std::vector<std::string>{ "name=C", "Class=B", "Skin=D" }));
	EXPECT_EQ(merged.Host, "server");
	EXPECT_EQ(merged.Port, 7000);
	EXPECT_EQ(merged.Protocol, "other");

	// The target's empty portal replaces the base's.
	EXPECT_EQ(URL(base, URL("New")).GetPortal(), "");
}

TEST(URLTest, ProbePrintsFieldsAndText)
{
	ProbeResult result = RunProbe(VE_PROBE_PATH, { "url", "Level1?Name=A?name=B" });
	EXPECT_EQ(result.ExitCode, 0) << result.Err;
	EXPECT_EQ(result.Out, "protocol=unreal\nhost=\nport=7777\nmap=Level1\nportal=\noption=name=B\ntext=Level1?name=B\n");
}
