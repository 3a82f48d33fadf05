#include "VM/NativeFunc.h"

#include "Launcher/GameLaunchInfo.h"
#include "UObject/UFunction.h"
#include "Utils/Exception.h"
#include "VM/ExpressionValue.h"

NativeFunctions::Tables& NativeFunctions::Get()
{
	static Tables tables;
	return tables;
}

void NativeFunctions::ClaimIndex(int32_t nativeIndex, const std::string& owner)
{
	if (nativeIndex <= 0 || nativeIndex >= MaxNativeIndex)
		Exception::Throw("Native index " + std::to_string(nativeIndex) + " of " + owner + " is out of range");
	auto [it, inserted] = Get().IndexOwners.emplace(nativeIndex, owner);
	if (!inserted && it->second != owner)
		Exception::Throw("Attempted to assign native index " + std::to_string(nativeIndex) + " to " + owner +
			", which was already assigned to a different native function.");
}

void NativeFunctions::RegisterNativeFunc(NameString className, NameString functionName, int32_t nativeIndex, NativeFuncHandler func)
{
	if (nativeIndex != 0)
		ClaimIndex(nativeIndex, className.ToString() + "." + functionName.ToString());
	Get().ByName[{ className, functionName }] = NativeFunctionEntry{ className, functionName, nativeIndex, std::move(func) };
}

void NativeFunctions::RegisterLatentAction(int32_t nativeIndex, int32_t latentAction)
{
	if (nativeIndex <= 0 || nativeIndex >= MaxNativeIndex)
		Exception::Throw("Native index " + std::to_string(nativeIndex) + " of a latent action is out of range");
	Tables& tables = Get();
	if (tables.LatentByNative.size() <= static_cast<size_t>(nativeIndex))
		tables.LatentByNative.resize(static_cast<size_t>(nativeIndex) + 1);
	tables.LatentByNative[static_cast<size_t>(nativeIndex)] = latentAction;
	tables.NativeByLatent[latentAction] = nativeIndex;
}

void NativeFunctions::AssignNativeIndex(UFunction* func)
{
	if (!func || func->NativeIndex == 0)
		return;
	// Deus Ex declares this index a second time, for a function its natives never provide.
	if (func->NativeIndex == 2054 && func->Name == NameString("GetSoundLength") && GameLaunchInfo::Running().GameName == "DeusEx")
		return;
	std::string owner = (func->DeclaringStruct ? func->DeclaringStruct->Name.ToString() + "." : std::string()) + func->Name.ToString();
	ClaimIndex(static_cast<int32_t>(func->NativeIndex), owner);
}

const NativeFunctionEntry* NativeFunctions::Find(NameString className, NameString functionName)
{
	const auto& byName = Get().ByName;
	auto it = byName.find({ className, functionName });
	return it != byName.end() ? &it->second : nullptr;
}

std::string NativeFunctions::GetIndexOwner(int32_t nativeIndex)
{
	const auto& owners = Get().IndexOwners;
	auto it = owners.find(nativeIndex);
	return it != owners.end() ? it->second : std::string();
}

int32_t NativeFunctions::GetLatentAction(int32_t nativeIndex)
{
	const Array<int32_t>& table = Get().LatentByNative;
	return nativeIndex >= 0 && static_cast<size_t>(nativeIndex) < table.size() ? table[static_cast<size_t>(nativeIndex)] : 0;
}

size_t NativeFunctions::GetLatentActionTableSize()
{
	return Get().LatentByNative.size();
}

int32_t NativeFunctions::GetLatentActionNative(int32_t latentAction)
{
	const auto& map = Get().NativeByLatent;
	auto it = map.find(latentAction);
	return it != map.end() ? it->second : 0;
}

// Placeholder bodies until the index tables land; they raise.
const NativeFuncInvoker& NativeFunctions::GetImplementation(UFunction*) { Exception::Throw("NativeFunctions::GetImplementation is not built yet"); }
UFunction* NativeFunctions::GetFunctionByIndex(int32_t) { Exception::Throw("NativeFunctions::GetFunctionByIndex is not built yet"); }
