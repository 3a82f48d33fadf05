#!/usr/bin/env python3
"""Generates the property offset records and their accessors.

Development tool only: reads the record list Tools/PropertyOffsetRecords.json (a JSON array of records in
resolution order, each with its package, class, group, record gate and fields with their game conditions;
a missing gate or condition means always) and writes
  VeltrinEngine/UObject/PropertyOffsets.h    the record types, their instances and the descriptor tables
  VeltrinEngine/UObject/PropertyOffsets.cpp  the instances and the field and record tables
  VeltrinEngine/UObject/PropertyAccessors.h  the accessor macros of the engine classes
The output is committed; the build never runs this script.

usage: Tools/GeneratePropertyOffsets.py [RECORDS.json [REPO_ROOT]]
The generated files are compared with a fresh run by the tests, so edit the record list or this script,
regenerate, and commit the three files with them.
"""

import json
import os
import sys

# The accessor types of the fields that engine code reads, per script class. A bool field of these
# classes whose name is b followed by a capital letter gets a BitfieldBool accessor on its own.
ACCESSOR_TYPES = {
    "Object": "Outer:UObject* ObjectInternal:int ObjectIndex:int ObjectArchetype:UObject*",
    "Actor": """
        Location:vec3 Rotation:Rotator Velocity:vec3 Acceleration:vec3 OldLocation:vec3 ColLocation:vec3 PrePivot:vec3
        DesiredRotation:Rotator RotationRate:Rotator
        Owner:UActor* Base:UActor* Instigator:UPawn* Level:ULevelInfo* XLevel:ULevel* Target:UActor* Inventory:UInventory*
        Brush:UModel* Mesh:UMesh* Texture:UTexture* Skin:UTexture* Sprite:UTexture* AmbientSound:USound* HitActor:UActor*
        LatentActor:UActor* PendingTouch:UActor* Touching:UActor* MultiSkins:UTexture*[8]
        Physics:uint8_t Role:uint8_t RemoteRole:uint8_t DrawType:uint8_t Style:uint8_t LightType:uint8_t LightEffect:uint8_t
        LightBrightness:uint8_t LightHue:uint8_t LightSaturation:uint8_t LightRadius:uint8_t LightPeriod:uint8_t
        LightPhase:uint8_t LightCone:uint8_t VolumeBrightness:uint8_t VolumeRadius:uint8_t VolumeFog:uint8_t
        AmbientGlow:uint8_t Fatness:uint8_t SoundRadius:uint8_t SoundVolume:uint8_t SoundPitch:uint8_t
        StandingCount:uint8_t MiscNumber:uint8_t LatentByte:uint8_t DodgeDir:uint8_t
        DrawScale:float ScaleGlow:float CollisionRadius:float CollisionHeight:float Mass:float Buoyancy:float
        LifeSpan:float AnimFrame:float AnimRate:float AnimLast:float AnimMinRate:float OldAnimRate:float TweenRate:float
        TimerRate:float TimerCounter:float LatentFloat:float PhysRate:float PhysAlpha:float NetPriority:float
        LODBias:float TransientSoundVolume:float TransientSoundRadius:float VisibilityRadius:float
        VisibilityHeight:float SpriteProjForward:float LastRenderTime:float DistanceFromPlayer:float
        OddsOfAppearing:float NetUpdateFrequency:float
        AnimSequence:NameString Tag:NameString Event:NameString InitialState:NameString AttachTag:NameString
        LatentInt:int
        BlendAnimSequence:NameString[4] BlendAnimFrame:float[4] BlendAnimRate:float[4] BlendTweenRate:float[4]
        BlendAnimLast:float[4] BlendAnimMinRate:float[4] OldBlendAnimRate:float[4] SimBlendAnim:vec4[4]
        BindName:std::string BarkBindName:std::string FamiliarName:std::string UnfamiliarName:std::string
    """,
    "Pawn": """
        Health:int Enemy:UPawn* Weapon:UWeapon* PendingWeapon:UWeapon* SelectedItem:UInventory* nextPawn:UPawn*
        MoveTarget:UActor* FaceTarget:UActor* Focus:vec3 Destination:vec3 Floor:vec3 ViewRotation:Rotator
        EyeHeight:float BaseEyeHeight:float GroundSpeed:float WaterSpeed:float AirSpeed:float AccelRate:float
        JumpZ:float AirControl:float MaxStepHeight:float DesiredSpeed:float MaxDesiredSpeed:float MoveTimer:float
        FovAngle:float SightRadius:float PeripheralVision:float HearingThreshold:float UnderWaterTime:float
        PlayerReplicationInfo:UPlayerReplicationInfo* MenuName:std::string NameArticle:std::string
        NextState:NameString NextLabel:NameString AlarmTag:NameString lastPhoneme:std::string nextPhoneme:std::string
    """,
    "PlayerPawn": """
        Player:UPlayer* ViewTarget:UActor* myHUD:UHUD* Song:UMusic* SongSection:uint8_t CdTrack:uint8_t Transition:uint8_t
        DesiredFOV:float DefaultFOV:float FlashScale:vec3 FlashFog:vec3 DesiredFlashScale:float DesiredFlashFog:vec3
        ConstantGlowScale:float ConstantGlowFog:vec3 InstantFlash:float InstantFog:vec3
        aBaseX:float aBaseY:float aBaseZ:float aForward:float aLookUp:float aMouseX:float aMouseY:float aStrafe:float
        aTurn:float aUp:float Password:std::string GameReplicationInfo:UGameReplicationInfo* Handedness:float
        MouseSensitivity:float ShowFlags:int RendMap:int Misc1:int Misc2:int
    """,
    "LevelInfo": """
        TimeDilation:float TimeSeconds:float Year:int Month:int Day:int DayOfWeek:int Hour:int Minute:int Second:int
        Millisecond:int Title:std::string Author:std::string Game:UGameInfo* NetMode:uint8_t PawnList:UPawn*
        NavigationPointList:UNavigationPoint* Song:UMusic* SongSection:uint8_t CdTrack:uint8_t NextURL:std::string
        Pauser:std::string DefaultTexture:UTexture* LevelAction:uint8_t Brightness:float Summary:ULevelSummary*
        DefaultGameType:UClass* EngineSubVersion:int
    """,
    "ZoneInfo": """
        ZoneGravity:vec3 ZoneVelocity:vec3 ZoneGroundFriction:float ZoneFluidFriction:float ZoneTerminalVelocity:float
        ZonePlayerEvent:NameString ZoneName:std::string ZoneTag:NameString DamagePerSec:int DamageType:NameString
        DamageString:std::string AmbientBrightness:uint8_t AmbientHue:uint8_t AmbientSaturation:uint8_t FogColor:Color
        FogDistance:float SkyZone:USkyZoneInfo* EnvironmentMap:UTexture* TexUPanSpeed:float TexVPanSpeed:float
        ViewFlash:vec3 ViewFog:vec3 ZoneTimeDilation:float
    """,
    "Bitmap": "USize:int VSize:int UBits:uint8_t VBits:uint8_t UClamp:int VClamp:int Palette:UPalette* MaxColor:Color MipZero:Color",
    "Texture": """
        DrawScale:float AnimNext:UTexture* AnimCurrent:UTexture* DetailTexture:UTexture* MacroTexture:UTexture*
        BumpMap:UTexture* MaxFrameRate:float MinFrameRate:float Accumulator:float PrimeCount:uint8_t PrimeCurrent:uint8_t
        Diffuse:float Specular:float Alpha:float Friction:float MipMult:float LODSet:uint8_t FootstepSound:USound*
        HitSound:USound*
    """,
    "Canvas": """
        Font:UFont* SpaceX:float SpaceY:float OrgX:float OrgY:float ClipX:float ClipY:float CurX:float CurY:float Z:float
        CurYL:float Style:uint8_t DrawColor:Color SizeX:int SizeY:int SmallFont:UFont* MedFont:UFont* BigFont:UFont*
        LargeFont:UFont* Viewport:UViewport*
    """,
    "Console": "Viewport:UViewport* FrameX:float FrameY:float TypedStr:std::string ConsolePos:float ConsoleDest:float TopLine:int numLines:int",
    "Player": """
        Actor:UPlayerPawn* Console:UConsole* WindowsMouseX:float WindowsMouseY:float SelectedCursor:uint8_t
        CurrentNetSpeed:int ConfiguredInternetSpeed:int ConfiguredLanSpeed:int
    """,
    "WarpZoneInfo": "WarpCoords:Coords",
    "PathNodeIterator": "NodeIndex:int",
    "PawnPathNodeIterator": "Pawn:UPawn*",
    "Window": """
        X:float Y:float Width:float Height:float firstChild:UWindow* lastChild:UWindow* nextSibling:UWindow*
        prevSibling:UWindow* winParent:UWindow* parentOwner:UWindow* TextColor:Color tileColor:Color clientObject:UObject*
        hardcodedWidth:float hardcodedHeight:float winHAlign:uint8_t winVAlign:uint8_t hMargin0:float hMargin1:float
        vMargin0:float vMargin1:float lastQueryWidth:float lastQueryHeight:float Background:UTexture*
        backgroundStyle:uint8_t normalFont:UFont* boldFont:UFont* textVSpacing:float acceleratorKey:int
        defaultCursor:UTexture* defaultCursorShadow:UTexture* defaultCursorColor:Color defaultHotX:float defaultHotY:float
        focusSound:USound* unfocusSound:USound* visibleSound:USound* invisibleSound:USound* SoundVolume:float
    """,
    "ModalWindow": "preferredFocus:UWindow*",
    "GC": """
        Style:uint8_t PolyFlags:int textPolyFlags:int HAlign:uint8_t VAlign:uint8_t TextColor:Color tileColor:Color
        normalFont:UFont* boldFont:UFont* textVSpacing:float baselineOffset:float underlineHeight:float Canvas:UCanvas*
        gcCount:int gcFree:UObject* gcOwner:UObject* gcStack:UObject* hMultiplier:float vMultiplier:float underlineTexture:UTexture*
    """,
    "RootWindow": """
        FocusWindow:UWindow* grabbedWindow:UWindow* lastButtonWindow:UWindow* lastMouseWindow:UWindow*
        parentPawn:UPlayerPawn* MouseX:float MouseY:float prevMouseX:float prevMouseY:float renderX:float renderY:float
        renderWidth:float renderHeight:float
    """,
    # A fixed array is Type[count]: its accessor takes the element index and checks it.
    "PlayerPawnExt": "RootWindow:URootWindow* actorCount:int actorList:WindowActorRef[32]",
    "TabGroupWindow": "",
    "ClipWindow": "",
    "ListWindow": """
        focusLine:int anchorLine:int lastIndex:int lineSize:float colMargin:float rowMargin:float focusColor:Color
        highlightColor:Color focusTexture:UTexture* highlightTexture:UTexture* focusThickness:float hotKeyCol:int
        Delimiter:std::string ActivateSound:USound* moveSound:USound*
    """,
    "ScaleWindow": """
        fromValue:float toValue:float orientation:uint8_t scaleTexture:UTexture* scaleColor:Color scaleStyle:uint8_t
        thumbTexture:UTexture* thumbColor:Color thumbStyle:uint8_t ThumbWidth:float ThumbHeight:float startOffset:float
        endOffset:float spanRange:int preCapTexture:UTexture* postCapTexture:UTexture* preCapWidth:float
        preCapHeight:float postCapWidth:float postCapHeight:float scaleWidth:float scaleHeight:float
        borderPattern:UTexture* scaleBorderSize:float scaleBorderColor:Color thumbBorderSize:float
        thumbBorderColor:Color marginWidth:float marginHeight:float thumbStep:int tickTexture:UTexture* tickWidth:float
        tickHeight:float tickColor:Color tickStyle:uint8_t valueFmt:std::string setSound:USound* clickSound:USound*
        dragSound:USound*
    """,
    "ScaleManagerWindow": """
        Scale:UScaleWindow* valueField:UTextWindow* decButton:UButtonWindow* incButton:UButtonWindow*
        orientation:uint8_t childHAlign:uint8_t childVAlign:uint8_t marginWidth:float marginHeight:float Spacing:float
    """,
    "TextWindow": """
        Text:std::string HAlign:uint8_t VAlign:uint8_t hMargin:float vMargin:float minLines:int MaxLines:int MinWidth:float
    """,
    "TextLogWindow": "textTimeout:float",
    "ButtonWindow": """
        initialDelay:float repeatRate:float repeatTime:float activateDelay:float pressSound:USound* clickSound:USound*
    """,
    "ToggleWindow": "enableSound:USound* disableSound:USound*",
    "CheckboxWindow": """
        toggleOff:UTexture* toggleOn:UTexture* checkboxStyle:uint8_t checkboxColor:Color checkboxSpacing:float
        textureWidth:float textureHeight:float
    """,
    "EditWindow": """
        insertPos:int selectStart:int selectEnd:int blinkDelay:float blinkPeriod:float insertTexture:UTexture*
        insertColor:Color selectTexture:UTexture* selectColor:Color editCursor:UTexture* editCursorShadow:UTexture*
        editCursorColor:Color maxSize:int maxUndos:int blinkStart:float insertType:uint8_t insertPrefWidth:float
        insertPrefHeight:float typeSound:USound* deleteSound:USound* enterSound:USound* moveSound:USound*
    """,
}

