/*
 * Shows the engine's native side as text: the members a class factory sets up, the classes a game
 * registers, and where script properties were resolved to. Create builds one object and passes it
 * through the Print functions, where each Family call prints its part only if the object has that
 * type. The offset commands read a shared table of records whose offsets are filled in when
 * StartGame opens the game folder, so that call has to come before any offset is read.
 */
#include "Probe.h"

#include "UObject/NativeClassList.h"
#include "Package/PackageManager.h"
#include "UObject/PropertyOffsets.h"
#include "UObject/World/UActor.h"
#include "UObject/UArrayProperty.h"
#include "UObject/World/UBrush.h"
#include "UObject/UClass.h"
#include "UObject/World/UClient.h"
#include "UObject/Extension/UConEvent.h"
#include "UObject/UConst.h"
#include "UObject/Extension/UConversation.h"
#include "UObject/World/UDecal.h"
#include "UObject/World/UDeusExPlayer.h"
#include "UObject/Extension/UDXGameDirectory.h"
#include "UObject/Extension/UDXTextParser.h"
#include "UObject/UEnum.h"
#include "UObject/UFixedArrayProperty.h"
#include "UObject/Extension/UFlag.h"
#include "UObject/Resources/UFont.h"
#include "UObject/UFunction.h"
#include "UObject/Extension/UGC.h"
#include "UObject/Network/UInternetLink.h"
#include "UObject/Level/ULevel.h"
#include "UObject/World/ULevelInfo.h"
#include "UObject/Extension/UListWindow.h"
#include "UObject/UMapProperty.h"
#include "UObject/Resources/UMesh.h"
#include "UObject/Level/UModel.h"
#include "UObject/Resources/UMusic.h"
#include "UObject/Resources/UPalette.h"
#include "UObject/World/UPawn.h"
#include "UObject/World/UPlayer.h"
#include "UObject/UProperty.h"
#include "UObject/World/URMusic_Player.h"
#include "UObject/Extension/UScaleWindow.h"
#include "UObject/Resources/USound.h"
#include "UObject/UStructProperty.h"
#include "UObject/Extension/UTabGroupWindow.h"
#include "UObject/UTextBuffer.h"
#include "UObject/Extension/UTextWindow.h"
#include "UObject/Resources/UTexture.h"
#include "UObject/World/UVeltrinAudioDevice.h"
#include "UObject/Network/UVeltrinNetworkDevice.h"
#include "UObject/World/UVeltrinRenderDevice.h"
#include "UObject/Extension/UWindow.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

namespace
{
	// Every class of the list, whatever the game: the probe shows what each factory builds.
	NativeClasses AllNativeClasses()
	{
		// Filled afresh per call and separate from the registry a game would use, so classes of
		// different games can stand side by side.
		NativeClasses registry;
		// Walks the enum by number, so its steps must stay consecutive, with Core first and
		// RMusicPlayer last. A step placed after RMusicPlayer would be left out until this bound
		// is moved.
		for (int step = int(NativeClassStep::Core); step <= int(NativeClassStep::RMusicPlayer); step++)
			RegisterNativeClassRows(registry, GetNativeClassRows(NativeClassStep(step)));
		return registry;
	}

	// Prints one member per line: its name and its value.
	class MemberPrinter
	{
	public:
		// The other overloads all end here, so the "name value" line format is set in this one
		// place.
		void Print(const char* name, const std::string& value) { std::cout << name << " " << value << "\n"; }
		// Needed because a string literal converts to bool more readily than to std::string.
		// Without this overload Print(name, "set") would print true.
		void Print(const char* name, const char* value) { Print(name, std::string(value)); }
		void Print(const char* name, bool value) { Print(name, value ? "true" : "false"); }
		void Print(const char* name, int64_t value) { Print(name, std::to_string(value)); }
		void Print(const char* name, uint64_t value) { Print(name, std::to_string(value)); }
		// The narrower integer overloads widen to one of the two 64-bit ones. An exact match for
		// int32_t and uint32_t matters, since the compiler could not choose among the other number
		// types by itself.
		void Print(const char* name, int32_t value) { Print(name, int64_t(value)); }
		void Print(const char* name, uint32_t value) { Print(name, uint64_t(value)); }
		void Print(const char* name, int16_t value) { Print(name, int64_t(value)); }
		void Print(const char* name, uint16_t value) { Print(name, uint64_t(value)); }
		// Widened so that it prints as digits: a byte of 65 gives 65 and not the letter A.
		void Print(const char* name, uint8_t value) { Print(name, uint64_t(value)); }
		void Print(const char* name, double value) { Print(name, Number(value)); }
		void Print(const char* name, float value) { Print(name, Number(value)); }
		void Print(const char* name, const NameString& value) { Print(name, value.ToString()); }
		void Print(const char* name, const vec3& v) { Print(name, "(" + Number(v.x) + ", " + Number(v.y) + ", " + Number(v.z) + ")"); }
		void Print(const char* name, const vec4& v)
		{
			Print(name, "(" + Number(v.x) + ", " + Number(v.y) + ", " + Number(v.z) + ", " + Number(v.w) + ")");
		}
		// The channels are printed as decimal numbers in the order R, G, B, A, whatever their
		// order in memory.
		void Print(const char* name, const Color& c)
		{
			Print(name, "(R=" + std::to_string(c.R) + ", G=" + std::to_string(c.G) + ", B=" + std::to_string(c.B) + ", A=" + std::to_string(c.A) + ")");
		}
		// Gives three lines, with the part added to the name: Bounds becomes Bounds.Min,
		// Bounds.Max and Bounds.IsValid. The corners are printed even when IsValid is false.
		void Print(const char* name, const BoundingBox& box)
		{
			std::string prefix = name;
			Print((prefix + ".Min").c_str(), box.Min);
			Print((prefix + ".Max").c_str(), box.Max);
			Print((prefix + ".IsValid").c_str(), box.IsValid);
		}
		// Takes pointers to any class derived from UObject, as the compiler prefers a base class
		// pointer over bool. Only the name is printed and the object is not followed, so links
		// that lead back to the start cannot cause a loop.
		void Print(const char* name, const UObject* object) { Print(name, object ? object->Name.ToString() : std::string("null")); }
		// A pointer to something other than a script object: whether it is set.
		void PrintPointer(const char* name, const void* pointer) { Print(name, pointer ? "set" : "null"); }
		// The quotes make an empty text visible and show spaces at either end. Quotes or line
		// breaks inside the text are printed as they are.
		void PrintText(const char* name, const std::string& text) { Print(name, "\"" + text + "\""); }
		template<typename Container>
		void PrintCount(const char* name, const Container& items)
		{
			// Works for any container with size(). The elements are not printed, so a large buffer
			// still takes one line.
			Print(name, "count " + std::to_string(items.size()));
		}

