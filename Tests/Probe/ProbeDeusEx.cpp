#include "Probe.h"

#include "Native/NDeusExTextParser.h"
#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "Support/MiniGame.h"
#include "Support/ScriptPackageBuilder.h"
#include "Support/TestFiles.h"
#include "UObject/UClass.h"
#include "UObject/UDXTextParser.h"
#include "VM/RunningPackages.h"

#include <cstdio>
#include <iostream>
#include <string>

namespace
{
	// Bytes outside 32 to 126 as \xHH.
	std::string Escaped(const std::string& text)
	{
		std::string out;
		for (unsigned char c : text)
		{
			if (c >= 32 && c <= 126)
			{
				out.push_back(char(c));
				continue;
			}
			char hex[5];
			std::snprintf(hex, sizeof(hex), "\\x%02x", c);
			out += hex;
		}
		return out;
	}

	// dx-text FILE [--player NAME]: the file's bytes as an ExtString of the Deus Ex kit, read through the
	// text parser's natives; one line per piece, then whether the reader is at the end.
	int DxText(const std::vector<std::string>& args)
	{
		const std::string usage = "usage: dx-text FILE [--player NAME]";
		if (args.size() != 1 && !(args.size() == 3 && args[1] == "--player"))
			ProbeUsageError(usage);
		std::string bytes = ReadTestFile(args[0]);

		TempFolder folder;
		MiniGameOptions options;
		options.Game = "DeusEx";
		options.EngineVersion = 500;
		options.BuildVersion = 1112;
		MiniGame game(folder.Root / "game", options);
		ScriptPackageBuilder pkg;
		TaggedPropertyWriter tags(pkg.B);
		ByteWriter data;
		data.Append(tags.Finish());
		data.Append(ExtStringBody(bytes));
		pkg.B.AddExport(pkg.ClassImport("Extension", "ExtString"), 0, 0, "ProbeText", 0, data.Bytes);
		game.WritePackage("System/ProbeTexts.u", pkg.B);

		PackageManager packages(game.Info);
		RunningPackagesScope running(&packages);
		UClass* cls = packages.GetPackage(NameString("DeusExText"))->GetClass(NameString("DeusExTextParser"));
		UObject* parser = packages.GetPackage(NameString("Transient"))->NewObject(NameString("DeusExTextParser"), cls, ObjectFlags(0x4000), true);
		if (args.size() == 3)
			NDeusExTextParser::SetPlayerName(parser, args[2]);

		uint32_t word = 0;
		BitfieldBool result(&word, 1);
		NDeusExTextParser::OpenText(parser, NameString("ProbeText"), std::string("ProbeTexts"), result);
		if (!result)
			throw std::runtime_error("the text did not open");
		// A piece takes at least one byte, so the reader ends within size + 1 calls.
		for (size_t calls = 0; calls <= bytes.size(); calls++)
		{
			NDeusExTextParser::ProcessText(parser, result);
			if (!result)
				break;
			uint8_t tag = 0;
			std::string text;
			NDeusExTextParser::GetTag(parser, tag);
			NDeusExTextParser::GetText(parser, text);
			std::cout << "tag=" << int(tag) << " pos=" << UObject::Cast<UDXTextParser>(parser)->TextPos() << " text=\"" << Escaped(text) << "\"\n";
		}
		NDeusExTextParser::IsEOF(parser, result);
		std::cout << "eof=" << (result ? "true" : "false") << "\n";
		return 0;
	}
}

ProbeCommands GetDeusExProbeCommands()
{
	return {
		{ "dx-text", "FILE [--player NAME]: reads FILE as a Deus Ex text through the text parser: tag=T pos=P text=\"...\" per piece, then eof=",
			DxText },
	};
}
