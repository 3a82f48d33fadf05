/*
 * Registers four WebResponse natives whose only effect is to log their own name; none reads its
 * arguments or has a result to set.
 */
#include "Native/Network/NWebResponse.h"

#include "Utils/Logger.h"
#include "VM/NativeFuncBinders.h"

void NWebResponse::RegisterFunctions()
{
	using String = const std::string&;
	// The digit in the binder's name counts script parameters without self, so a function that
	// takes only the object uses the 0 form.
	RegisterVMNativeFunc_0("WebResponse", "ClearSubst", &NWebResponse::ClearSubst, 0);
	RegisterVMNativeFunc_1<String>("WebResponse", "IncludeBinaryFile", &NWebResponse::IncludeBinaryFile, 0);
	RegisterVMNativeFunc_1<String>("WebResponse", "IncludeUHTM", &NWebResponse::IncludeUHTM, 0);
	// The optional flag may be omitted by the script.
	RegisterVMNativeFunc_3<String, String, std::optional<bool>>("WebResponse", "Subst", &NWebResponse::Subst, 0);
}

void NWebResponse::ClearSubst(UObject*)
{
	LogUnimplemented("WebResponse.ClearSubst");
}

void NWebResponse::IncludeBinaryFile(UObject*, const std::string&)
{
	LogUnimplemented("WebResponse.IncludeBinaryFile");
}

void NWebResponse::IncludeUHTM(UObject*, const std::string&)
{
	LogUnimplemented("WebResponse.IncludeUHTM");
}

void NWebResponse::Subst(UObject*, const std::string&, const std::string&, std::optional<bool>)
{
	LogUnimplemented("WebResponse.Subst");
}