	private:
		static std::string Number(double value)
		{
			// %g keeps six significant digits: 0.25 prints as 0.25, but 1234567 prints as
			// 1.23457e+06, so values that differ only further down look the same. Its longest
			// result is far shorter than the buffer.
			char text[64];
			std::snprintf(text, sizeof(text), "%g", value);
			return text;
		}
	};

	// Calls print when the object is a T; the families below go from the root to the leaves.
	template<typename T, typename Print>
	void Family(UObject* object, MemberPrinter& out, Print print)
	{
		// The cast also succeeds for classes derived from T, so an object gets the lines of each
		// listed base class as well as its own. For other objects it gives null and nothing is
		// printed.
		if (T* typed = dynamic_cast<T*>(object))
			print(*typed, out);
	}

	// Prints the members every object has, then those of the reflection classes such as fields,
	// structs, functions and properties. The object must not be null, as its header is read
	// without a test.
	void PrintObjectModel(UObject* o, MemberPrinter& p)
	{
		p.Print("Name", o->Name);
		// Prints the name of the class object, which for Create is the one it made itself.
		p.Print("Class", o->Class);
		p.PrintPointer("Package", o->Package);
		p.Print("ExportIndex", o->ExportIndex);
		// The casts here and below fix which Print overload is called, whatever integer or enum
		// type the member has. The flags come out as one decimal number.
		p.Print("ObjectFlags", uint32_t(o->Flags));
		p.Print("PropertyData.Size", uint64_t(o->PropertyData.Size));
		p.PrintPointer("StateFrame", o->StateFrame.get());

		// Inside the lambdas, p is the lambda's own parameter and hides the outer one. Both are
		// the same printer, since Family passes it on by reference, and the lambdas capture
		// nothing.
		Family<UField>(o, p, [](UField& f, MemberPrinter& p) {
			p.Print("SuperField", f.SuperField);
			p.Print("Next", f.Next);
		});
		Family<UConst>(o, p, [](UConst& c, MemberPrinter& p) { p.PrintText("ValueText", c.Value); });
		Family<UEnum>(o, p, [](UEnum& e, MemberPrinter& p) { p.PrintCount("ElementNames", e.ElementNames); });
		Family<UStruct>(o, p, [](UStruct& s, MemberPrinter& p) {
			p.Print("BaseStruct", s.BaseStruct);
			p.Print("Children", s.Children);
			p.PrintCount("Properties", s.Properties);
			p.Print("Alignment", uint64_t(s.Alignment));
			p.Print("StructSize", uint64_t(s.StructSize));
		});
		Family<UFunction>(o, p, [](UFunction& f, MemberPrinter& p) {
			p.Print("NativeIndex", f.NativeIndex);
			p.Print("OperatorPrecedence", f.OperatorPrecedence);
			p.Print("FunctionFlags", f.FunctionFlags);
			p.Print("ReplicationOffset", f.ReplicationOffset);
			// The printed label need not match the member: here NativeOwner shows DeclaringStruct,
			// and further down FunctionsByName shows Functions. Whoever compares the output
			// depends on the label, so renaming a member should leave it alone.
			p.Print("NativeOwner", f.DeclaringStruct);
		});
		Family<UState>(o, p, [](UState& s, MemberPrinter& p) {
			p.Print("ProbeMask", s.ProbeMask);
			p.Print("IgnoreMask", s.IgnoreMask);
			p.Print("LabelTableOffset", s.LabelTableOffset);
			p.Print("StateFlags", s.StateFlags);
			p.PrintCount("FunctionsByName", s.Functions);
		});
		Family<UTextBuffer>(o, p, [](UTextBuffer& t, MemberPrinter& p) {
			p.Print("Pos", t.Pos);
			p.Print("Top", t.Top);
			p.PrintText("Text", t.Text);
		});
		Family<UProperty>(o, p, [](UProperty& u, MemberPrinter& p) {
			p.Print("ArrayDimension", u.ArrayDim);
			p.Print("PropertyFlags", u.PropertyFlags);
			p.Print("Category", u.Category);
			p.Print("ReplicationOffset", u.ReplicationOffset);
			p.Print("DataOffset", uint64_t(u.DataOffset));
			p.Print("BitfieldMask", u.BitfieldMask);
			// An enum value, printed as its number. Reordering the enum changes this output.
			p.Print("ValueType", int32_t(u.ValueType));
		});
		Family<UByteProperty>(o, p, [](UByteProperty& u, MemberPrinter& p) { p.Print("Enum", u.Enum); });
		Family<UObjectProperty>(o, p, [](UObjectProperty& u, MemberPrinter& p) { p.Print("ObjectClass", u.ObjectClass); });
		Family<UClassProperty>(o, p, [](UClassProperty& u, MemberPrinter& p) { p.Print("MetaClass", u.MetaClass); });
		Family<UStructProperty>(o, p, [](UStructProperty& u, MemberPrinter& p) { p.Print("Struct", u.Struct); });
		Family<UArrayProperty>(o, p, [](UArrayProperty& u, MemberPrinter& p) { p.Print("Inner", u.Inner); });
		Family<UFixedArrayProperty>(o, p, [](UFixedArrayProperty& u, MemberPrinter& p) {
			p.Print("Inner", u.Inner);
			p.Print("Count", u.Count);
		});
		Family<UMapProperty>(o, p, [](UMapProperty& u, MemberPrinter& p) {
			p.Print("KeyProperty", u.KeyProperty);
			p.Print("ValueProperty", u.ValueProperty);
		});
	}

