#pragma once

#include "Render/RenderSubsystem.h"
#include "Render/SceneView.h"
#include "Support/SceneFixtures.h"
#include "Support/SceneRecordingDevice.h"
#include "Support/SceneWorld.h"
#include "UObject/ObjectTestSupport.h"
#include "UObject/World/UActor.h"
#include "UObject/Level/ULevel.h"

#include <string>
#include <vector>

// The box room seen from (100, 256, 128) down +X on the recording device, with the helpers the actor,
// mesh and portal tests share.
struct ActorScene
{
	explicit ActorScene(const std::string& game = "UnrealTournament", int32_t version = 436) : Game(game, version)
	{
		World.Build(SceneWorld::BoxRoom());
		World.CameraLocation = vec3(100, 256, 128);
	}

	UActor* Actor(const std::string& name, const vec3& at, uint8_t drawType, const std::string& className = "Actor")
	{
		UActor* actor = SceneFixtures::Place(World, className, name, at);
		actor->DrawType() = drawType;
		return actor;
	}

	// The root view set up from the camera, nothing drawn yet.
	void Setup(int32_t depth = 0)
	{
		for (UActor* actor : World.World.Level->Actors)
		{
			if (actor)
				actor->GetBoundingBox();
		}
		Render.RootView.Setup(World.CameraLocation, CameraWorldToView(CameraAxes(World.CameraRotation), World.CameraLocation),
			CameraAxes(World.CameraRotation), false, depth, {}, vec4(0, 0, 0, 1));
	}

	void Draw()
	{
		Device.Calls.clear();
		Device.Polygons.clear();
		Device.Surfaces.clear();
		Device.Frames.clear();
		Device.StencilPoints.clear();
		Render.DrawScene();
	}

	// The polygons drawn with a texture, in order.
	std::vector<SceneRecordingDevice::PolygonCall> PolygonsOf(UTexture* texture) const
	{
		std::vector<SceneRecordingDevice::PolygonCall> found;
		for (const SceneRecordingDevice::PolygonCall& polygon : Device.Polygons)
		{
			if (polygon.Texture == texture)
				found.push_back(polygon);
		}
		return found;
	}

	// The index of the first recorded call that starts with the prefix at or after from; -1 for none.
	int Find(const std::string& prefix, int from = 0) const
	{
		for (size_t i = size_t(from < 0 ? 0 : from); i < Device.Calls.size(); i++)
		{
			if (Device.Calls[i].rfind(prefix, 0) == 0)
				return int(i);
		}
		return -1;
	}

	RunningGameScope Game;
	SceneWorld World;
	SceneRecordingDevice Device;
	RenderSubsystem Render{ &Device, &World };
};