# Engine classes of the records that get accessors, and the engine members whose names they must not take.
ENGINE_CLASSES = {
    "Object": "UObject", "Actor": "UActor", "Pawn": "UPawn", "PlayerPawn": "UPlayerPawn", "LevelInfo": "ULevelInfo",
    "ZoneInfo": "UZoneInfo", "Bitmap": "UBitmap", "Texture": "UTexture", "Canvas": "UCanvas", "Console": "UConsole",
    "Player": "UPlayer", "Window": "UWindow", "WarpZoneInfo": "UWarpZoneInfo", "PathNodeIterator": "UPakPathNodeIterator",
    "PawnPathNodeIterator": "UPakPawnPathNodeIterator", "ModalWindow": "UModalWindow", "RootWindow": "URootWindow", "GC": "UGC",
    "PlayerPawnExt": "UPlayerPawnExt", "TabGroupWindow": "UTabGroupWindow", "ClipWindow": "UClipWindow",
    "ListWindow": "UListWindow", "ScaleWindow": "UScaleWindow", "ScaleManagerWindow": "UScaleManagerWindow",
    "TextWindow": "UTextWindow", "TextLogWindow": "UTextLogWindow",
    "ButtonWindow": "UButtonWindow", "ToggleWindow": "UToggleWindow", "CheckboxWindow": "UCheckboxWindow", "EditWindow": "UEditWindow",
}
# Field names that engine classes already use for engine-side members (or that their subclasses use).
RESERVED = {"Class", "Name", "ObjectFlags", "Format", "Mips"}