	// Covers level data, textures, fonts, sounds, music and the viewport. Pixel, sample and vertex
	// data appear only as counts, so a new object shows mostly zeros and any starting value its
	// constructor chose.
	void PrintResources(UObject* o, MemberPrinter& p)
	{
		Family<UPrimitive>(o, p, [](UPrimitive& u, MemberPrinter& p) {
			p.Print("Bounds", u.Bounds);
			p.Print("BoundingSphere", u.BoundingSphere);
		});
		Family<UMesh>(o, p, [](UMesh& u, MemberPrinter& p) {
			p.Print("MeshBounds", u.MeshBounds);
			p.Print("MeshBoundingSphere", u.MeshBoundingSphere);
		});
		Family<UVectors>(o, p, [](UVectors& u, MemberPrinter& p) { p.PrintCount("Elements", u.Elements); });
		Family<UVerts>(o, p, [](UVerts& u, MemberPrinter& p) {
			p.PrintCount("Verts", u.Verts);
			p.Print("SideCount", u.SideCount);
		});
		Family<ULevelBase>(o, p, [](ULevelBase& u, MemberPrinter& p) {
			p.PrintCount("Actors", u.Actors);
			// The URL is spread over one line per part. Texts are quoted and the options only
			// counted, so two URLs that differ just in an option's text print alike.
			p.PrintText("MapURL.Protocol", u.MapURL.Protocol);
			p.PrintText("MapURL.Host", u.MapURL.Host);
			p.Print("MapURL.Port", u.MapURL.Port);
			p.Print("MapURL.Extra", u.MapURL.Extra);
			p.PrintText("MapURL.Map", u.MapURL.Map);
			p.PrintCount("MapURL.Options", u.MapURL.Options);
			p.PrintText("MapURL.Portal", u.MapURL.Portal);
		});
		Family<ULevel>(o, p, [](ULevel& u, MemberPrinter& p) {
			p.PrintCount("ReachSpecs", u.ReachSpecs);
			p.Print("Model", u.Model);
			p.Print("TickParity", u.TickParity);
		});
		Family<UPalette>(o, p, [](UPalette& u, MemberPrinter& p) { p.PrintCount("Colors", u.Colors); });
		Family<UTexture>(o, p, [](UTexture& u, MemberPrinter& p) {
			p.Print("Format", u.Format);
			p.PrintCount("Mips", u.Mips);
			// Comes from a call and not from a member, unlike the Mips count above it, so the two
			// counts can differ.
			p.PrintCount("LoadedMips", u.StoredMips());
			p.PrintCount("CompressedMips", u.CompressedMips);
			p.Print("TextureChanged", u.TextureChanged);
			p.Print("UpdateFrame", u.UpdateFrame);
			p.Print("Primed", u.Primed);
		});
		Family<UFireTexture>(o, p, [](UFireTexture& u, MemberPrinter& p) {
			p.PrintCount("WorkBuffer", u.WorkBuffer);
			// sizeof gives the table's size in bytes, not its contents. This holds only while
			// FadeTable is an array inside the object; for a pointer it would give the size of the
			// pointer.
			p.Print("FadeTable", std::to_string(sizeof(u.FadeTable)) + " bytes");
			p.Print("FadeTableHeat", u.FadeTableHeat);
			p.PrintCount("DynamicSparks", u.DynamicSparks);
			p.PrintCount("Sparks", u.Sparks);
		});
		Family<UWaterTexture>(o, p, [](UWaterTexture& u, MemberPrinter& p) {
			// Both buffers are listed, so a difference in their sizes shows. CurrentBuffer is
			// printed below them.
			p.PrintCount("SimulationBuffers[0]", u.SimulationBuffers[0]);
			p.PrintCount("SimulationBuffers[1]", u.SimulationBuffers[1]);
			p.Print("CurrentBuffer", u.CurrentBuffer);
		});
		Family<UScriptedTexture>(o, p, [](UScriptedTexture& u, MemberPrinter& p) { p.Print("LastRenderTime", u.LastRenderTime); });
		Family<UFont>(o, p, [](UFont& u, MemberPrinter& p) {
			p.PrintCount("Pages", u.Pages);
			p.Print("TrailerValue", u.TrailerValue);
		});
		Family<USound>(o, p, [](USound& u, MemberPrinter& p) {
			p.Print("Format", u.Format);
			p.PrintCount("Data", u.Data);
			p.PrintCount("Samples", u.Samples);
			p.Print("Duration", u.Duration);
			p.Print("SampleRate", u.SampleRate);
			p.Print("ChannelCount", u.ChannelCount);
			// A handle and not a script object, so only set or null is printed. An address would
			// differ from run to run.
			p.PrintPointer("DeviceHandle", u.DeviceHandle);
			p.Print("Looping", u.Looping);
			p.Print("LoopStart", u.LoopStart);
			p.Print("LoopEnd", u.LoopEnd);
			p.PrintCount("Phonemes", u.Phonemes);
		});
		Family<UMusic>(o, p, [](UMusic& u, MemberPrinter& p) {
			p.Print("Format", u.Format);
			p.PrintCount("Data", u.Data);
		});
		Family<UViewport>(o, p, [](UViewport& u, MemberPrinter& p) {
			p.Print("ViewX", u.ViewX);
			p.Print("ViewY", u.ViewY);
			p.Print("SizeX", u.SizeX);
			p.Print("SizeY", u.SizeY);
			p.Print("Active", u.Active);
		});
	}

