#include "Render/RenderSubsystem.h"
#include "Render/SceneView.h"
#include "Support/CountingOperatorNew.h"
#include "Support/RecordingRenderDevice.h"
#include "Support/SceneFixtures.h"
#include "Support/SceneWorld.h"
#include "UObject/World/UActor.h"
#include "UObject/Level/ULevel.h"
#include "UObject/Resources/UMesh.h"
#include "UObject/Level/UModel.h"
#include "UObject/World/UPlayer.h"
#include "Utils/GC.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

// The scene view's set-up and BSP walk on a synthetic 20,000-node model, beside the plain scan-line fill
// of the same triangles into a 2048 x 1080 byte mask: the occlusion work against the least a rasteriser
// of those triangles must do. The walk's row also counts the allocations of a steady frame.

namespace
{
	constexpr int NodeCount = 20000;

	// Squares facing an eye at the origin that looks down +X, scattered through its view; node i has
	// children 2i + 1 (behind) and 2i + 2 (in front), each on the plane of its own square.
	UModel* MakeModel()
	{
		UModel* model = GC::New<UModel>(NameString("BenchModel"), nullptr, ObjectFlags::NoFlags);
		std::mt19937 random(63);
		std::uniform_real_distribution<float> unit(0.0f, 1.0f);
		for (int i = 0; i < NodeCount; i++)
		{
			float d = 200.0f + unit(random) * 20000.0f;
			float y = (unit(random) * 2.0f - 1.0f) * d * 0.9f;
			float z = (unit(random) * 2.0f - 1.0f) * d * 0.5f;
			float h = 5.0f + unit(random) * 0.02f * d;
			BspSurface surface;
			surface.Base = int32_t(model->Points.size());
			BspNode node;
			node.Plane = vec4(1, 0, 0, d);
			node.Surface = int32_t(model->Surfaces.size());
			node.FirstVertex = int32_t(model->Verts.size());
			node.VertexCount = 4;
			node.Back = 2 * i + 1 < NodeCount ? 2 * i + 1 : -1;
			node.Front = 2 * i + 2 < NodeCount ? 2 * i + 2 : -1;
			for (vec3 corner : { vec3(d, y - h, z - h), vec3(d, y + h, z - h), vec3(d, y + h, z + h), vec3(d, y - h, z + h) })
			{
				model->Verts.push_back({ int32_t(model->Points.size()), 0 });
				model->Points.push_back(corner);
			}
			model->Surfaces.push_back(surface);
			model->Nodes.push_back(node);
		}
		return model;
	}

	struct QuietDevice : RecordingRenderDevice
	{
		void SetSceneFrame(SceneFrame*) override {}
		void DrawSurface(SurfaceInfo*, SurfaceFacet*) override {}
	};

	struct Scene
	{
		Scene()
		{
			World.Viewport->SizeX = 2048;
			World.Viewport->SizeY = 1080;
			World.World.Level->Model = MakeModel();
		}

		void Setup()
		{
			Coords axes = CameraAxes(Rotator());
			Render.RootView.Setup(vec3(0.0f), CameraWorldToView(axes, vec3(0.0f)), axes, false, 0, {}, vec4(0, 0, 0, 1));
		}

		SceneWorld World;
		QuietDevice Device;
		RenderSubsystem Render{ &Device, &World };
	};

	Scene& TheScene()
	{
		static Scene scene;
		return scene;
	}

