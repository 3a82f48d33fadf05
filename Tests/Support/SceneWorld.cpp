/*
 * Supplies the engine objects and sample levels that a scene test renders. The constructor makes
 * the viewport, canvas and console; the level comes from a BspBuilder passed to Build, and
 * GetZoneInfo then answers from that level's zones.
 */
#include "Support/SceneWorld.h"

#include "UObject/World/UCanvas.h"
#include "UObject/UClass.h"
#include "UObject/World/UConsole.h"
#include "UObject/Resources/UFont.h"
#include "UObject/Level/ULevel.h"
#include "UObject/World/ULevelInfo.h"
#include "UObject/Level/UModel.h"
#include "UObject/World/UPlayer.h"
#include "UObject/World/UZoneInfo.h"


SceneWorld::SceneWorld()
{
	Viewport = UObject::Cast<UViewport>(NewEngineObject("Viewport", "Viewport0"));
	Viewport->SizeX = 1024;
	Viewport->SizeY = 768;
	Canvas = UObject::Cast<UCanvas>(NewEngineObject("Canvas", "Canvas0"));
	Console = UObject::Cast<UConsole>(NewEngineObject("Console", "Console0"));
}

BspBuilder SceneWorld::BoxRoom()
{
	BspBuilder builder;
	builder.Room(vec3(0, 0, 0), vec3(1024, 512, 256));
	return builder;
}

BspBuilder SceneWorld::TwoRooms()
{
	BspBuilder builder;
	builder.Room(vec3(0, 0, 0), vec3(2048, 512, 256));
	builder.Box(vec3(1500, 200, 0), vec3(1600, 300, 256));
	builder.Box(vec3(1000, 0, 0), vec3(1032, 512, 256));
	return builder;
}

void SceneWorld::Build(const BspBuilder& builder)
{
	World.Build(builder);
}

UFont* SceneWorld::MakeFixedFont(int32_t width, int32_t height)
{
	UTexture* page = UObject::Cast<UTexture>(NewEngineObject("Texture", "FixedFontPage"));
	TextureMip mip;
	mip.USize = 256 * width;
	mip.VSize = height;
	page->Mips.push_back(mip);
	UFont* font = UObject::Cast<UFont>(NewEngineObject("Font", "FixedFont"));
	FontPage fontPage;
	fontPage.Texture = page;
	fontPage.Characters.resize(256);
	// A page for glyphs 8 wide is 2048 across and character 65 starts at U 520, so dividing a
	// tile's U by the width gives the character code back.
	for (int32_t c = 0; c < 256; c++)
		fontPage.Characters[uint64_t(c)] = { c * width, 0, width, height };
	font->Pages.push_back(fontPage);
	return font;
}

UZoneInfo* SceneWorld::GetZoneInfo(int32_t zone)
{
	UModel* model = World.Level->Model;
	// A missing model, a zone number out of range and a zone whose actor is no UZoneInfo all end
	// at the level info. HasLevel is not consulted here.
	if (model && zone >= 0 && uint64_t(zone) < model->Zones.size())
	{
		if (UZoneInfo* info = UObject::TryCast<UZoneInfo>(model->Zones[uint64_t(zone)].ZoneActor))
			return info;
	}
	return World.LevelInfo;
}