	// Covers the client, network, render and audio devices. Most of these members are settings, so
	// the output shows the values they have straight after construction, before this probe loads
	// any configuration.
	void PrintDevices(UObject* o, MemberPrinter& p)
	{
		Family<UVeltrinClient>(o, p, [](UVeltrinClient& u, MemberPrinter& p) {
			p.PrintText("FullClassName", u.FullClassName);
			p.Print("StartupFullscreen", u.StartupFullscreen);
			p.Print("WindowedViewportX", u.WindowedViewportX);
			p.Print("WindowedViewportY", u.WindowedViewportY);
			p.Print("WindowedColorBits", u.WindowedColorBits);
			p.Print("FullscreenViewportX", u.FullscreenViewportX);
			p.Print("FullscreenViewportY", u.FullscreenViewportY);
			p.Print("FullscreenColorBits", u.FullscreenColorBits);
			p.Print("Brightness", u.Brightness);
			p.Print("UseJoystick", u.UseJoystick);
			p.Print("UseDirectInput", u.UseDirectInput);
			p.Print("MinDesiredFrameRate", u.MinDesiredFrameRate);
			p.Print("Decals", u.Decals);
			p.Print("NoDynamicLights", u.NoDynamicLights);
			p.PrintText("TextureDetail", u.TextureDetail);
			p.PrintText("SkinDetail", u.SkinDetail);
		});
		Family<UVeltrinNetworkDevice>(o, p, [](UVeltrinNetworkDevice& u, MemberPrinter& p) { p.PrintText("FullClassName", u.FullClassName); });
		Family<UVeltrinRenderDevice>(o, p, [](UVeltrinRenderDevice& u, MemberPrinter& p) {
			p.PrintText("FullClassName", u.FullClassName);
			p.Print("Translucency", u.Translucency);
			p.Print("VolumetricLighting", u.VolumetricLighting);
			p.Print("ShinySurfaces", u.ShinySurfaces);
			p.Print("Coronas", u.Coronas);
			p.Print("HighDetailActors", u.HighDetailActors);
		});
		Family<UVeltrinAudioDevice>(o, p, [](UVeltrinAudioDevice& u, MemberPrinter& p) {
			p.PrintText("FullClassName", u.FullClassName);
			p.Print("AudioViewport", u.AudioViewport);
			// get() only looks at the pointer the audio device owns, and ownership stays with the
			// device.
			p.PrintPointer("OutputDevice", u.OutputDevice.get());
			p.PrintCount("SoundChannels", u.SoundChannels);
			p.Print("CurrentSong", u.CurrentSong);
			p.Print("CurrentSongSection", u.CurrentSongSection);
			p.Print("NextSoundId", u.NextSoundId);
			p.Print("UseFilter", u.UseFilter);
			p.Print("UseSurround", u.UseSurround);
			p.Print("UseStereo", u.UseStereo);
			p.Print("UseCDMusic", u.UseCDMusic);
			p.Print("UseDigitalMusic", u.UseDigitalMusic);
			p.Print("UseSpatial", u.UseSpatial);
			p.Print("UseReverb", u.UseReverb);
			p.Print("Use3dHardware", u.Use3dHardware);
			p.Print("LowSoundQuality", u.LowSoundQuality);
			p.Print("ReverseStereo", u.ReverseStereo);
			p.Print("Latency", u.Latency);
			p.Print("OutputRate", u.OutputRate);
			p.Print("Channels", u.Channels);
			p.Print("MusicVolume", u.MusicVolume);
			p.Print("SoundVolume", u.SoundVolume);
			p.Print("SpeechVolume", u.SpeechVolume);
			p.Print("AmbientFactor", u.AmbientFactor);
		});
	}

