/*
 * Builds, in memory, the reflected class, level and actor that animation code works on, without
 * loading a package. The constructor copies the shared property offset tables, lays out the class,
 * points the tables at that layout, and only then creates the objects, whose accessors depend on
 * those offsets. Handlers are native functions registered under the class name, and a call to one
 * lands in Calls and then in OnCall. The destructor puts the saved tables back, so a later user of
 * the same tables sees the offsets that were there before.
 */
#include "Support/AnimationActorFixture.h"

#include "Support/StructMembers.h"
#include "UObject/World/UActor.h"
#include "UObject/UClass.h"
#include "UObject/UFunction.h"
#include "UObject/World/ULevelInfo.h"
#include "UObject/UProperty.h"
#include "UObject/UStructProperty.h"
#include "Utils/GC.h"
#include "VM/Frame.h"
#include "VM/NativeFunc.h"

#include <initializer_list>

namespace
{
	// A property with no outer object. It belongs to a struct only once ChainMembers links it, and
	// ArrayDim has to be set before that struct is laid out.
	template<typename T>
	T* Member(const std::string& name, int32_t arrayDim = 1)
	{
		T* prop = GC::New<T>(NameString(name), nullptr, ObjectFlags::NoFlags);
		prop->ArrayDim = arrayDim;
		return prop;
	}

	// The struct is laid out before it is returned, so a class that embeds it through StructMember
	// is laid out afterwards with the member type complete.
	UStruct* FloatStruct(const std::string& name, std::initializer_list<const char*> fields)
	{
		UStruct* result = GC::New<UStruct>(NameString(name), nullptr, ObjectFlags::NoFlags);
		std::vector<UField*> members;
		for (const char* field : fields)
			members.push_back(Member<UFloatProperty>(field));
		ChainMembers(result, members);
		result->LayoutProperties();
		return result;
	}

	UStructProperty* StructMember(const std::string& name, UStruct* type, int32_t arrayDim = 1)
	{
		UStructProperty* prop = Member<UStructProperty>(name, arrayDim);
		prop->SetStruct(type);
		return prop;
	}

	// Chaining, layout and data initialisation must run in this order: the layout walks the
	// chained members, and the class's own property data is set up from the finished layout.
	UClass* MakeClass(const std::string& name, UClass* base, const std::vector<UField*>& members)
	{
		UClass* cls = GC::New<UClass>(NameString(name), base, ObjectFlags::NoFlags);
		ChainMembers(cls, members);
		cls->LayoutProperties();
		cls->PropertyData.Init(cls);
		return cls;
	}

	// The property names of the fixture's Actor; the offsets of the same names are resolved.
	const char* const ResolvedFields[] = { "Level", "bDeleteMe", "Mesh", "AnimSequence", "AnimFrame", "AnimRate", "AnimLast", "AnimMinRate",
		"TweenRate", "OldAnimRate", "bAnimLoop", "bAnimFinished", "bAnimNotify", "Velocity", "MultiSkins", "RemoteRole", "BlendAnimSequence",
		"BlendAnimFrame", "BlendAnimRate", "BlendTweenRate", "BlendAnimLast", "BlendAnimMinRate", "OldBlendAnimRate", "SimBlendAnim" };
}