# Value types the accessor header knows completely besides those of KINDS.
COMPLETE_TYPES = {"vec4"}

KINDS = {
    "int": "Int", "uint8_t": "Byte", "float": "Float", "NameString": "Name", "std::string": "String",
    "vec3": "Vector", "Rotator": "Rotator", "Color": "Color", "Coords": "Coords",
}

GATES = {
    None: "Always",
    "game == DeusEx": "DeusEx",
    "IsUnreal227": "Unreal227",
    "IsUnreal227 and SubVersion == 11": "Unreal227Sub11",
    "NOT (IsUnreal227 and SubVersion == 11)": "NotUnreal227Sub11",
}

# Records resolved only when a file of the game is present.
RECORD_GATES = {
    None: "false",
    "System/RMusicPlayer.u exists": "true",
}

GROUPS = {
    "every game": "EveryGame",
    "game == Unreal": "Unreal",
    "IsUnreal227": "Unreal227",
    "game == DeusEx": "DeusEx",
}


def parse_types(text):
    types = {}
    for item in text.split():
        name, cpp = item.split(":", 1)
        types[name] = cpp
    return types


def accessor_fields(record):
    cls = record["class"]
    if cls not in ACCESSOR_TYPES:
        return []
    types = parse_types(ACCESSOR_TYPES[cls])
    names = {f["name"] for f in record["fields"]}
    for name in types:
        if name not in names:
            sys.exit(f"accessor {cls}.{name} names no field of the record")
    result = []
    for field in record["fields"]:
        name = field["name"]
        if name in RESERVED:
            continue
        if name in types:
            result.append((name, types[name]))
        elif len(name) > 1 and name[0] == "b" and name[1].isupper():
            result.append((name, "bool"))
    return result