	// Covers the engine's bookkeeping on actors, such as collision, light and animation caches,
	// and then the members of particular actor classes. Script properties are not listed here.
	void PrintActors(UObject* o, MemberPrinter& p)
	{
		Family<UActor>(o, p, [](UActor& a, MemberPrinter& p) {
			p.PrintCount("AIEvents", a.AIEvents);
			p.PrintCount("AIEventCallbacks", a.AIEventCallbacks);
			p.Print("InCollisionHash", a.InCollisionHash);
			p.Print("CollisionHashCenter", a.CollisionHashCenter);
			p.Print("CollisionHashExtent", a.CollisionHashExtent);
			p.Print("CollisionQueryMark", a.CollisionQueryMark);
			p.Print("LightKeyLocation", a.LightKeyLocation);
			p.Print("LightKeyRadius", a.LightKeyRadius);
			p.Print("LightKeyParams", a.LightKeyParams);
			p.Print("LightKeyBrightness", a.LightKeyBrightness);
			p.Print("LightChangedStamp", a.LightChangedStamp);
			p.Print("LightCheckedStamp", a.LightCheckedStamp);
			p.Print("LightGatherMark", a.LightGatherMark);
			p.Print("FlickerOn", a.FlickerOn);
			p.Print("NextFlickerTime", a.NextFlickerTime);
			p.Print("ActorLightsDirty", a.ActorLightsDirty);
			p.Print("ActorLightsLocation", a.ActorLightsLocation);
			p.PrintCount("ActorLights", a.ActorLights);
			p.Print("RenderBounds", a.RenderBounds);
			p.PrintPointer("LinkedNode", a.LinkedNode);
			p.Print("PrevInNode", a.PrevInNode);
			p.Print("NextInNode", a.NextInNode);
			// The bound has to match the length of AnimFrames. Each entry gives three lines, the
			// first being AnimFrames[0].FrameOffsetA.
			for (int i = 0; i < 5; i++)
			{
				const AnimFrameCache& frames = a.AnimFrames[i];
				std::string prefix = "AnimFrames[" + std::to_string(i) + "]";
				// The joined string is a temporary that lives until the end of the statement, so
				// the pointer from c_str() stays valid for the call. Print must not keep it.
				p.Print((prefix + ".FrameOffsetA").c_str(), frames.FrameOffsetA);
				p.Print((prefix + ".FrameOffsetB").c_str(), frames.FrameOffsetB);
				p.Print((prefix + ".Alpha").c_str(), frames.Alpha);
			}
			p.Print("RenderMark", a.RenderMark);
			p.Print("SleepTimeLeft", a.SleepTimeLeft);
			p.Print("ActorIndex", a.ActorIndex);
			p.PrintCount("ChildActors", a.ChildActors);
			p.PrintCount("BasedActors", a.BasedActors);
			p.Print("OnLadder", a.OnLadder);
			p.Print("LadderDirection", a.LadderDirection);
		});
		Family<UPawn>(o, p, [](UPawn& u, MemberPrinter& p) { p.Print("FindingPath", u.FindingPath); });
		Family<UDeusExPlayer>(o, p, [](UDeusExPlayer& u, MemberPrinter& p) { p.Print("GameDirectory", u.GameDirectory); });
		Family<URMusic_Player>(o, p, [](URMusic_Player& u, MemberPrinter& p) { p.Print("Playing", u.Playing); });
		Family<UDecal>(o, p, [](UDecal& u, MemberPrinter& p) { p.PrintCount("AttachedNodes", u.AttachedNodes); });
		Family<UMover>(o, p, [](UMover& u, MemberPrinter& p) {
			p.Print("BoundsCached", u.BoundsCached);
			p.Print("BoundsCenter", u.BoundsCenter);
			p.Print("BoundsRadius", u.BoundsRadius);
			p.Print("LightMapId", u.LightMapId);
		});
		Family<UInternetLink>(o, p, [](UInternetLink& u, MemberPrinter& p) {
			// Tests only whether a lookup exists, and does not wait for it or read its result.
			p.Print("Lookup", u.Lookup ? "pending" : "none");
			p.Print("LastError", u.LastError);
			// The address is printed as one plain decimal number and not in dotted form: Addr 1
			// with port 80 gives 1:80.
			p.Print("ResolvedAddress", std::to_string(u.ResolvedAddress.Addr) + ":" + std::to_string(u.ResolvedAddress.Port));
			p.Print("ResolveState", u.ResolveState);
			p.Print("LocalAddress", std::to_string(u.LocalAddress.Addr) + ":" + std::to_string(u.LocalAddress.Port));
		});
		// An open socket prints the word open and not its number, which the system picks anew on
		// each run. A closed one prints -1.
		Family<UTcpLink>(o, p, [](UTcpLink& u, MemberPrinter& p) { p.Print("SocketHandle", u.Socket.IsOpen() ? "open" : "-1"); });
		Family<UUdpLink>(o, p, [](UUdpLink& u, MemberPrinter& p) { p.Print("SocketHandle", u.Socket.IsOpen() ? "open" : "-1"); });
		Family<ULevelInfo>(o, p, [](ULevelInfo& u, MemberPrinter& p) {
			// A reference, so the URL is not copied. It has parts that the MapURL of a level does
			// not print, such as the two file extensions.
			const URL& url = u.LevelURL;
			p.PrintText("LevelURL.Protocol", url.Protocol);
			p.PrintText("LevelURL.ProtocolDescription", url.ProtocolDescription);
			p.PrintText("LevelURL.Name", url.Name);
			p.PrintText("LevelURL.Map", url.Map);
			p.PrintText("LevelURL.Host", url.Host);
			p.PrintText("LevelURL.Portal", url.Portal);
			p.PrintText("LevelURL.MapExtension", url.MapExtension);
			p.PrintText("LevelURL.SaveExtension", url.SaveExtension);
			p.Print("LevelURL.Port", url.Port);
			p.PrintCount("LevelURL.Options", url.Options);
		});
	}

