// A native of the Deus Ex graphics context called from script: GC.DrawStretchedTexture (nine arguments)
// through the virtual machine's native call and its binder, beside the same drawing called directly, both
// into one renderer that keeps the last tile. Each run also counts the heap allocations per call.
#include "Engine.h"
#include "Native/Network/NUdpLink.h"
#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "Support/CountingOperatorNew.h"
#include "Support/HomeScope.h"
#include "Support/MiniGame.h"
#include "Support/WindowFixture.h"
#include "UObject/UClass.h"
#include "UObject/UFunction.h"
#include "UObject/World/UPlayer.h"
#include "UObject/Extension/UGC.h"
#include "UObject/Network/UInternetLink.h"
#include "UObject/Resources/UTexture.h"
#include "UObject/Extension/WindowRenderer.h"
#include "UObject/Extension/WindowSystem.h"
#include "VM/ExpressionValue.h"
#include "VM/Frame.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <stdexcept>

using AllocationCount::Allocations;
using AllocationCount::Counting;

namespace
{
	// Keeps the last tile and counts them, without allocating.
	class LastTileRenderer : public WindowRenderer
	{
	public:
		uint64_t Tiles = 0;
		float LastX = 0.0f;

		void DrawDeviceTile(UTexture*, uint32_t, float x, float, float, float, float, float, float, float, float, const vec4&, const vec4&) override
		{
			Tiles++;
			LastX = x;
		}
		void Draw2DLine(uint32_t, bool, const vec4&, const vec3&, const vec3&) override {}
		void DrawText(UObject*, float, float&, const vec4&, uint32_t, const std::string&) override {}
		void SetCanvasSceneFrame() override {}
		void ClearDepth() override {}
		void DrawViewportWindowScene(UViewportWindow*) override {}
	};

	// The Deus Ex kit's engine with its graphics context ready to draw a 32 x 16 texture.
	struct GCDrawing
	{
		HomeScope Home;
		MiniGame Game{ { "DeusEx", 500, 1112 } };
		Engine Eng{ Game.Info };
		LastTileRenderer Renderer;
		UGC* GC = nullptr;
		UTexture* Texture = nullptr;
		UFunction* Native = nullptr;

		GCDrawing()
		{
			Eng.Objects.Viewport->SizeX = 800;
			Eng.Objects.Viewport->SizeY = 600;
			WindowSystem::SetWindowRenderer(&Renderer);
			GC = Eng.Extension.GC;
			GC->SetClipRect(0, 0, 800, 600);
			GC->SetStyle(1);
			Texture = MakeWindowTestTexture("T", 32, 16);
			UClass* cls = Eng.Packages()->FindClass(NameString("Extension.GC"));
			auto found = cls ? cls->FunctionsByName.find(NameString("DrawStretchedTexture")) : decltype(cls->FunctionsByName.end()){};
			if (!cls || found == cls->FunctionsByName.end())
				throw std::runtime_error("the kit declares no GC.DrawStretchedTexture");
			Native = found->second;
		}
		~GCDrawing() { WindowSystem::SetWindowRenderer(nullptr); }
	};

	// Runs body once per iteration and reports the tiles drawn and the allocations per call.
	template<typename Body>
	void CountedLoop(benchmark::State& state, GCDrawing& drawing, Body&& body)
	{
		body(); // warmed up: the first call may build lasting state
		drawing.Renderer.Tiles = 0;
		Allocations = 0;
		Counting = true;
		for (auto _ : state)
			body();
		Counting = false;
		double calls = double(state.iterations());
		state.counters["allocs/call"] = double(Allocations) / calls;
		state.counters["tiles/call"] = double(drawing.Renderer.Tiles) / calls;
	}
}

