// The Deus Ex text parser on any bytes as the text of an ExtString: the reader ends (ProcessText false)
// within the text's length + 1 calls, each piece moves the read position forward, and the position never
// passes the end of the text.
//
// Input: the text, every byte of it.
//
// The Deus Ex packages of the tests' mini game are written once per process into the scratch folder;
// one parser and one ExtString serve every input.

#include "FuzzSupport.h"

#include "Native/Extension/NDeusExTextParser.h"
#include "Package/Package.h"
#include "Native/NativeGroups.h"
#include "Package/PackageManager.h"
#include "Support/MiniGame.h"
#include "UObject/NativeClassList.h"
#include "UObject/UClass.h"
#include "UObject/Extension/UDXExtString.h"
#include "UObject/Extension/UDXTextParser.h"
#include "VM/RunningPackages.h"

#include <cstdint>
#include <string>

namespace
{
	struct Kit
	{
		// The game's natives and engine classes, which a program hands the package manager before it makes one
		// for a game.
		bool NativesHanded = (PackageManager::UseNativeGroups(GameNativeGroups), PackageManager::UseNativeClasses(RegisterGameNativeClasses), true);
		MiniGame Game{ fuzz::ScratchFolder::Get().Path("game"), MiniGameOptions{ "DeusEx", 500, 1112 } };
		PackageManager Packages{ Game.Info };
		RunningPackagesScope Running{ &Packages };
		UDXTextParser* Parser = UObject::Cast<UDXTextParser>(NewObject("DeusExText", "DeusExTextParser"));
		UDXExtString* Text = UObject::Cast<UDXExtString>(NewObject("Extension", "ExtString"));

		Kit()
		{
			// A player name of two words, so that both name tags have text.
			NDeusExTextParser::SetPlayerName(Parser, "JC Denton");
		}

		UObject* NewObject(const char* package, const char* className)
		{
			UClass* cls = Packages.GetPackage(NameString(package))->GetClass(NameString(className));
			return Packages.GetPackage(NameString("Transient"))->NewObject(NameString(className), cls, ObjectFlags(0x4000), true);
		}
	};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static Kit kit;
	UDXTextParser* parser = kit.Parser;
	parser->CloseText();
	kit.Text->Text().assign(reinterpret_cast<const char*>(data), size);
	// As OpenText leaves it for this text.
	parser->OpenTextObject = kit.Text;
	parser->TextOpen() = 1;

	int64_t position = parser->TextPos();
	size_t calls = 0;
	for (;;)
	{
		calls++;
		fuzz::Check(calls <= size + 1, "the reader did not end within the text's length + 1 calls");
		if (!parser->ProcessText())
			break;
		int64_t next = parser->TextPos();
		fuzz::Check(next > position, "a piece did not move the read position forward");
		fuzz::Check(next <= int64_t(size), "the read position passed the end of the text");
		position = next;
	}
	return 0;
}