	// Covers the flag, directory, text parser and conversation classes of the Deus Ex extension.
	// For classes of other games no cast succeeds and nothing is printed.
	void PrintDeusEx(UObject* o, MemberPrinter& p)
	{
		Family<UFlagBase>(o, p, [](UFlagBase& u, MemberPrinter& p) {
			p.PrintCount("FlagIterators", u.FlagIterators);
			// A setting of the hash table itself, so it can be read even while the table is empty.
			p.Print("FlagIterators.MaxLoadFactor", u.FlagIterators.max_load_factor());
			p.Print("NextIteratorId", u.NextIteratorId);
			p.PrintCount("FlagClasses", u.FlagClasses);
		});
		Family<UDXGameDirectory>(o, p, [](UDXGameDirectory& u, MemberPrinter& p) { p.PrintText("CurrentDirectory", u.CurrentDirectory.string()); });
		Family<UDXTextParser>(o, p, [](UDXTextParser& u, MemberPrinter& p) { p.Print("OpenTextObject", u.OpenTextObject); });
		Family<UConAudioList>(o, p, [](UConAudioList& u, MemberPrinter& p) { p.PrintCount("Sounds", u.Sounds); });
		Family<UConEventRandomLabel>(o, p, [](UConEventRandomLabel& u, MemberPrinter& p) { p.PrintCount("Labels", u.Labels); });
	}

	// Covers the window classes from UWindow down to particular controls, and the drawing context
	// UGC.
	void PrintWindows(UObject* o, MemberPrinter& p)
	{
		Family<UWindow>(o, p, [](UWindow& w, MemberPrinter& p) {
			p.Print("NeedsWindowReady", w.NeedsWindowReady);
			p.Print("WidthSet", w.WidthSet);
			p.Print("HeightSet", w.HeightSet);
			p.Print("BaselineOffset", w.BaselineOffset);
			p.Print("UnderlineHeight", w.UnderlineHeight);
			p.Print("AbsoluteX", w.AbsoluteX);
			p.Print("AbsoluteY", w.AbsoluteY);
			p.PrintCount("Timers", w.Timers);
			p.Print("NextTimerId", w.NextTimerId);
		});
		Family<UClipWindow>(o, p, [](UClipWindow& u, MemberPrinter& p) {
			p.Print("ChildPositionX", u.ChildPositionX);
			p.Print("ChildPositionY", u.ChildPositionY);
		});
		Family<UEditWindow>(o, p, [](UEditWindow& u, MemberPrinter& p) { p.Print("TextModified", u.TextModified); });
		Family<URootWindow>(o, p, [](URootWindow& u, MemberPrinter& p) { p.Print("RenderViewportSet", u.RenderViewportSet); });
		Family<UTextLogWindow>(o, p, [](UTextLogWindow& u, MemberPrinter& p) {
			p.PrintCount("LogLines", u.LogLines);
			p.Print("LogClock", u.LogClock);
		});
		Family<UComputerWindow>(o, p, [](UComputerWindow& u, MemberPrinter& p) { p.PrintText("ScreenText", u.ScreenText); });
		Family<UListWindow>(o, p, [](UListWindow& u, MemberPrinter& p) {
			p.PrintCount("Columns", u.Columns);
			p.PrintCount("Rows", u.Rows);
			p.Print("NextRowId", u.NextRowId);
			p.Print("ColumnsNeedExpanding", u.ColumnsNeedExpanding);
			p.Print("HighlightTextColor", u.HighlightTextColor);
		});
		Family<UScaleWindow>(o, p, [](UScaleWindow& u, MemberPrinter& p) {
			p.PrintCount("TickLabels", u.TickLabels);
			p.Print("CurrentValue", u.CurrentValue);
		});
		Family<UButtonWindow>(o, p, [](UButtonWindow& u, MemberPrinter& p) {
			// The bound has to match the length of StateAppearances. Each state gives two colours
			// and a texture, which prints as null when none is set.
			for (int i = 0; i < 6; i++)
			{
				const ButtonStateAppearance& look = u.StateAppearances[i];
				std::string prefix = "StateAppearances[" + std::to_string(i) + "]";
				p.Print((prefix + ".ButtonColor").c_str(), look.ButtonColor);
				p.Print((prefix + ".TextColor").c_str(), look.TextColor);
				p.Print((prefix + ".Texture").c_str(), look.Texture);
			}
		});
		Family<UToggleWindow>(o, p, [](UToggleWindow& u, MemberPrinter& p) { p.Print("ToggleState", u.ToggleState); });
		Family<UGC>(o, p, [](UGC& u, MemberPrinter& p) {
			p.Print("SpecialTextEnabled", u.SpecialTextEnabled);
			p.Print("DrawOffsetX", u.DrawOffsetX);
			p.Print("DrawOffsetY", u.DrawOffsetY);
			// The casts drop any fraction, so an edge at 10.7 prints as 10. The order is left,
			// top, right, bottom.
			p.Print("ClipRect", "(" + std::to_string(int(u.ClipRect.Left)) + ", " + std::to_string(int(u.ClipRect.Top)) + ", " +
				std::to_string(int(u.ClipRect.Right)) + ", " + std::to_string(int(u.ClipRect.Bottom)) + ")");
			p.PrintCount("ClipStack", u.ClipStack);
		});
	}