	// The plain fill: each square's two triangles projected and filled row by row, no clipping, no
	// occlusion.
	void FillMask(const UModel& model, const mat4& worldToClip, std::vector<uint8_t>& mask)
	{
		std::fill(mask.begin(), mask.end(), 0);
		auto screen = [&](const vec3& p) {
			vec4 c = worldToClip * vec4(p, 1.0f);
			return vec2((c.x / c.w + 1.0f) * 1024.0f, (1.0f - c.y / c.w) * 540.0f);
		};
		auto fill = [&](vec2 a, vec2 b, vec2 c) {
			if (b.y < a.y)
				std::swap(a, b);
			if (c.y < b.y)
				std::swap(b, c);
			if (b.y < a.y)
				std::swap(a, b);
			int y0 = std::max(0, int(a.y + 0.5f)), y1 = std::min(1080, int(c.y + 0.5f));
			for (int y = y0; y < y1; y++)
			{
				float fy = float(y) + 0.5f;
				float xl = a.x + (c.x - a.x) * (fy - a.y) / (c.y - a.y);
				float xs = fy < b.y ? a.x + (b.x - a.x) * (fy - a.y) / std::max(b.y - a.y, 1e-6f)
									: b.x + (c.x - b.x) * (fy - b.y) / std::max(c.y - b.y, 1e-6f);
				int x0 = std::clamp(int(std::min(xl, xs) + 0.5f), 0, 2048), x1 = std::clamp(int(std::max(xl, xs) + 0.5f), 0, 2048);
				if (x1 > x0)
					std::memset(&mask[size_t(y) * 2048 + size_t(x0)], 1, size_t(x1 - x0));
			}
		};
		for (const BspNode& node : model.Nodes)
		{
			const vec3* p = &model.Points[uint64_t(model.Verts[uint64_t(node.FirstVertex)].Point)];
			fill(screen(p[0]), screen(p[1]), screen(p[2]));
			fill(screen(p[0]), screen(p[2]), screen(p[3]));
		}
	}
}

static void BM_SceneViewSetup20000Nodes(benchmark::State& state)
{
	Scene& scene = TheScene();
	scene.Setup(); // warmed up: the lists and rows grow once
	AllocationCount::Allocations = 0;
	AllocationCount::Counting = true;
	for (auto _ : state)
	{
		scene.Setup();
		benchmark::DoNotOptimize(scene.Render.RootView.OpaqueSurfaces.size());
	}
	AllocationCount::Counting = false;
	state.counters["allocs/frame"] = double(AllocationCount::Allocations) / double(state.iterations());
	state.counters["visible"] = double(scene.Render.RootView.OpaqueSurfaces.size());
	state.counters["nodes"] = double(NodeCount);
}
BENCHMARK(BM_SceneViewSetup20000Nodes)->Unit(benchmark::kMillisecond);

static void BM_ScanlineFillOfTheSameTriangles(benchmark::State& state)
{
	Scene& scene = TheScene();
	scene.Setup();
	const SceneFrame& frame = scene.Render.RootView.Frame;
	mat4 worldToClip = frame.Projection * frame.WorldToView;
	std::vector<uint8_t> mask(size_t(2048) * 1080);
	for (auto _ : state)
	{
		FillMask(*scene.World.World.Level->Model, worldToClip, mask);
		benchmark::DoNotOptimize(mask.data());
	}
	state.counters["nodes"] = double(NodeCount);
}
BENCHMARK(BM_ScanlineFillOfTheSameTriangles)->Unit(benchmark::kMillisecond);

// DrawMeshActor of a LOD mesh of 1,000 triangles lit by 8 lights and crossed by 4 fog volumes, into a
// device that takes the polygons and does nothing, beside the plain mat4 transform of the corners of
// the same triangles: the cost of posing, texturing and lighting every corner against the least any
// drawing of them must do.

namespace
{
	constexpr int MeshRings = 21;
	constexpr int MeshSegments = 25;

	// A sphere of rings x segments quads, two triangles each (1,050 triangles), in two frames.
	ULodMesh* SphereMesh(UTexture* texture)
	{
		ULodMesh* mesh = GC::New<ULodMesh>(NameString("BenchSphere"), nullptr, ObjectFlags::NoFlags);
		int perFrame = (MeshRings + 1) * MeshSegments;
		for (int frame = 0; frame < 2; frame++)
		{
			float radius = frame == 0 ? 64.0f : 72.0f;
			for (int r = 0; r <= MeshRings; r++)
			{
				float pitch = 3.14159265f * (float(r) / float(MeshRings) - 0.5f);
				for (int s = 0; s < MeshSegments; s++)
				{
					float yaw = 6.2831853f * float(s) / float(MeshSegments);
					mesh->Vertices.push_back(vec3(std::cos(pitch) * std::cos(yaw), std::cos(pitch) * std::sin(yaw), std::sin(pitch)) * radius);
				}
			}
		}
		for (int v = 0; v < perFrame; v++)
			mesh->Wedges.push_back({ uint16_t(v), uint8_t(v * 7), uint8_t(v * 3) });
		for (int r = 0; r < MeshRings; r++)
		{
			for (int s = 0; s < MeshSegments; s++)
			{
				uint16_t a = uint16_t(r * MeshSegments + s), b = uint16_t(r * MeshSegments + (s + 1) % MeshSegments);
				uint16_t c = uint16_t(a + MeshSegments), d = uint16_t(b + MeshSegments);
				mesh->Faces.push_back({ { a, b, d }, 0 });
				mesh->Faces.push_back({ { a, d, c }, 0 });
			}
		}
		mesh->Materials.push_back({ 0, 0 });
		mesh->Textures.push_back(texture);
		mesh->FrameVertexCount = perFrame;
		mesh->FrameCount = 2;
		MeshAnimSequence all;
		all.Name = NameString("All");
		all.FrameCount = 2;
		mesh->AnimSequences.push_back(all);
		mesh->Scale = vec3(1, 1, 1);
		mesh->Bounds = BoundingBox(vec3(-72, -72, -72), vec3(72, 72, 72));
		mesh->BoundingSphere = vec4(0, 0, 0, 72);
		mesh->ComputeMeshTransform();
		mesh->ComputeFaceNormals();
		return mesh;
	}

