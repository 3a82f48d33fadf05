#pragma once

#include "VeltrinWidgets/Core/ResourceLoader.h"

#include <gtest/gtest.h>

#include <memory>

// Installs an in-memory resource loader for one test and removes it afterwards.
class MemoryResourcesTest : public testing::Test
{
protected:
	void SetUp() override
	{
		auto loader = std::make_unique<MemoryResourceLoader>();
		Loader = loader.get();
		ResourceLoader::Set(std::move(loader));
	}

	void TearDown() override { ResourceLoader::Set(nullptr); }

	MemoryResourceLoader* Loader = nullptr;
};