def fixed_array(cpp):
    """(element type, count) of a fixed array type Type[count], else None."""
    if not cpp.endswith("]"):
        return None
    element, count = cpp[:-1].split("[")
    return element, int(count)


def kind_of(cpp):
    array = fixed_array(cpp)
    if array:
        # The elements of an array of a script kind are checked like a single value of it.
        element = array[0]
        return kind_of(element) if element.endswith("*") or element in KINDS else "Unchecked"
    if cpp == "bool":
        return "Bool"
    if cpp.endswith("*"):
        return "Object"
    return KINDS[cpp]


def checked_object(cpp):
    """Whether an accessor type is a pointer to an engine class other than UObject: read with a class check."""
    return cpp.endswith("*") and cpp != "UObject*"


def write(path, text):
    with open(path, "w", newline="\n") as out:
        out.write(text)


def main():
    if len(sys.argv) > 3 or (len(sys.argv) > 1 and sys.argv[1] in ("-h", "--help")):
        sys.exit(__doc__)
    here = os.path.dirname(os.path.abspath(__file__))
    path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "PropertyOffsetRecords.json")
    with open(path) as source:
        records = json.load(source)
    root = sys.argv[2] if len(sys.argv) > 2 else os.path.join(here, "..")
    out_dir = os.path.join(root, "VeltrinEngine", "UObject")
    os.makedirs(out_dir, exist_ok=True)

    field_total = sum(len(r["fields"]) for r in records)
    banner = "// Generated by Tools/GeneratePropertyOffsets.py; edit the generator, not this file.\n"

    # The header: record types and instances.
    h = [banner, "#pragma once\n\n#include \"UObject/PropertyData.h\"\n#include \"Utils/Array.h\"\n\n#include <cstdint>\n\n",
         "class PackageManager;\nstruct GameLaunchInfo;\n\n"]
    h.append("""// Which runs look a field up: every run, or only the named game (the others keep the field as it is).
enum class PropertyFieldGate : uint8_t
{
	Always,
	DeusEx,
	Unreal227,
	Unreal227Sub11,
	NotUnreal227Sub11,
};

// The script kind that a field's accessor reads; Unchecked for a field without an accessor.
enum class PropertyFieldKind : uint8_t
{
	Unchecked,
	Byte,
	Int,
	Bool,
	Float,
	Object,
	Name,
	String,
	Vector,
	Rotator,
	Color,
	Coords,
};

// Which games resolve a record: every game, or only the games whose packages carry its class.
enum class PropertyRecordGroup : uint8_t
{
	EveryGame,
	Unreal,    // the package UPak
	Unreal227, // the Unreal 227 classes of Engine and Emitter
	DeusEx,    // the packages ConSys, DeusEx, DeusExText and Extension
};

struct PropertyOffsetField
{
	const char* Name;
	PropertyDataOffset* Offset;
	PropertyFieldGate Gate;
	PropertyFieldKind Kind;
};

// One record in resolution order: the class it is resolved from and its fields in declared order.
struct PropertyOffsetRecord
{
	const char* Package;
	const char* Class;
	PropertyRecordGroup Group;
	bool NeedsMusicPlayerFile; // resolved only when System/RMusicPlayer.u exists
	const PropertyOffsetField* Fields;
	uint32_t FieldCount;
};

""")
    h.append(f"// The {len(records)} records in resolution order ({field_total} fields).\n")
    h.append("ArrayView<const PropertyOffsetRecord> GetPropertyOffsetRecords();\n")
    h.append("// The record of a script class (the name as the record spells it, compared exactly), or null.\n")
    h.append("const PropertyOffsetRecord* FindPropertyOffsetRecord(const char* className);\n\n")
    h.append("// Sets every field of every record back to unresolved.\nvoid ResetPropertyOffsets();\n\n")
    h.append("// Whether the game of the launch information looks up a field of that gate, or a record of that group.\n")
    h.append("bool PropertyFieldGateHolds(PropertyFieldGate gate, const GameLaunchInfo& info);\n")
    h.append("bool PropertyRecordGroupHolds(PropertyRecordGroup group, const GameLaunchInfo& info);\n\n")
    h.append("// Resolves the records that the game of the package manager reaches, in resolution order, after\n"
             "// resetting all of them; the records of the other games stay unresolved.\n")
    h.append("void InitPropertyOffsets(PackageManager* packages);\n\n")
    for r in records:
        cls = r["class"]
        h.append(f"struct PropertyOffsets_{cls}\n{{\n")
        for f in r["fields"]:
            h.append(f"\tPropertyDataOffset {f['name']};\n")
        h.append("};\n")
        h.append(f"extern PropertyOffsets_{cls} PropOffsets_{cls};\n\n")
    write(os.path.join(out_dir, "PropertyOffsets.h"), "".join(h))

    # The implementation: instances and tables.
    kinds = {}
    for r in records:
        for name, cpp in accessor_fields(r):
            kinds[(r["class"], name)] = kind_of(cpp)
    c = [banner, "#include \"UObject/PropertyOffsets.h\"\n\n#include <cstring>\n#include <iterator>\n\n"]
    for r in records:
        c.append(f"PropertyOffsets_{r['class']} PropOffsets_{r['class']};\n")
    c.append("\nnamespace\n{\n")
    for r in records:
        cls = r["class"]
        if not r["fields"]:
            continue
        c.append(f"\tconst PropertyOffsetField Fields_{cls}[] = {{\n")
        for f in r["fields"]:
            gate = GATES[f.get("only_when")]
            kind = kinds.get((cls, f["name"]), "Unchecked")
            c.append(f"\t\t{{ \"{f['name']}\", &PropOffsets_{cls}.{f['name']}, PropertyFieldGate::{gate}, PropertyFieldKind::{kind} }},\n")
        c.append("\t};\n")
    c.append("\n\tconst PropertyOffsetRecord Records[] = {\n")
    for r in records:
        cls = r["class"]
        group = GROUPS[r["group"]]
        music = RECORD_GATES[r.get("record_gate")]
        fields = f"Fields_{cls}, uint32_t(std::size(Fields_{cls}))" if r["fields"] else "nullptr, 0"
        c.append(f"\t\t{{ \"{r['package']}\", \"{cls}\", PropertyRecordGroup::{group}, {music}, {fields} }},\n")
    c.append("\t};\n}\n\n")
    c.append("""ArrayView<const PropertyOffsetRecord> GetPropertyOffsetRecords()
{
	return { Records, std::size(Records) };
}

const PropertyOffsetRecord* FindPropertyOffsetRecord(const char* className)
{
	for (const PropertyOffsetRecord& record : Records)
	{
		if (std::strcmp(record.Class, className) == 0)
			return &record;
	}
	return nullptr;
}
""")
    write(os.path.join(out_dir, "PropertyOffsets.cpp"), "".join(c))

    # The accessors.
    a = [banner, "#pragma once\n\n"]
    a.append("#include \"UObject/ObjectPropertyRef.h\"\n#include \"UObject/PropertyOffsets.h\"\n#include \"Utils/BitfieldBool.h\"\n#include \"Utils/Color.h\"\n"
             "#include \"Utils/Coords.h\"\n#include \"Utils/NameString.h\"\n#include \"Utils/Rotator.h\"\n#include \"Utils/Vec.h\"\n\n#include <cstddef>\n#include <cstdint>\n#include <string>\n\n")
    value_types = [fixed_array(cpp)[0] if fixed_array(cpp) else cpp for r in records for _, cpp in accessor_fields(r)]
    pointer_types = sorted({cpp[:-1] for cpp in value_types if cpp.endswith("*")})
    for t in pointer_types:
        a.append(f"class {t};\n")
    # The element structs of fixed arrays are defined by the headers of the classes that use them; the
    # scalar and Utils types are complete here already.
    element_types = sorted({fixed_array(cpp)[0] for r in records for _, cpp in accessor_fields(r) if fixed_array(cpp)})
    for t in element_types:
        if not t.endswith("*") and t not in KINDS and t not in COMPLETE_TYPES:
            a.append(f"struct {t};\n")
    a.append("\n// The accessors of the script properties of each engine class, one per field of its record: a\n"
             "// reference to the value, a reference to an element of a fixed array (each access checks the index and\n"
             "// the whole array), or a BitfieldBool for a bool. A reference to an object of an engine class is an\n"
             "// ObjectPropertyRef, which reads an object of another class as null. Each engine class names its macro\n"
             "// in its public part.\n")
    for r in records:
        fields = accessor_fields(r)
        if not fields:
            continue
        cls = r["class"]
        a.append(f"#define VE_PROPERTY_ACCESSORS_{ENGINE_CLASSES[cls]} \\\n")
        lines = []
        for name, cpp in fields:
            array = fixed_array(cpp)
            if array:
                element, count = array
                if checked_object(element):
                    ref = f"ObjectPropertyRef<{element[:-1]}>"
                    lines.append(f"\t{ref} {name}(size_t index) {{ return {ref}(ValueElement<UObject*>(PropOffsets_{cls}.{name}, index, {count})); }}")
                else:
                    lines.append(f"\t{element}& {name}(size_t index) {{ return ValueElement<{element}>(PropOffsets_{cls}.{name}, index, {count}); }}")
            elif cpp == "bool":
                lines.append(f"\tBitfieldBool {name}() {{ return BoolValue(PropOffsets_{cls}.{name}); }}")
            elif checked_object(cpp):
                lines.append(f"\tObjectPropertyRef<{cpp[:-1]}> {name}() {{ return ObjectValue<{cpp[:-1]}>(PropOffsets_{cls}.{name}); }}")
            else:
                lines.append(f"\t{cpp}& {name}() {{ return Value<{cpp}>(PropOffsets_{cls}.{name}); }}")
        a.append(" \\\n".join(lines) + "\n\n")
    write(os.path.join(out_dir, "PropertyAccessors.h"), "".join(a))
    print(f"{len(records)} records, {field_total} fields")


if __name__ == "__main__":
    main()
