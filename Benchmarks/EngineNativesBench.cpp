#include "Engine.h"
#include "Native/NCanvas.h"
#include "Native/NGameInfo.h"
#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "Render/RenderSubsystem.h"
#include "Support/HomeScope.h"
#include "Support/MiniGame.h"
#include "UObject/UCanvas.h"
#include "UObject/UClass.h"
#include "UObject/UFont.h"
#include "VM/ExpressionValue.h"
#include "VM/NativeFuncBinders.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

// The kill-message formatter that every death message of the served games passes through, called as the
// virtual machine calls it (through the binder's invoker, over script values) and as a plain function,
// side by side: the difference is what the binding costs one native call.
namespace
{
	const char* const Killer = "Player";
	const char* const Victim = "Skaarj Warrior";
	const char* const Weapon = "Flak Cannon";
	const char* const Template = "%k killed %o with %w";

	void ParseKillMessageThroughInvoker(benchmark::State& state)
	{
		NativeFuncInvoker invoker = NativeBinding::WithoutObject(&NGameInfo::ParseKillMessage);
		ExpressionValue args[5] = {
			ExpressionValue::StringValue(Killer),
			ExpressionValue::StringValue(Victim),
			ExpressionValue::StringValue(Weapon),
			ExpressionValue::StringValue(Template),
			ExpressionValue::StringValue(""),
		};
		for (auto _ : state)
		{
			invoker(nullptr, args);
			benchmark::DoNotOptimize(args[4].ValuePtr);
		}
		if (args[4].ToString() != "Player killed Skaarj Warrior with Flak Cannon")
			state.SkipWithError("wrong message");
	}
	BENCHMARK(ParseKillMessageThroughInvoker);

	void ParseKillMessageDirect(benchmark::State& state)
	{
		std::string killer = Killer, victim = Victim, weapon = Weapon, message = Template, result;
		for (auto _ : state)
		{
			NGameInfo::ParseKillMessage(killer, victim, weapon, message, result);
			benchmark::DoNotOptimize(result.data());
		}
		if (result != "Player killed Skaarj Warrior with Flak Cannon")
			state.SkipWithError("wrong message");
	}
	BENCHMARK(ParseKillMessageDirect);
}

// StrLen of the heads-up display's texts (laid out as the canvas wraps them) beside the plain measure of
// the same texts, on the mini game's canvas with a font of 10 x 10 glyphs.
namespace
{
	struct HudTextFixture
	{
		HudTextFixture()
		{
			Canvas = GameEngine.Canvas;
			Package* package = GameEngine.Packages->GetPackage(NameString("Engine"));
			UClass* fontClass = UObject::Cast<UClass>(package->GetUObject(NameString("Class"), NameString("Font")));
			UClass* textureClass = UObject::Cast<UClass>(package->GetUObject(NameString("Class"), NameString("Texture")));
			UTexture* page = UObject::Cast<UTexture>(package->NewObject(NameString("Page"), textureClass, ObjectFlags::NoFlags, true));
			Font = UObject::Cast<UFont>(package->NewObject(NameString("Ten"), fontClass, ObjectFlags::NoFlags, true));
			FontPage glyphs;
			glyphs.Texture = page;
			glyphs.Characters.resize(256);
			for (FontGlyph& glyph : glyphs.Characters)
				glyph = { 0, 0, 10, 10 };
			Font->Pages.push_back(glyphs);
			Canvas->Font() = Font;
			Canvas->Style() = 1;
			Canvas->ClipX() = 640;
			for (int i = 0; i < 100; i++)
				Texts.push_back("Health " + std::to_string(i) + " Armor 100 Ammo 50 Frags 12 xx");
			for (std::string& text : Texts)
				text.resize(40, 'x');
		}

		HomeScope Home;
		MiniGame Game;
		Engine GameEngine{ Game.Info };
		UCanvas* Canvas = nullptr;
		UFont* Font = nullptr;
		std::vector<std::string> Texts;
	};

	HudTextFixture& HudText()
	{
		static HudTextFixture fixture;
		return fixture;
	}

	void CanvasStrLenOfHudTexts(benchmark::State& state)
	{
		HudTextFixture& f = HudText();
		for (auto _ : state)
		{
			for (const std::string& text : f.Texts)
			{
				float w = 0, h = 0;
				NCanvas::StrLen(f.Canvas, text, w, h);
				benchmark::DoNotOptimize(w);
			}
		}
	}
	BENCHMARK(CanvasStrLenOfHudTexts);

	void RenderGetTextSizeOfHudTexts(benchmark::State& state)
	{
		HudTextFixture& f = HudText();
		RenderSubsystem render(nullptr);
		for (auto _ : state)
		{
			for (const std::string& text : f.Texts)
				benchmark::DoNotOptimize(render.GetTextSize(f.Font, text, 0.0f, 0.0f));
		}
	}
	BENCHMARK(RenderGetTextSizeOfHudTexts);
}