AnimationActorFixture::AnimationActorFixture(const std::vector<std::string>& handlers)
	: SavedActor(PropOffsets_Actor), SavedLevelInfo(PropOffsets_LevelInfo)
{
	UStruct* vector = FloatStruct("Vector", { "X", "Y", "Z" });
	UStruct* plane = FloatStruct("Plane", { "X", "Y", "Z", "W" });
	ActorClass = MakeClass("FixtureActor", nullptr, {
		Member<UObjectProperty>("Level"), Member<UBoolProperty>("bDeleteMe"), Member<UObjectProperty>("Mesh"),
		Member<UNameProperty>("AnimSequence"), Member<UFloatProperty>("AnimFrame"), Member<UFloatProperty>("AnimRate"),
		Member<UFloatProperty>("AnimLast"), Member<UFloatProperty>("AnimMinRate"), Member<UFloatProperty>("TweenRate"),
		Member<UFloatProperty>("OldAnimRate"), Member<UBoolProperty>("bAnimLoop"), Member<UBoolProperty>("bAnimFinished"),
		Member<UBoolProperty>("bAnimNotify"), StructMember("Velocity", vector), Member<UObjectProperty>("MultiSkins", 8),
		Member<UByteProperty>("RemoteRole"), Member<UNameProperty>("BlendAnimSequence", 4), Member<UFloatProperty>("BlendAnimFrame", 4),
		Member<UFloatProperty>("BlendAnimRate", 4), Member<UFloatProperty>("BlendTweenRate", 4), Member<UFloatProperty>("BlendAnimLast", 4),
		Member<UFloatProperty>("BlendAnimMinRate", 4), Member<UFloatProperty>("OldBlendAnimRate", 4), StructMember("SimBlendAnim", plane, 4) });
	ActorClass->ProbeMask = ~uint64_t(0);
	// Deriving from the actor class gives the level object the actor properties too, with
	// bBegunPlay added to them.
	UClass* levelInfoClass = MakeClass("FixtureLevelInfo", ActorClass, { Member<UBoolProperty>("bBegunPlay") });

	for (const PropertyOffsetRecord& record : GetPropertyOffsetRecords())
	{
		// Records of other classes keep the offsets they had.
		if (std::string(record.Class) != "Actor")
			continue;
		for (uint32_t i = 0; i < record.FieldCount; i++)
		{
			// Names are compared as text, and a field that is not in ResolvedFields is left
			// untouched.
			for (const char* name : ResolvedFields)
			{
				if (std::string(record.Fields[i].Name) == name)
					*record.Fields[i].Offset = ActorClass->GetPropertyDataOffset(NameString(name));
			}
		}
	}
	PropOffsets_LevelInfo.bBegunPlay = levelInfoClass->GetPropertyDataOffset(NameString("bBegunPlay"));

	// Created after the bBegunPlay offset is set, because the accessor used below goes through it.
	ULevelInfo* level = GC::New<ULevelInfo>(NameString("LevelInfo0"), levelInfoClass, ObjectFlags::NoFlags);
	level->PropertyData.Init(levelInfoClass);
	level->bBegunPlay() = true;
	Level = level;
	// Level must be assigned first: NewActor stores it in the actor it makes.
	Actor = NewActor("AnimatedActor");
	for (const std::string& handler : handlers)
		AddHandler(handler);
}

AnimationActorFixture::~AnimationActorFixture()
{
	PropOffsets_Actor = SavedActor;
	PropOffsets_LevelInfo = SavedLevelInfo;
}

void AnimationActorFixture::AddHandler(const std::string& name)
{
	UFunction* func = GC::New<UFunction>(NameString(name), nullptr, ObjectFlags::NoFlags);
	func->FunctionFlags = UFunction::FunctionNative;
	// The function is created without an outer object, so its owner is set by hand.
	func->DeclaringStruct = ActorClass;
	func->LayoutProperties();
	func->UseNativeLocals();
	ActorClass->FunctionsByName[func->Name] = func;
	// The lambda keeps a copy of the name but only a pointer to the fixture, so handlers may be
	// called only while the fixture lives.
	NativeFunctions::RegisterNativeFunc(ActorClass->Name, func->Name, 0, [this, name](UObject*, ExpressionValue*) {
		// Recorded before OnCall runs, so the callback finds its own call as the last entry.
		Calls.push_back(name);
		if (OnCall)
			OnCall(name);
	});
}

UActor* AnimationActorFixture::NewActor(const std::string& name)
{
	UActor* actor = GC::New<UActor>(NameString(name), ActorClass, ObjectFlags::NoFlags);
	actor->PropertyData.Init(ActorClass);
	actor->Level() = Level;
	return actor;
}

void AnimationActorFixture::GiveStateFrame()
{
	Actor->StateFrame = std::make_shared<Frame>();
}

// Returns -1 while the actor has no state frame, that is until GiveStateFrame or the code under
// test supplies one.
int32_t AnimationActorFixture::LatentAction() const
{
	return Actor->StateFrame ? Actor->StateFrame->LatentState : -1;
}
