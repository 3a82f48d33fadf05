#include "Native/NLevelInfo.h"

#include "Launcher/GameLaunchInfo.h"
#include "UObject/ULevelInfo.h"
#include "Utils/Logger.h"
#include "VM/NativeFuncBinders.h"

void NLevelInfo::RegisterFunctions()
{
	RegisterVMNativeFunc_1("LevelInfo", "GetAddressURL", &NLevelInfo::GetAddressURL, 0);
	RegisterVMNativeFunc_1("LevelInfo", "GetLocalURL", &NLevelInfo::GetLocalURL, 0);
	RegisterVMNativeFunc_0("LevelInfo", "InitEventManager", &NLevelInfo::InitEventManager, 650);
	if (!IsUnreal227(GameLaunchInfo::Running()))
		return;
	RegisterVMNativeFunc_3("LevelInfo", "AllocateObj", &NLevelInfo::AllocateObj, 1710);
	RegisterVMNativeFunc_2("LevelInfo", "FreeObject", &NLevelInfo::FreeObject, 1711);
}

namespace
{
	const URL& LevelURLOf(UObject* self)
	{
		ULevelInfo* level = UObject::Cast<ULevelInfo>(self);
		if (!level)
			Exception::Throw("Accessed None");
		return level->LevelURL;
	}
}

void NLevelInfo::GetAddressURL(UObject* self, std::string& result)
{
	result = LevelURLOf(self).GetHostAndPort();
}

void NLevelInfo::GetLocalURL(UObject* self, std::string& result)
{
	result = LevelURLOf(self).ToString();
}

void NLevelInfo::InitEventManager(UObject*)
{
	LogUnimplemented("LevelInfo.InitEventManager");
}

void NLevelInfo::AllocateObj(UObject*, UObject*, UObject*& result)
{
	LogUnimplemented("LevelInfo.AllocateObj() [U227]");
	result = nullptr;
}

void NLevelInfo::FreeObject(UObject*, UObject*)
{
	LogUnimplemented("LevelInfo.FreeObject() [U227]");
}
