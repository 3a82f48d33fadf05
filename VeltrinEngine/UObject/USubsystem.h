#pragma once

#include "UObject/UObject.h"

#include <string>

class USubsystem : public UObject
{
public:
	using UObject::UObject;

	// Reads the subsystem's settings from a section of the system ini; None means its own section.
	virtual void LoadConfig(NameString section) { (void)section; }

protected:
	// The devices answer the property "Class" with their full class name in this form.
	static std::string ClassText(const std::string& fullClassName) { return "class'" + fullClassName + "'"; }
};

class UEngine : public USubsystem
{
public:
	using USubsystem::USubsystem;
};

class UGameEngine : public UEngine
{
public:
	using UEngine::UEngine;
};

class UEditorEngine : public UEngine
{
public:
	using UEngine::UEngine;
};

class URenderBase : public USubsystem
{
public:
	using USubsystem::USubsystem;
};

class URenderDevice : public USubsystem
{
public:
	using USubsystem::USubsystem;
};

class UAudioSubsystem : public USubsystem
{
public:
	using USubsystem::USubsystem;
};

class UNetDriver : public USubsystem
{
public:
	using USubsystem::USubsystem;
};