	struct NullMeshDevice : RecordingRenderDevice
	{
		void SetSceneFrame(SceneFrame*) override {}
		void DrawGouraudPolygon(TextureInfo*, GouraudVertex* points, int32_t, uint32_t) override { benchmark::DoNotOptimize(points[0].Light); }
	};

	struct MeshScene
	{
		MeshScene()
		{
			World.Build(SceneWorld::BoxRoom());
			World.CameraLocation = vec3(100, 256, 128);
			Actor = SceneFixtures::Place(World, "Actor", "BenchMesh", vec3(500, 256, 128));
			Actor->DrawType() = 2;
			Actor->Mesh() = SphereMesh(SceneFixtures::Texture("BenchSkin", 64, 0xFFFFFFFF, 0xFF808080));
			Actor->AnimSequence() = NameString("All");
			Actor->AnimFrame() = 0.25f;
			for (int i = 0; i < 12; i++)
			{
				UActor* light = SceneFixtures::Place(World, "Light", "BenchLight" + std::to_string(i), vec3(450 + 10 * i, 200 + 10 * i, 100));
				light->LightType() = 1;
				light->LightBrightness() = 200;
				light->LightRadius() = 20;
				// The last four are fog volumes.
				if (i >= 8)
					light->VolumeRadius() = 20;
			}
			for (UActor* actor : World.World.Level->Actors)
				actor->GetBoundingBox();
			Coords axes = CameraAxes(Rotator());
			Render.RootView.Setup(World.CameraLocation, CameraWorldToView(axes, World.CameraLocation), axes, false, 0, {}, vec4(0, 0, 0, 1));
		}

		SceneWorld World;
		NullMeshDevice Device;
		RenderSubsystem Render{ &Device, &World };
		UActor* Actor = nullptr;
	};
}

static void BM_DrawMeshActorLod1000Triangles(benchmark::State& state)
{
	MeshScene scene;
	Array<vec3> points;
	for (auto _ : state)
	{
		points.resize(0);
		benchmark::DoNotOptimize(scene.Render.RootView.DrawMeshActor(points, scene.Actor, 0, false));
	}
	state.counters["triangles"] = double(static_cast<ULodMesh*>(scene.Actor->Mesh().Get())->Faces.size());
}
BENCHMARK(BM_DrawMeshActorLod1000Triangles)->Unit(benchmark::kMicrosecond);

static void BM_Mat4TransformOfTheSameCorners(benchmark::State& state)
{
	MeshScene scene;
	ULodMesh* mesh = static_cast<ULodMesh*>(scene.Actor->Mesh().Get());
	mat4 objectToWorld = mat4::translate(500, 256, 128) * mesh->MeshTransform;
	for (auto _ : state)
	{
		vec4 sum(0.0f, 0.0f, 0.0f, 0.0f);
		for (const LodFace& face : mesh->Faces)
		{
			for (uint16_t corner : face.Index)
			{
				vec4 p = objectToWorld * vec4(mesh->Vertices[mesh->Wedges[corner].VertexIndex], 1.0f);
				sum = sum + p;
			}
		}
		benchmark::DoNotOptimize(sum);
	}
	state.counters["triangles"] = double(mesh->Faces.size());
}
BENCHMARK(BM_Mat4TransformOfTheSameCorners)->Unit(benchmark::kMicrosecond);
