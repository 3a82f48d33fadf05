#include "Render/ActorLighting.h"
#include "Render/LightCache.h"
#include "Render/RenderHost.h"
#include "Render/RenderSubsystem.h"
#include "Render/SceneView.h"
#include "Render/ScenePolyFlags.h"

#include "Utils/GameLaunchInfo.h"
#include "UObject/World/UActor.h"
#include "UObject/World/UInventory.h"
#include "UObject/Level/ULevel.h"
#include "UObject/World/ULevelInfo.h"
#include "UObject/Resources/UMesh.h"
#include "UObject/World/UPawn.h"
#include "UObject/Resources/UTexture.h"
#include "UObject/World/UZoneInfo.h"

#include <algorithm>
#include <cmath>

namespace
{
	// Faces whose material has this bit are never drawn.
	constexpr uint32_t HiddenMaterial = 0x00000001;

	// The frames a mesh is drawn between: Frame0 and Frame1 are offsets of a frame's first vertex in the
	// mesh's vertex array, Alpha the way from the first to the second; a tween moves the result toward
	// the frame at TweenBase by Tween. A blend channel adds its offset from the first frame by Weight.
	struct MeshPose
	{
		int64_t Frame0 = 0;
		int64_t Frame1 = 0;
		float Alpha = 0.0f;
		int64_t TweenBase = 0;
		float Tween = 0.0f;
		float Weight = 1.0f;
	};

	// What a mesh path draws with, fixed for the whole call.
	struct MeshPathKind
	{
		bool Lod = false;
		bool Blended = false;
	};

	mat4 RotationMatrix(const Rotator& rotation)
	{
		return AxesMatrix(CameraAxes(rotation));
	}

	Rotator MeshRotation(const UMesh* mesh)
	{
		return Rotator(mesh->RotationOrigin[0], mesh->RotationOrigin[1], mesh->RotationOrigin[2]);
	}

	vec3 Transform(const mat4& m, const vec3& p)
	{
		vec4 r = m * vec4(p, 1.0f);
		return vec3(r.x, r.y, r.z);
	}

	// The pose at a position of a sequence (AnimFrame on the 0-to-1 scale of the sequence). A sequence
	// without frames is taken as one frame, so that it shows its first.
	MeshPose PoseAt(const MeshAnimSequence& sequence, int64_t verticesPerFrame, float position)
	{
		int64_t frames = std::max<int64_t>(sequence.FrameCount, 1);
		float d = float(frames) * position;
		// Positions far beyond the sequence come from damaged scripts; they stay in range.
		int64_t k = int64_t(std::min(d, 1.0e9f));
		int64_t frame = k % frames;
		MeshPose pose;
		pose.Frame0 = verticesPerFrame * (sequence.StartFrame + frame);
		pose.Frame1 = verticesPerFrame * (sequence.StartFrame + (k + 1) % frames);
		pose.Alpha = d - float(frame);
		return pose;
	}

	// A position that is not a number (a damaged script's) counts as 0.
	float Clamp01(float v)
	{
		return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
	}

	// One mesh drawn for one pass by one of the four paths.
	class MeshPath
	{
	public:
		MeshPath(SceneView& view, UActor* drawn, UActor* lighting, UMesh* mesh, MeshPathKind kind)
			: View(view), Renderer(*view.GetRenderer()), Drawn(drawn), Lighting(lighting), Mesh(mesh), Lod(kind.Lod ? static_cast<ULodMesh*>(mesh) : nullptr),
			  Blended(kind.Blended)
		{
		}

		bool Draw(Array<vec3>& points, const mat4& objectToWorld, float scale, const mat3& normalToWorld, bool translucentPass);

	private:
		bool SelectPose();
		void SelectBlendPoses();
		void SetupTextures();
		void CollectAttachmentPoints(Array<vec3>& points, const mat4& objectToWorld);
		uint32_t BaseFlags(UZoneInfo*& zone);
		// A vertex's entry in Vertices, or -1 when it lies outside the mesh's vertices and normals.
		int64_t Entry(int64_t frame, int64_t vertex) const
		{
			int64_t k = frame + vertex;
			return k >= 0 && k < VertexCount ? k : -1;
		}
		// The vertex of a face corner within a frame, or -1 when its remap entry is missing.
		int64_t CornerVertex(int64_t vertex) const;
		// Position and normal of one vertex in the pose; false when an index leaves the mesh.
		bool PoseVertex(int64_t i, float fatness, vec3& position, vec3& normal) const;

