/*
 * Parses three complete class sources and compares a short text summary of each syntax tree with
 * the expected one. DescribeClass runs the parser and calls Describe for each member in source
 * order; a state goes on to the overload for blocks, which sums up its functions, ignores and
 * code. The summary keeps names, types and counts but leaves out modifiers, operator precedence,
 * native indices and array sizes, so these are checked just for being accepted. A parse error
 * becomes the summary itself and then shows up as a plain text difference.
 */
#include "ParseHelpers.h"

#include <gtest/gtest.h>

#include <string>

using namespace uc;
using namespace uc::test;

// Class sources written in the forms the games' own sources use: headers with modifiers,
// directive lines, structs, enums, replication, operators, states with ignores and their own
// functions, labels and latent code, and a default properties block that is not parsed.
namespace
{
	// The header has no extends clause, so the base class is null. The operators stand with and
	// without a space before the parenthesis, as in >>>( and Cross(, and the directive line ends
	// without a semicolon. A raw string keeps the backslashes in the path as they are.
	const char* const ObjectSource = R"(//=============================================================================
// Object: the base of every class.
//=============================================================================
class Object
	native
	noexport;

#exec obj load file=..\Textures\Engine.utx

const RF_Transactional = 0x00000001;
const PI = 3.1415926535897932;

var native private const int ObjectInternal[6];
var native const object Outer;
var native const name Name;
var(Object) native const editconst class Class;

enum ESheerAxis
{
	SHEER_None,
	SHEER_XY,
	SHEER_ZY,
};

struct Vector
{
	var() config float X, Y, Z;
};

struct Plane extends Vector
{
	var() config float W;
};

struct Coords
{
	var() config vector Origin, XAxis, YAxis, ZAxis;
};

native(129) static final preoperator  bool  !  ( bool A );
native(242) static final operator(24) bool  == ( bool A, bool B );
native(130) static final operator(30) bool  && ( bool A, skip bool B );
native(163) static final preoperator  byte  ++ ( out byte A );
native(139) static final postoperator byte  -- ( out byte A );
native(148) static final operator(22) int   << ( int A, int B );
native(196) static final operator(22) int   >>>( int A, int B );
native(219) static final operator(16) float Dot  ( vector A, vector B );
native(220) static final operator(16) vector Cross( vector A, vector B );
native(112) static final operator(40) string $  ( coerce string A, coerce string B );
native(168) static final operator(40) string @  ( coerce string A, coerce string B );
native(124) static final operator(24) bool ~= ( string A, string B );
native(221) static final operator(34) vector *= ( out vector A, float B );

native(231) final static function Log( coerce string S, optional name Tag );
native(197) final function bool IsA( name ClassName );
native(113) final function GotoState( optional name NewState, optional name Label );
native(281) final function bool IsInState( name TestState );
native static function object DynamicLoadObject( string ObjectName, class ObjectClass, optional bool MayFail );

event BeginState();
event EndState();

static final function float FClampTwo( float V )
{
	if( V < 0.0 )
		return 0.0;
	else if( V > 2.0 )
		return 2.0;
	return V;
}

defaultproperties
{
}
)";

	// Harder forms in this source are an enum declared inside a variable declaration, omitted call
	// arguments as in Spawn(ShotClass,,, a semicolon after the closing brace of Tick, and both
	// Goto('Begin') as a call and goto 'Begin' as a statement. The default properties hold a
	// nested object block that must not upset the parser.
	const char* const PawnSource = R"(//=============================================================================
// SentryPawn.
//=============================================================================
class SentryPawn extends ScriptedPawn
	config(User)
	native
	nativereplication;

#exec MESH IMPORT MESH=Sentry ANIVFILE=MODELS\Sentry_a.3d DATAFILE=MODELS\Sentry_d.3d X=0 Y=0 Z=0
#exec TEXTURE IMPORT NAME=JSentry1 FILE=MODELS\Sentry.PCX GROUP=Skins

var() config float AimError;
var() travel int Ammo[4];
var globalconfig bool bAlwaysFire;
var localized string HitMessage;
var transient Actor LastTarget;
var class<Projectile> ShotClass;
var(Sounds) sound FireSound, IdleSound;
var enum EAlertness { ALERT_Sleeping, ALERT_Watching, ALERT_Firing } Alertness;
var bool bFiring, bDeployed;

replication
{
	// Things the server should send to the client.
	reliable if( Role==ROLE_Authority )
		Ammo, Alertness;
	unreliable if( Role==ROLE_Authority && bNetOwner )
		LastTarget;
	reliable if( Role<ROLE_Authority )
		ServerFire, ServerSetAim;
}

native(532) final latent function PlayTurn( float Rate );

function ServerFire( bool bAlt )
{
	local Projectile P;
	local int i;

	if ( Ammo[0] <= 0 )
		return;
	for ( i=0; i<4; i++ )
		if ( Ammo[i] > 0 )
			break;
	P = Spawn(ShotClass,,, Location + vect(0,0,16), Rotation);
	if ( P != None )
		P.Velocity = vector(Rotation) * P.Speed;
	Ammo[i]--;
	default.AimError = AimError * 0.5;
}

