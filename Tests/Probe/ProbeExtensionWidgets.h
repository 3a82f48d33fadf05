#pragma once

#include <functional>
#include <string>
#include <vector>

class UObject;
class UWindow;

// What the widget natives of ext-run use of the session: its result line, its objects by probe name
// ("None" is null) and the names it prints for objects.
struct ExtRunSession
{
	std::function<void(const std::vector<std::string>& values)> Result;
	std::function<UObject*(const std::string& name)> Object;
	std::function<std::string(UObject* object)> NameOf;
};

// Runs a native of the list, scale, scale-manager, clip, radio-box, tile, scroll-area, viewport, border or
// computer window classes on w when w is of that class and the class has a native of that name; whether
// it ran.
bool CallListScaleClipNative(UWindow* w, const std::string& native, const std::vector<std::string>& args, const ExtRunSession& session);