		SceneView& View;
		RenderSubsystem& Renderer;
		UActor* Drawn;
		UActor* Lighting;
		// The actor whose animation the mesh shows: the drawn actor or its owner.
		UActor* Animator = nullptr;
		UMesh* Mesh;
		ULodMesh* Lod;
		bool Blended;
		int64_t VertexCount = 0;
		MeshPose Pose;
		MeshPose Blends[4];
		int BlendCount = 0;
	};

	int64_t MeshPath::CornerVertex(int64_t vertex) const
	{
		if (!Lod || Lod->VertexRemap.empty())
			return vertex;
		return vertex >= 0 && uint64_t(vertex) < Lod->VertexRemap.size() ? int64_t(Lod->VertexRemap[uint64_t(vertex)]) : -1;
	}

	bool MeshPath::SelectPose()
	{
		// A weapon or an effect may be animated by its owner.
		Animator = Drawn;
		UActor* owner = Drawn->Owner();
		if (GameLaunchInfo::Running().EngineVersion > 219 && Drawn->bAnimByOwner() && owner)
			Animator = owner;
		UActor* animator = Animator;
		const MeshAnimSequence* sequence = Mesh->FindSequenceOrFirst(animator->AnimSequence());
		if (!sequence)
			return false;
		int64_t v = Mesh->FrameVertexCount;
		float d = float(std::max(sequence->FrameCount, 1)) * animator->AnimFrame();
		if (d >= 0.0f)
			Pose = PoseAt(*sequence, v, animator->AnimFrame());
		else
		{
			// Tweening into the sequence: from the recorded pose toward the sequence's first frame.
			const AnimFrameCache& from = animator->AnimFrames[0];
			Pose.Frame0 = from.FrameOffsetA;
			Pose.Frame1 = from.FrameOffsetB;
			Pose.Alpha = from.Alpha;
			Pose.TweenBase = v * sequence->StartFrame;
			Pose.Tween = Clamp01(d + 1.0f);
		}
		if (Blended)
			SelectBlendPoses();
		return true;
	}

	void MeshPath::SelectBlendPoses()
	{
		BlendCount = 0;
		UActor* actor = Animator;
		int64_t v = Mesh->FrameVertexCount;
		for (int c = 0; c < 4; c++)
		{
			NameString name = actor->BlendAnimSequence(size_t(c));
			const MeshAnimSequence* sequence = name.IsNone() ? nullptr : Mesh->FindSequence(name);
			if (!sequence)
				continue;
			float position = actor->BlendAnimFrame(size_t(c));
			float d = float(std::max(sequence->FrameCount, 1)) * position;
			MeshPose blend;
			if (d >= 0.0f)
				blend = PoseAt(*sequence, v, position);
			else
			{
				float t = Clamp01(d + 1.0f);
				const AnimFrameCache& from = actor->AnimFrames[1 + c];
				blend.TweenBase = v * sequence->StartFrame;
				if (from.Alpha < 0.0f)
				{
					// No recorded pose: the sequence's first frame fades in.
					blend.Frame0 = blend.Frame1 = blend.TweenBase;
					blend.Weight = t;
				}
				else
				{
					blend.Frame0 = from.FrameOffsetA;
					blend.Frame1 = from.FrameOffsetB;
					blend.Alpha = from.Alpha;
					blend.Tween = t;
				}
			}
			Blends[BlendCount++] = blend;
		}
	}

	void MeshPath::SetupTextures()
	{
		uint64_t n = Mesh->Textures.size();
		Array<UTexture*>& slots = Renderer.Scratch.MeshTextures;
		if (slots.size() < n)
		{
			uint64_t old = slots.size();
			slots.resize(n);
			for (uint64_t i = old; i < n; i++)
				slots[i] = nullptr;
		}
		Renderer.Scratch.MeshEnvironmentMap = nullptr;
		// The last resort: the last skin set among the mesh's slots (its materials for a LOD mesh).
		uint64_t searched = Lod ? Lod->Materials.size() : n;
		UTexture* lastSkin = nullptr;
		for (uint64_t j = 0; j < searched && j <= 7; j++)
		{
			if (UTexture* skin = Drawn->GetMeshTexture(int32_t(j)))
				lastSkin = skin;
		}
		for (uint64_t i = 0; i < n; i++)
		{
			UTexture* texture = Drawn->GetMeshTexture(int32_t(std::min<uint64_t>(i, 8)));
			if (!texture && i != 0)
				texture = Mesh->Textures[i];
			if (!texture)
				texture = Drawn->Skin();
			if (!texture && i == 0)
				texture = Mesh->Textures[0];
			if (!texture)
				texture = Drawn->Texture();
			if (!texture)
				texture = lastSkin;
			slots[i] = texture;
		}
		UTexture* environment = Drawn->Texture();
		if (!environment)
		{
			UZoneInfo* zone = Drawn->Region().Zone;
			environment = zone ? zone->EnvironmentMap().Get() : nullptr;
		}
		if (!environment)
		{
			ULevelInfo* level = Drawn->Level();
			environment = level ? level->EnvironmentMap().Get() : nullptr;
		}
		Renderer.Scratch.MeshEnvironmentMap = environment;
	}