simulated function ServerSetAim(rotator NewAim)
{
	SetRotation(NewAim);
}

function bool CheckTarget( Pawn Other )
{
	local Pawn P;

	foreach VisibleActors( class'Pawn', P, 2000 )
	{
		if ( P == Other )
			return true;
	}
	for ( P=Level.PawnList; P!=None; P=P.NextPawn )
		if ( P.PlayerReplicationInfo != None && P.PlayerReplicationInfo.Team == 255 )
			continue;
	return false;
}

event Tick( float DeltaTime )
{
	switch ( Alertness )
	{
		case ALERT_Sleeping:
			break;
		case ALERT_Watching:
		case ALERT_Firing:
			if ( LastTarget == None )
				Alertness = ALERT_Sleeping;
			break;
		default:
			Log("Sentry in bad state"@Alertness);
	}
	Super.Tick(DeltaTime);
};

auto state Sleeping
{
	ignores SeePlayer, HearNoise, Bump;

	event Touch( Actor Other )
	{
		if ( Pawn(Other) != None )
			GotoState('Deploying');
	}

	final function WakeUp()
	{
		bDeployed = false;
		GotoState('Deploying');
	}

Begin:
	bFiring = false;
	PlayAnim('Sleep', 0.3);
	FinishAnim();
	Sleep(2.0);
	if ( FRand() < 0.2 )
		Goto('Begin');
}

state Deploying extends Sleeping
{
	ignores Touch;

	simulated function BeginState()
	{
		bDeployed = true;
	}

	singular function Trigger( actor Other, pawn EventInstigator )
	{
		WakeUp();
	}

Deploy:
	PlayAnim('Deploy');
	FinishAnim();
	do
	{
		PlayTurn(0.5);
		Sleep(0.1);
	} until ( bDeployed );
	GotoState('Firing');
}

state Firing
{
Begin:
	while ( LastTarget != None )
	{
		ServerFire(false);
		Sleep(0.5);
	}
	goto 'Begin';
}

defaultproperties
{
     AimError=550.000000
     Ammo(0)=20
     ShotClass=Class'UnrealShare.Rocket'
     HitMessage="Sentry hit"
     Begin Object Class=Rocket Name=Rocket0
     End Object
}
)";

	// This header uses expands where the other source has extends, with its modifiers on the same
	// line. The body tells a class cast, class<Menu>(...), from an object literal,
	// Texture'Engine.MenuBackground'.
	const char* const MenuSource = R"(class PersonaMenu expands Menu config(User) abstract;

const MaxItems = 12;

struct MenuItem
{
	var localized string Caption;
	var name Action;
	var int Values[2];
};

var MenuItem Items[12];
var() globalconfig string LastChoice;
var int Selection;
var texture Background;

exec function ShowMenu( optional string MenuName )
{
	local class<Menu> MenuClass;
	local Menu NewMenu;

	if ( MenuName == "" )
		MenuName = LastChoice;
	MenuClass = class<Menu>(DynamicLoadObject(MenuName, class'Class'));
	if ( MenuClass != None )
	{
		NewMenu = Spawn(MenuClass, Owner);
		NewMenu.Background = Texture'Engine.MenuBackground';
	}
}

function string GetItemText( int i )
{
	local string Result;

	Result = Items[i].Caption $ ": " $ Items[i].Values[0];
	if ( i == Selection )
		Result = "[" $ Result $ "]";
	return Result;
}

function MenuProcessInput( byte KeyNum, byte ActionNum )
{
	if ( KeyNum == EInputKey.IK_Escape )
	{
		PlayExitSound();
		ExitMenu();
		return;
	}
	Selection = Clamp( Selection + 1, 0, MaxItems - 1 );
}

static function bool IsValidChoice( string Choice )
{
	return Len(Choice) > 0 && InStr(Choice, " ") < 0;
}