static void BM_GCDrawStretchedTextureFromScript(benchmark::State& state)
{
	GCDrawing drawing;
	ExpressionValue args[9] = { ExpressionValue::FloatValue(10), ExpressionValue::FloatValue(20), ExpressionValue::FloatValue(64),
		ExpressionValue::FloatValue(32), ExpressionValue::FloatValue(0), ExpressionValue::FloatValue(0), ExpressionValue::FloatValue(32),
		ExpressionValue::FloatValue(16), ExpressionValue::ObjectValue(drawing.Texture) };
	CountedLoop(state, drawing, [&] { benchmark::DoNotOptimize(Frame::CallNative(drawing.Native, drawing.GC, ArrayView<ExpressionValue>(args, 9))); });
}
BENCHMARK(BM_GCDrawStretchedTextureFromScript);

static void BM_GCDrawStretchedTextureDirect(benchmark::State& state)
{
	GCDrawing drawing;
	CountedLoop(state, drawing, [&] {
		drawing.GC->DrawStretchedTexture(10, 20, 64, 32, 0, 0, 32, 16, drawing.Texture);
		benchmark::DoNotOptimize(drawing.Renderer.LastX);
	});
}
BENCHMARK(BM_GCDrawStretchedTextureDirect);

namespace
{
	// A UdpLink of the Deus Ex kit bound to a port of the system's choice, and a receiver on 127.0.0.1 that
	// each iteration empties, so that the socket buffers never fill.
	struct UdpSending
	{
		HomeScope Home;
		MiniGame Game{ { "DeusEx", 500, 1112 } };
		PackageManager Packages{ Game.Info };
		UUdpLink* Link = nullptr;
		int Receiver = -1;
		IpAddr To;
		std::string Text = std::string(64, 'x');

		UdpSending()
		{
			UClass* cls = Packages.FindClass(NameString("IpDrv.UdpLink"));
			cls->LoadNow();
			Link = UObject::Cast<UUdpLink>(Packages.GetPackage(NameString("Transient"))->NewObject(NameString("UdpLink0"), cls, ObjectFlags::NoFlags, true));
			if (Link->BindPort(0) == 0)
				throw std::runtime_error("no UDP port");
			Receiver = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
			sockaddr_in address{};
			address.sin_family = AF_INET;
			address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
			socklen_t size = sizeof(address);
			if (::bind(Receiver, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
				::getsockname(Receiver, reinterpret_cast<sockaddr*>(&address), &size) != 0)
				throw std::runtime_error("no loopback receiver");
			To = { int32_t(address.sin_addr.s_addr), int32_t(address.sin_port) };
		}
		~UdpSending() { ::close(Receiver); }

		void Drain()
		{
			char buffer[128];
			while (::recv(Receiver, buffer, sizeof(buffer), 0) > 0)
			{
			}
		}
	};

	UdpSending& TheUdpSending()
	{
		static UdpSending sending;
		return sending;
	}
}

// 64 bytes through the UdpLink.SendText native (its checks, the copy, the send).
static void BM_UdpSendTextNative(benchmark::State& state)
{
	UdpSending& s = TheUdpSending();
	uint32_t word = 0;
	BitfieldBool sent{ &word, 1 };
	for (auto _ : state)
	{
		NUdpLink::SendText(s.Link, s.To, s.Text, sent);
		benchmark::DoNotOptimize(word);
		s.Drain();
	}
}
BENCHMARK(BM_UdpSendTextNative);

// The peer: the same 64 bytes by a bare sendto on the same socket.
static void BM_UdpBareSendto(benchmark::State& state)
{
	UdpSending& s = TheUdpSending();
	sockaddr_in to{};
	to.sin_family = AF_INET;
	to.sin_addr.s_addr = uint32_t(s.To.Addr);
	to.sin_port = uint16_t(s.To.Port);
	for (auto _ : state)
	{
		benchmark::DoNotOptimize(::sendto(s.Link->Socket.GetHandle(), s.Text.data(), s.Text.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof(to)));
		s.Drain();
	}
}
BENCHMARK(BM_UdpBareSendto);