	void MeshPath::CollectAttachmentPoints(Array<vec3>& points, const mat4& objectToWorld)
	{
		// The attachment faces index the vertices at the start of each frame directly.
		for (const LodFace& face : Lod->SpecialFaces)
		{
			for (int c = 0; c < 3; c++)
			{
				int64_t i = CornerVertex(face.Index[c]);
				int64_t k = i < 0 ? -1 : Entry(Pose.Frame0, i), m = i < 0 ? -1 : Entry(Pose.Frame1, i);
				if (k < 0 || m < 0)
					return;
				vec3 p = Mesh->Vertices[uint64_t(k)] * (1.0f - Pose.Alpha) + Mesh->Vertices[uint64_t(m)] * Pose.Alpha;
				if (Pose.Tween != 0.0f)
				{
					int64_t t = Entry(Pose.TweenBase, i);
					if (t < 0)
						return;
					p = p * (1.0f - Pose.Tween) + Mesh->Vertices[uint64_t(t)] * Pose.Tween;
				}
				points.push_back(Transform(objectToWorld, p));
			}
		}
	}

	uint32_t MeshPath::BaseFlags(UZoneInfo*& zone)
	{
		uint8_t style = Drawn->Style();
		uint32_t flags = style == 2 ? PolyFlag::Masked : (style == 3 ? PolyFlag::Translucent : (style == 4 ? PolyFlag::Modulated : 0));
		if (Drawn->bNoSmooth())
			flags |= PolyFlag::NoSmooth;
		if (Drawn->bSelected())
			flags |= 0x02000000;
		if (Drawn->bMeshEnviroMap())
			flags |= ScenePolyFlag::EnvironmentMapped;
		if (Drawn->bMeshCurvy())
			flags |= 0x00004000;
		PointRegion region = Drawn->Region();
		if (Drawn->bUnlit() || region.ZoneNumber == 0)
			flags |= ScenePolyFlag::Unlit;
		RenderHost* host = Renderer.Host();
		zone = host ? host->GetZoneInfo(region.ZoneNumber) : nullptr;
		return flags;
	}

	bool MeshPath::PoseVertex(int64_t i, float fatness, vec3& position, vec3& normal) const
	{
		const Array<vec3>& vertices = Mesh->Vertices;
		const Array<vec3>& normals = Mesh->GetVertexNormals();
		int64_t k = Entry(Pose.Frame0, i), m = Entry(Pose.Frame1, i);
		if (k < 0 || m < 0)
			return false;
		float a = Pose.Alpha;
		position = (vertices[uint64_t(k)] + normals[uint64_t(k)] * fatness) * (1.0f - a) + (vertices[uint64_t(m)] + normals[uint64_t(m)] * fatness) * a;
		normal = normals[uint64_t(k)] * (1.0f - a) + normals[uint64_t(m)] * a;
		if (Pose.Tween != 0.0f)
		{
			int64_t t = Entry(Pose.TweenBase, i);
			if (t < 0)
				return false;
			float w = Pose.Tween;
			position = position * (1.0f - w) + (vertices[uint64_t(t)] + normals[uint64_t(t)] * fatness) * w;
			normal = normal * (1.0f - w) + normals[uint64_t(t)] * w;
		}
		// Each blend channel adds how far its pose has moved the vertex from the mesh's first frame.
		int64_t base = Entry(0, i);
		for (int c = 0; c < BlendCount && base >= 0; c++)
		{
			const MeshPose& blend = Blends[c];
			if (blend.Weight <= 0.0f)
				continue;
			int64_t k0 = Entry(blend.Frame0, i), k1 = Entry(blend.Frame1, i);
			int64_t kt = blend.Tween != 0.0f ? Entry(blend.TweenBase, i) : base;
			if (k0 < 0 || k1 < 0 || kt < 0)
				continue;
			vec3 p = vertices[uint64_t(k0)] * (1.0f - blend.Alpha) + vertices[uint64_t(k1)] * blend.Alpha;
			vec3 n = normals[uint64_t(k0)] * (1.0f - blend.Alpha) + normals[uint64_t(k1)] * blend.Alpha;
			if (blend.Tween != 0.0f)
			{
				p = p * (1.0f - blend.Tween) + vertices[uint64_t(kt)] * blend.Tween;
				n = n * (1.0f - blend.Tween) + normals[uint64_t(kt)] * blend.Tween;
			}
			position += (p - vertices[uint64_t(base)]) * blend.Weight;
			// Only the LOD meshes move their normals with the channels.
			if (Lod)
				normal += (n - normals[uint64_t(base)]) * blend.Weight;
		}
		return true;
	}

