#pragma once

#include "UObject/Extension/WindowTestSupport.h"

#include "Package/Package.h"
#include "UObject/UFunction.h"
#include "Utils/Logger.h"
#include "VM/Frame.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// The window tree of the Deus Ex kit with the natives at hand: each call goes through the kit's native
// function declaration and the virtual machine's native call, so the binder converts the arguments, fills
// absent optional ones and stores results and out parameters as it does for script code.
struct WindowNativeCalls : WindowTreeFixture
{
	using Lines = std::vector<std::string>;

	size_t LogMark = Logger::Get().Lines.size();

	explicit WindowNativeCalls(const std::function<void(const MiniGame&)>& writeMore = {}) : WindowTreeFixture(writeMore) {}

	// Calls the native function of the kit's class CLS (of package Extension unless it names its own) on
	// self as a script call would.
	ExpressionValue Native(UObject* self, const std::string& cls, const std::string& function, std::vector<ExpressionValue> args = {})
	{
		UClass* owner = Class(cls.find('.') == std::string::npos ? "Extension." + cls : cls);
		EXPECT_NE(owner, nullptr) << cls;
		if (!owner)
			return {};
		auto found = owner->FunctionsByName.find(NameString(function));
		if (found == owner->FunctionsByName.end())
		{
			ADD_FAILURE() << "no native " << cls << "." << function;
			return {};
		}
		return Frame::Call(found->second, self, ArrayView<ExpressionValue>(args.data(), args.size()));
	}

	// A reference to a script variable of an object, as script code passes out arguments.
	static ExpressionValue Var(UObject* object, const char* name)
	{
		return ExpressionValue::Variable(object->PropertyData.Data, object->Class->FindLayoutProperty(NameString(name)));
	}

	// The script errors and stub reports logged since the last call, without the call stacks.
	Lines TakeLog()
	{
		Lines lines;
		const auto& log = Logger::Get().Lines;
		for (size_t i = LogMark; i < log.size(); i++)
		{
			if (log[i].Text.starts_with("Script error: ") || log[i].Text.starts_with("Unimplemented: "))
				lines.push_back(log[i].Text);
		}
		LogMark = log.size();
		return lines;
	}

	// The cast failure of an object to the run-time type name of a class, as the log shows it.
	static std::string CastError(UObject* object, const char* type)
	{
		return "Script error: Could not cast object " + object->Name.ToString() + " (class " + object->Class->Name.ToString() + ") to " + type;
	}

	// The one script error of the calls since the last look at the log.
	std::string OneScriptError()
	{
		Lines log = TakeLog();
		EXPECT_EQ(log.size(), 1u);
		return log.empty() ? std::string() : log[0];
	}

	UObject* NewObject(const std::string& cls, const std::string& name)
	{
		return Eng->Packages()->GetPackage(NameString("Transient"))->NewObject(NameString(name), Class(cls), ObjectFlags::NoFlags, true);
	}

	static ExpressionValue Obj(UObject* object) { return ExpressionValue::ObjectValue(object); }
	static ExpressionValue Float(float value) { return ExpressionValue::FloatValue(value); }
	static ExpressionValue Bool(bool value) { return ExpressionValue::BoolValue(value); }
	static ExpressionValue Int(int32_t value) { return ExpressionValue::IntValue(value); }
	static ExpressionValue Byte(uint8_t value) { return ExpressionValue::ByteValue(value); }
	static ExpressionValue Str(const std::string& value) { return ExpressionValue::StringValue(value); }
	static ExpressionValue Col(const Color& value) { return ExpressionValue::ColorValue(value); }
};