	// Makes one object of a registered class through its factory and prints its engine-side members.
	int Create(const std::vector<std::string>& args)
	{
		// The dot is required because the name is split at the first one: Engine.Pawn gives
		// package Engine and class Pawn. Anything after a second dot stays in the class name.
		if (args.size() != 1 || args[0].find('.') == std::string::npos)
			ProbeUsageError("usage: create PACKAGE.CLASS");
		std::string packageName = args[0].substr(0, args[0].find('.'));
		std::string className = args[0].substr(args[0].find('.') + 1);

		NativeClasses registry = AllNativeClasses();
		// The lookup goes by class name alone, so the package is compared afterwards. A known
		// class under the wrong package is refused with the same message as an unknown one. The
		// entry is read while the registry is still in scope.
		const NativeClassEntry* entry = registry.Find(NameString(className));
		if (!entry || !(entry->PackageName == NameString(packageName)))
			throw std::runtime_error("No native class " + args[0]);

		// A bare class object, made only for this command and given no base. No game package is
		// opened, so the members printed come from native code and not from script defaults.
		UClass* cls = GC::New<UClass>(NameString(className), nullptr, ObjectFlags::Native);
		// The object is named after its class with a 0 added, so class Pawn gives Pawn0 on the
		// Name line.
		UObject* object = registry.NewObject(NameString(className + "0"), cls, ObjectFlags::NoFlags);

		MemberPrinter out;
		// Each function tests the object's type itself, so all of them can be called for any
		// class. Their order fixes the order of the output.
		PrintObjectModel(object, out);
		PrintResources(object, out);
		PrintDevices(object, out);
		PrintActors(object, out);
		PrintDeusEx(object, out);
		PrintWindows(object, out);
		return 0;
	}
}

namespace
{
	// Prints "Package.Class base Base" per registered class, sorted by class name, then the count.
	int NativeClassesCommand(const std::vector<std::string>& args)
	{
		const char* usage = "usage: native-classes --game NAME --engine V --build V [--sub N] [--root DIR]";
		std::vector<std::string> rest;
		// Parsing starts at argument 0, as no folder comes first here. Arguments the parser does
		// not know end up in rest, and for this command any such leftover is an error.
		GameLaunchInfo info = ParseGameOptions(args, 0, args.size(), rest, usage);
		if (!rest.empty())
			ProbeUsageError(usage);
		NativeClasses registry;
		// The same function that main hands to PackageManager, so the list matches what a game
		// with these options would register.
		RegisterGameNativeClasses(registry, info);

		std::vector<std::string> lines;
		for (const auto& [key, entry] : registry.GetEntries())
		{
			// A class without a base prints the word none in lower case, whatever spelling the
			// name type itself uses.
			std::string base = entry.BaseClassName.IsNone() ? "none" : entry.BaseClassName.ToString();
			lines.push_back(entry.PackageName.ToString() + "." + entry.ClassName.ToString() + " base " + base);
		}
		// Compares from behind the first dot, so the package plays no part: "Engine.Actor base
		// Object" comes before "Core.Object base none", as Actor sorts before Object. Capital
		// letters sort before small ones.
		std::sort(lines.begin(), lines.end(), [](const std::string& a, const std::string& b) {
			return a.substr(a.find('.') + 1) < b.substr(b.find('.') + 1);
		});
		for (const std::string& line : lines)
			std::cout << line << "\n";
		std::cout << "count " << registry.Count() << "\n";
		return 0;
	}