	bool MeshPath::Draw(Array<vec3>& points, const mat4& objectToWorld, float scale, const mat3& normalToWorld, bool translucentPass)
	{
		VertexCount = int64_t(std::min(Mesh->Vertices.size(), Mesh->GetVertexNormals().size()));
		if (!SelectPose())
			return false;
		SetupTextures();
		if (Lod)
			CollectAttachmentPoints(points, objectToWorld);
		UZoneInfo* zone = nullptr;
		uint32_t baseFlags = BaseFlags(zone);
		RenderHost* host = Renderer.Host();
		ULevel* level = host ? host->GetLevel() : nullptr;
		const vec4& bounds = Mesh->BoundingSphere;
		vec4 sphere(Transform(objectToWorld, vec3(bounds.x, bounds.y, bounds.z)), scale * bounds.w);
		// Without a level the mesh is drawn black: there is no light to light it.
		ActorLighting light;
		if (level)
			LevelLights(level).SetupActorLighting(light, Lighting, zone, vec3(sphere.x, sphere.y, sphere.z), sphere.w);

		const float fatness = float(Drawn->Fatness()) * 0.0625f - 8.0f;
		const mat3 viewRotation(View.Frame.WorldToView * View.Frame.ObjectToWorld);
		const Array<UTexture*>& slots = Renderer.Scratch.MeshTextures;
		const uint64_t slotCount = Mesh->Textures.size();
		uint64_t faceCount = Lod ? Lod->Faces.size() : Mesh->Triangles.size();
		bool deferred = false;
		for (uint64_t f = 0; f < faceCount; f++)
		{
			uint32_t flags = baseFlags;
			uint64_t slot = 0;
			int64_t vertex[3];
			uint8_t uv[3][2];
			if (Lod)
			{
				const LodFace& face = Lod->Faces[f];
				if (face.MaterialIndex >= Lod->Materials.size())
					continue;
				const LodMaterial& material = Lod->Materials[face.MaterialIndex];
				if (material.PolyFlags & HiddenMaterial)
					continue;
				flags |= material.PolyFlags;
				slot = uint64_t(uint32_t(material.TextureIndex));
				bool corners = true;
				for (int c = 0; c < 3 && corners; c++)
				{
					corners = face.Index[c] < Lod->Wedges.size();
					if (!corners)
						break;
					const LodWedge& wedge = Lod->Wedges[face.Index[c]];
					vertex[c] = int64_t(wedge.VertexIndex) + Lod->SpecialVertexCount;
					uv[c][0] = wedge.U;
					uv[c][1] = wedge.V;
				}
				if (!corners)
					continue;
			}
			else
			{
				const MeshTriangle& triangle = Mesh->Triangles[f];
				if (uint32_t(triangle.TextureIndex) >= slotCount)
					continue;
				flags |= triangle.PolyFlags;
				slot = uint64_t(uint32_t(triangle.TextureIndex));
				for (int c = 0; c < 3; c++)
				{
					vertex[c] = triangle.VertexIndex[c];
					uv[c][0] = triangle.TexCoords[c][0];
					uv[c][1] = triangle.TexCoords[c][1];
				}
			}
			UTexture* texture = (flags & ScenePolyFlag::EnvironmentMapped) ? Renderer.Scratch.MeshEnvironmentMap : (slot < slotCount ? slots[slot] : nullptr);
			if (!texture || texture->Mips.empty())
				continue;
			bool translucent = (flags & ScenePolyFlag::TranslucentPass) != 0;
			if (translucent != translucentPass)
			{
				deferred |= translucent;
				continue;
			}

			Renderer.UpdateTexture(texture);
			TextureInfo info;
			Renderer.GetTextureInfo(info, texture);
			const float su = float(texture->Mips[0].USize) * (1.0f / 255.0f);
			const float sv = float(texture->Mips[0].VSize) * (1.0f / 255.0f);
			GouraudVertex corners[3];
			for (int c = 0; c < 3; c++)
			{
				vec3 position, normal;
				int64_t i = CornerVertex(vertex[c]);
				// A vertex outside the mesh ends the mesh: what was sent stays drawn.
				if (i < 0 || !PoseVertex(i, fatness, position, normal))
					return false;
				GouraudVertex& out = corners[c];
				out.Point = Transform(objectToWorld, position);
				vec3 worldNormal = normalize(normalToWorld * normal);
				out.U = float(uv[c][0]) * su;
				out.V = float(uv[c][1]) * sv;
				if (flags & ScenePolyFlag::EnvironmentMapped)
				{
					vec3 e = normalize(out.Point);
					vec3 reflected = e - worldNormal * (2.0f * dot(e, worldNormal));
					vec3 q = viewRotation * reflected;
					out.U = (q.x + 1.0f) * 128.0f * su;
					out.V = (q.y + 1.0f) * 128.0f * sv;
				}
				out.Light = light.VertexLight(out.Point, worldNormal, (flags & ScenePolyFlag::Unlit) != 0, (flags & ScenePolyFlag::TwoSided) != 0);
				out.Fog = light.VertexFog(out.Point);
			}
			FrameTimer timer(Renderer.Times, &FrameTimes::DrawCalls);
			View.Device->DrawGouraudPolygon(&info, corners, 3, flags | PolyFlag::VertexFog);
		}
		return deferred;
	}

