/*
 * Lets scripts walk through a marked-up text using a UDXTextParser, which holds all the state
 * between calls. A script opens a text, moves on with ProcessText and, after a step, reads back
 * the tag and whatever goes with it, until IsEOF answers true; CloseText ends the work. The
 * handlers here only convert arguments and results, so the order of calls matters to the parser
 * and not to this code.
 */
#include "Native/Extension/NDeusExTextParser.h"

#include "UObject/Extension/UDXTextParser.h"
#include "Utils/Logger.h"
#include "VM/NativeFuncBinders.h"

void NDeusExTextParser::RegisterFunctions()
{
	RegisterVMNativeFunc_3("DeusExTextParser", "OpenText", &NDeusExTextParser::OpenText, 2210);
	RegisterVMNativeFunc_0("DeusExTextParser", "CloseText", &NDeusExTextParser::CloseText, 2211);
	RegisterVMNativeFunc_1("DeusExTextParser", "ProcessText", &NDeusExTextParser::ProcessText, 2212);
	RegisterVMNativeFunc_1("DeusExTextParser", "IsEOF", &NDeusExTextParser::IsEOF, 2213);
	RegisterVMNativeFunc_1("DeusExTextParser", "GetText", &NDeusExTextParser::GetText, 2214);
	RegisterVMNativeFunc_1("DeusExTextParser", "GotoLabel", &NDeusExTextParser::GotoLabel, 2215);
	RegisterVMNativeFunc_1("DeusExTextParser", "GetTag", &NDeusExTextParser::GetTag, 2216);
	RegisterVMNativeFunc_1("DeusExTextParser", "GetName", &NDeusExTextParser::GetName, 2217);
	RegisterVMNativeFunc_1("DeusExTextParser", "GetColor", &NDeusExTextParser::GetColor, 2218);
	// Five results and no input: the handler fills all five strings in one call, which is why the
	// binder is _5.
	RegisterVMNativeFunc_5("DeusExTextParser", "GetEmailInfo", &NDeusExTextParser::GetEmailInfo, 2219);
	RegisterVMNativeFunc_2("DeusExTextParser", "GetFileInfo", &NDeusExTextParser::GetFileInfo, 2220);
	RegisterVMNativeFunc_1("DeusExTextParser", "SetPlayerName", &NDeusExTextParser::SetPlayerName, 2221);
}

void NDeusExTextParser::OpenText(UObject* self, const NameString& textName, std::optional<std::string> textPackage, BitfieldBool& result)
{
	// An omitted package becomes an empty string, so the parser can't tell a package left out from
	// one given as empty text.
	result = UObject::Cast<UDXTextParser>(self)->OpenText(textName, textPackage.value_or(std::string()));
}

void NDeusExTextParser::CloseText(UObject* self)
{
	UObject::Cast<UDXTextParser>(self)->CloseText();
}

void NDeusExTextParser::ProcessText(UObject* self, BitfieldBool& result)
{
	result = UObject::Cast<UDXTextParser>(self)->ProcessText();
}

void NDeusExTextParser::IsEOF(UObject* self, BitfieldBool& result)
{
	result = UObject::Cast<UDXTextParser>(self)->IsEOF();
}

void NDeusExTextParser::GetText(UObject* self, std::string& result)
{
	// The assignment copies the text, so the script's string stays as it is when the parser moves
	// on.
	result = UObject::Cast<UDXTextParser>(self)->LastText();
}

void NDeusExTextParser::GotoLabel(UObject* self, const std::string&)
{
	UObject::Cast<UDXTextParser>(self);
	LogUnimplemented("DeusExTextParser.GotoLabel()");
}

void NDeusExTextParser::GetTag(UObject* self, uint8_t& result)
{
	// The tag travels as one byte, 0 to 255, which is the size UnrealScript gives its enums.
	result = UObject::Cast<UDXTextParser>(self)->LastTag();
}

void NDeusExTextParser::GetName(UObject* self, NameString& result)
{
	result = UObject::Cast<UDXTextParser>(self)->GetName();
}

void NDeusExTextParser::GetColor(UObject* self, Color& result)
{
	result = UObject::Cast<UDXTextParser>(self)->GetColor();
}

void NDeusExTextParser::GetEmailInfo(UObject* self, std::string& name, std::string& subject, std::string& from, std::string& to, std::string& cc)
{
	// The five strings have the same type, so swapping two of them would still compile and would
	// silently mix up the fields. Keep the order name, subject, from, to, cc on both sides.
	UObject::Cast<UDXTextParser>(self)->GetEmailInfo(name, subject, from, to, cc);
}

void NDeusExTextParser::GetFileInfo(UObject* self, std::string& name, std::string& description)
{
	UObject::Cast<UDXTextParser>(self)->GetFileInfo(name, description);
}

void NDeusExTextParser::SetPlayerName(UObject* self, const std::string& name)
{
	// PlayerName() gives access to the parser's own string, so the assignment changes the parser
	// itself. The name lasts beyond this call and should be set before the text that uses it is
	// processed.
	UObject::Cast<UDXTextParser>(self)->PlayerName() = name;
}