defaultproperties
{
	LastChoice="Main"
}
)";

	// Declared ahead because the overload for members calls this one for a state's body. Without
	// the declaration that call would see just the overload taking AstNode.
	std::string Describe(AstBlockStatement* body);

	// One line per member: its kind and name, and for states their functions, ignores and code.
	std::string Describe(AstNode* member)
	{
		if (auto field = dynamic_cast<AstFieldDeclaration*>(member))
		{
			// Enums and structs are handled before plain variables because they may have no
			// declarator, and reading Declarators[0] would then go out of range. An enum declared
			// in a variable prints both names, as in enum EAlertness Alertness.
			if (field->EnumDeclaration)
				return "enum " + field->EnumDeclaration->Name + (field->Declarators.empty() ? "" : " " + field->Declarators[0]->Name);
			// The number counts declarations, not names: Vector has X, Y and Z in a single
			// declaration and prints 1.
			if (field->StructDeclaration)
				return "struct " + field->StructDeclaration->Name + " " + std::to_string(field->StructDeclaration->Members.size());
			// Further names in the same declaration are not shown: FireSound, IdleSound prints
			// FireSound alone.
			return "var " + FormatType(field->Type) + " " + field->Declarators[0]->Name;
		}
		if (auto constant = dynamic_cast<AstConstantDeclaration*>(member))
			return "const " + constant->Declarators[0]->Name;
		if (auto replication = dynamic_cast<AstReplicationDeclaration*>(member))
			return "replication " + std::to_string(replication->Rules.size());
		// A function that ends in a semicolon has no body and prints no number, which keeps it
		// apart from an empty body, printed as 0. The count covers the outermost statements, local
		// declarations included.
		if (auto method = dynamic_cast<AstMethodDeclaration*>(member))
			return "function " + method->Name + (method->Body ? " " + std::to_string(method->Body->Statements.size()) : "");
		if (auto state = dynamic_cast<AstStateDeclaration*>(member))
			return "state " + state->Name + " " + Describe(state->Body);
		// No expected text contains a question mark, so a member of an unforeseen kind fails the
		// comparison.
		return "?";
	}

	std::string Describe(AstBlockStatement* body)
	{
		std::string result = "[";
		// Functions come first and ignores second, whatever their order in the source. Without
		// ignores the word stands alone, as for Firing.
		for (AstMethodDeclaration* function : body->Functions)
			result += function->Name + " ";
		result += "ignores";
		for (AstIgnoreEventsDeclaration* ignores : body->Ignores)
			result += " " + std::to_string(ignores->Events.size());
		return result + ", code " + std::to_string(body->Statements.size()) + "]";
	}

	std::string DescribeClass(const char* source)
	{
		Parser parser(source, 0);
		// Declared outside the try block so that the tree stays alive while its nodes are read
		// below.
		std::shared_ptr<AstCompilationUnit> unit;
		try
		{
			unit = parser.ParseCompilationUnit();
		}
		catch (const ParseException& e)
		{
			// Returning the error as text lets the test fail with the parser's message next to the
			// expected members.
			return DescribeError(e);
		}
		std::string result = FormatType(unit->Class->BaseClass) + "\n";
		for (AstNode* member : unit->Class->Members)
			result += Describe(member) + "\n";
		return result;
	}
}

TEST(ClassSource, RootClassWithOperators)
{
	// Operators are listed under their symbols like ordinary functions. FClampTwo is the one
	// function here with a number: its if with the else branch counts as one statement, the final
	// return as the other.
	EXPECT_EQ(DescribeClass(ObjectSource),
		"<null>\n"
		"const RF_Transactional\nconst PI\n"
		"var int ObjectInternal\nvar object Outer\nvar name Name\nvar class Class\n"
		"enum ESheerAxis\nstruct Vector 1\nstruct Plane 1\nstruct Coords 1\n"
		"function !\nfunction ==\nfunction &&\nfunction ++\nfunction --\nfunction <<\nfunction >>>\nfunction Dot\n"
		"function Cross\nfunction $\nfunction @\nfunction ~=\nfunction *=\n"
		"function Log\nfunction IsA\nfunction GotoState\nfunction IsInState\nfunction DynamicLoadObject\n"
		"function BeginState\nfunction EndState\nfunction FClampTwo 2\n");
}

TEST(ClassSource, PawnWithReplicationAndStates)
{
	// ServerFire reaches 8 with two local declarations, two ifs, the for loop, two assignments and
	// the decrement. A label counts as a statement in state code: Firing has 3 from Begin, the
	// while loop and the goto. In Deploying the do loop with its until and semicolon accounts for
	// two of the 6.
	EXPECT_EQ(DescribeClass(PawnSource),
		"ScriptedPawn\n"
		"var float AimError\nvar int Ammo\nvar bool bAlwaysFire\nvar string HitMessage\nvar Actor LastTarget\n"
		"var class<Projectile> ShotClass\nvar sound FireSound\nenum EAlertness Alertness\nvar bool bFiring\n"
		"replication 3\n"
		"function PlayTurn\nfunction ServerFire 8\nfunction ServerSetAim 1\nfunction CheckTarget 4\nfunction Tick 2\n"
		"state Sleeping [Touch WakeUp ignores 3, code 6]\n"
		"state Deploying [BeginState Trigger ignores 1, code 6]\n"
		"state Firing [ignores, code 3]\n");
}

TEST(ClassSource, MenuWithCastsAndObjectLiterals)
{
	// ShowMenu gives 5: two local declarations, two ifs and the assignment between them;
	// statements nested inside an if are not counted. The default properties leave no line in the
	// summary.
	EXPECT_EQ(DescribeClass(MenuSource),
		"Menu\n"
		"const MaxItems\nstruct MenuItem 3\nvar MenuItem Items\nvar string LastChoice\nvar int Selection\nvar texture Background\n"
		"function ShowMenu 5\nfunction GetItemText 4\nfunction MenuProcessInput 2\nfunction IsValidChoice 1\n");
}