	// The game folder's manager as the game builds it, which resolves the records for the game.
	std::unique_ptr<PackageManager> StartGame(const GameLaunchInfo& info)
	{
		return OpenGameFolder(info);
	}

	std::string OffsetText(const PropertyDataOffset& offset)
	{
		// All bits set marks an offset that was not resolved. Offset 0 is a valid place and prints
		// as 0.
		if (offset.DataOffset == ~size_t(0))
			return "unresolved";
		std::string text = std::to_string(offset.DataOffset);
		// A mask of 1 is left out, so only other bits are shown: offset 40 with mask 4 gives "40
		// mask 0x4", while with mask 1 it gives "40".
		if (offset.BitfieldMask != 1)
		{
			// Room for the eight hex digits of a 32-bit mask and the closing zero.
			char mask[16];
			std::snprintf(mask, sizeof(mask), "%x", offset.BitfieldMask);
			text += " mask 0x" + std::string(mask);
		}
		return text;
	}

	// Prints each field of one record with its resolved offset after resolving for the game.
	int OffsetsCommand(const std::vector<std::string>& args)
	{
		const char* usage = "usage: offsets ROOT --game NAME --engine V --build V [--sub N] CLASS";
		std::vector<std::string> rest;
		GameLaunchInfo info = ParseGameOptions(args, 0, args.size(), rest, usage);
		// The parser leaves the two plain arguments in their order, so rest[0] is the game folder
		// and rest[1] the class.
		if (rest.size() != 2)
			ProbeUsageError(usage);
		info.RootFolderText = rest[0];
		// Looked up before the game folder is opened, so a mistyped class fails without that work.
		const PropertyOffsetRecord* record = FindPropertyOffsetRecord(rest[1].c_str());
		if (!record)
			throw std::runtime_error("No property offset record " + rest[1]);
		// Called for its effect on the shared records: before it the offsets are not yet those of
		// this game. The manager is kept to the end of the function though it is not used again.
		auto packages = StartGame(info);
		std::cout << record->Package << "." << record->Class << " " << record->FieldCount << " fields\n";
		// Lists every field of the record without testing its gate, so fields meant for other
		// games can show up as unresolved.
		for (uint32_t i = 0; i < record->FieldCount; i++)
			std::cout << record->Fields[i].Name << " " << OffsetText(*record->Fields[i].Offset) << "\n";
		return 0;
	}

	// The records and fields the game's resolution reaches; with --root also those it resolved there.
	int OffsetsSummaryCommand(const std::vector<std::string>& args)
	{
		const char* usage = "usage: offsets-summary --game NAME --engine V --build V [--sub N] [--root DIR]";
		std::vector<std::string> rest;
		GameLaunchInfo info = ParseGameOptions(args, 0, args.size(), rest, usage);
		if (!rest.empty())
			ProbeUsageError(usage);
		// This first count needs only the game options. It tells how many records and fields
		// should be resolved, which can then be held against the resolved counts below.
		size_t records = 0, fields = 0;
		for (const PropertyOffsetRecord& record : GetPropertyOffsetRecords())
		{
			if (!PropertyRecordGroupHolds(record.Group, info))
				continue;
			records++;
			// The gate test adds 1 or 0 per field. A record whose group holds is counted even if
			// none of its fields pass.
			for (uint32_t i = 0; i < record.FieldCount; i++)
				fields += PropertyFieldGateHolds(record.Fields[i].Gate, info);
		}
		std::cout << "records " << records << "\nfields " << fields << "\n";
		// Without a folder there is nothing to resolve against, so the command ends here with
		// success.
		if (info.RootFolderText.empty())
			return 0;

		auto packages = StartGame(info);
		// Counted from the offsets themselves, with no group or gate test, so a field resolved
		// against expectation shows as a higher number. A record with 3 of 5 fields resolved adds
		// 1 to the records and 3 to the fields.
		size_t resolvedRecords = 0, resolvedFields = 0;
		for (const PropertyOffsetRecord& record : GetPropertyOffsetRecords())
		{
			size_t resolved = 0;
			for (uint32_t i = 0; i < record.FieldCount; i++)
				resolved += record.Fields[i].Offset->DataOffset != ~size_t(0);
			resolvedRecords += resolved != 0;
			resolvedFields += resolved;
		}
		std::cout << "resolved records " << resolvedRecords << "\nresolved fields " << resolvedFields << "\n";
		return 0;
	}
}

// Each row holds the command's name, its help text and its handler. The names share one list with
// those of all other groups, where main runs the first match, so a new name must not be in use
// elsewhere.
ProbeCommands GetNativeProbeCommands()
{
	return {
		{ "create", "PACKAGE.CLASS: one object of a native class from its factory, with its engine-side members", Create },
		{ "native-classes", "--game NAME --engine V --build V [--sub N] [--root DIR]: the classes the game registers, and their count", NativeClassesCommand },
		{ "offsets", "ROOT --game NAME --engine V --build V [--sub N] CLASS: each field of a property offset record as the game resolves it", OffsetsCommand },
		{ "offsets-summary", "--game NAME --engine V --build V [--sub N] [--root DIR]: how many records and fields the game resolves", OffsetsSummaryCommand },
	};
}
