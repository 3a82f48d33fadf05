#pragma once

#include "ConsoleFixture.h"

#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "Support/DebugFixtures.h"
#include "Support/TestFiles.h"
#include "UObject/UClass.h"
#include "UObject/UFunction.h"
#include "UObject/UProperty.h"
#include "Utils/Logger.h"
#include "VM/Frame.h"
#include "VM/RunningPackages.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// The script fixtures loaded in this process, objects of class Lines made on demand, and consoles that run
// typed commands over them; the log lines written meanwhile are kept. The debugger's lists are emptied after
// each test.
class DebugObjectsFixture : public testing::Test
{
protected:
	DebugObjectsFixture() : Manager(std::make_unique<PackageManager>(GameLaunchInfo())), Running(Manager.get())
	{
		WriteDebugFixtures(Folder.Root.string());
		Manager->ScanFolder(Folder.Root.string(), "*.u");
		Lines = Manager->GetPackage(NameString("DebugFixtures"))->GetClass(NameString("Lines"));
		Lines->LoadNow();
		Logger::Get().LineCallback = [this](const LogMessageLine& line) { Log += line.Text + "\n"; };
	}
	~DebugObjectsFixture() override
	{
		Logger::Get().LineCallback = nullptr;
		Frame::Tracepoints.clear();
		Frame::Breakpoints.clear();
		Frame::Callstack.clear();
	}

	UObject* NewLines(const std::string& name)
	{
		return Lines->Package->NewObject(NameString(name), Lines, ObjectFlags::NoFlags, true);
	}

	UFunction* Function(const std::string& name)
	{
		UFunction* function = Lines->FunctionsByName.at(NameString(name));
		function->LoadNow();
		return function;
	}

	UProperty* Property(UObject* object, const std::string& name)
	{
		for (UProperty* prop : object->PropertyData.Layout->Properties)
		{
			if (prop->Name == NameString(name))
				return prop;
		}
		return nullptr;
	}

	template<typename T>
	T& Value(UObject* object, const std::string& name)
	{
		return *reinterpret_cast<T*>(static_cast<uint8_t*>(object->PropertyData.Data) + Property(object, name)->DataOffset);
	}

	// Runs the typed lines at a new console (whose engine test says yes) and returns what it wrote, without
	// colours. The console stays until the next one, so the hooks its traces made can still write to it.
	std::string Type(const std::string& input)
	{
		Console = std::make_unique<ConsoleFixture>(input);
		Console->App.EngineTest = [] { return true; };
		Console->App.RegisterCommandlets();
		Console->App.CommandLoop();
		return Output();
	}

	// What the console wrote since the last look, without colours.
	std::string Output() { return StripEscapes(Console->TakeOutput()); }

	TempFolder Folder;
	std::unique_ptr<PackageManager> Manager;
	RunningPackagesScope Running;
	UClass* Lines = nullptr;
	std::string Log;
	std::unique_ptr<ConsoleFixture> Console;
};
