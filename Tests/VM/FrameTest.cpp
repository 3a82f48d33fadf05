#include "VM/Frame.h"

#include <gtest/gtest.h>

#include <stdexcept>

TEST(Frame, NoActiveFramesGiveEmptyCallstack)
{
	EXPECT_EQ(Frame::GetCallstack(), "");
	EXPECT_EQ(Frame::GetFunctionName(nullptr), "");
}

TEST(Frame, CallstackListsInnermostFirst)
{
	Frame outer, middle, inner;
	Frame::FunctionNamer = [&](const Frame& frame) -> std::string
	{
		if (&frame == &outer)
			return "GameInfo.Login";
		if (&frame == &middle)
			return "PlayerPawn.PlayerWalking.Tick";
		return "";
	};
	Frame::LocationWriter = [&](const Frame& frame) -> std::string
	{
		if (&frame == &inner)
			throw std::runtime_error("no debug information");
		return " line 12";
	};
	{
		FrameCallstackScope a(&outer);
		FrameCallstackScope b(&middle);
		FrameCallstackScope c(&inner);
		EXPECT_EQ(Frame::Callstack.size(), 3u);
		EXPECT_EQ(Frame::GetFunctionName(&middle), "PlayerPawn.PlayerWalking.Tick");
		EXPECT_EQ(Frame::GetCallstack(), "at \nat PlayerPawn.PlayerWalking.Tick line 12\nat GameInfo.Login line 12");
	}
	EXPECT_EQ(Frame::Callstack.size(), 0u);

	{
		FrameCallstackScope only(&outer);
		EXPECT_EQ(Frame::GetCallstack(), "at GameInfo.Login line 12");
	}
	Frame::FunctionNamer = nullptr;
	Frame::LocationWriter = nullptr;
}

TEST(Frame, ScopePopsOnException)
{
	Frame frame;
	try
	{
		FrameCallstackScope scope(&frame);
		throw std::runtime_error("script error");
	}
	catch (const std::runtime_error&)
	{
	}
	EXPECT_TRUE(Frame::Callstack.empty());
}