	MeshPathKind PathFor(UMesh* mesh)
	{
		bool deusEx = IsDeusEx(GameLaunchInfo::Running());
		if (UObject::TryCast<USkeletalMesh>(mesh))
			return { true, false };
		if (UObject::TryCast<ULodMesh>(mesh))
			return { true, deusEx };
		return { false, deusEx };
	}

	bool DrawMesh(Array<vec3>& points, SceneView& view, UActor* drawn, UActor* lighting, UMesh* mesh, const mat4& objectToWorld, float scale,
		const mat3& normalToWorld, bool translucentPass)
	{
		MeshPath path(view, drawn, lighting, mesh, PathFor(mesh));
		return path.Draw(points, objectToWorld, scale, normalToWorld, translucentPass);
	}
}

bool SceneView::DrawMeshActor(Array<vec3>& attachmentPoints, UActor* actor, uint8_t unused, bool translucentPass)
{
	(void)unused;
	UMesh* mesh = actor->Mesh();
	if (!mesh)
		return false;
	Renderer->Stats.ActorsThisFrame++;
	RenderHost* host = Renderer->Host();
	ULevel* level = host ? host->GetLevel() : nullptr;
	if (level)
		LevelLights(level).UpdateActorLights(actor);

	vec3 at = actor->Location() + actor->PrePivot();
	float s = actor->DrawScale();
	mat4 rotation = RotationMatrix(actor->Rotation());
	mat4 objectToWorld = mat4::translate(at.x, at.y, at.z) * rotation * mat4::scale(s, s, s) * mesh->MeshTransform;
	mat3 normalToWorld(rotation * RotationMatrix(MeshRotation(mesh)));
	bool result = DrawMesh(attachmentPoints, *this, actor, actor, mesh, objectToWorld, s, normalToWorld, translucentPass);

	// A pawn with a LOD mesh holds its weapon at the first attachment face.
	UPawn* pawn = UObject::TryCast<UPawn>(actor);
	if (!pawn || !UObject::TryCast<ULodMesh>(mesh) || attachmentPoints.size() < 3)
		return result;
	UInventory* weapon = pawn->Weapon();
	UMesh* weaponMesh = weapon ? weapon->ObjectValue<UMesh>(PropOffsets_Inventory.ThirdPersonMesh).Get() : nullptr;
	if (!weaponMesh)
		return result;
	const vec3 p0 = attachmentPoints[0], p1 = attachmentPoints[1], p2 = attachmentPoints[2];
	vec3 x = normalize(p1 - p0);
	vec3 y = normalize(cross(x, p2 - p0));
	vec3 z = normalize(cross(x, y));
	vec3 origin = (p0 + p2) * 0.5f;
	mat4 frame = AxesMatrix({ vec3(0.0f), x, y, z });
	frame(0, 3) = origin.x;
	frame(1, 3) = origin.y;
	frame(2, 3) = origin.z;
	float ws = weapon->Value<float>(PropOffsets_Inventory.ThirdPersonScale);
	mat4 weaponToWorld = frame * mat4::scale(ws, ws, ws) * weaponMesh->MeshTransform;
	mat3 weaponNormals(frame * RotationMatrix(MeshRotation(weaponMesh)));
	bool weaponResult = DrawMesh(attachmentPoints, *this, weapon, actor, weaponMesh, weaponToWorld, ws, weaponNormals, translucentPass);
	return weaponResult || result;
}
