// Style look-ups of the built-in light theme that fall through to the parent style, beside plain hash
// map finds of the same count, and the cost of building the theme from the stylesheet text.
#include "VeltrinWidgets/Theme/StylesheetTheme.h"

#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>

namespace
{
	constexpr int LookupCount = 1000000;

	// "window-background" in state "hover" on "pushbutton": the class's hover and plain values, then the
	// root's hover state (absent) and plain values, where it is found.
	void BM_StyleGetColorThroughParent(benchmark::State& state)
	{
		LightWidgetTheme theme;
		WidgetStyle* style = theme.GetStyle("pushbutton");
		const std::string hover = "hover", name = "window-background";
		for (auto _ : state)
		{
			float sum = 0.0f;
			for (int i = 0; i < LookupCount; i++)
				sum += style->GetColor(hover, name).r;
			benchmark::DoNotOptimize(sum);
		}
		state.SetItemsProcessed(state.iterations() * LookupCount);
	}
	BENCHMARK(BM_StyleGetColorThroughParent)->Unit(benchmark::kMillisecond);

	// The peer: one hash map find per look-up, in a map as large as the root style's plain values.
	void BM_UnorderedMapFind(benchmark::State& state)
	{
		std::unordered_map<std::string, Colorf> colors;
		const char* const names[] = { "color", "window-background", "window-border", "window-caption-color", "window-caption-text-color",
			"font-family", "font-size" };
		for (const char* name : names)
			colors[name] = Colorf(0.5f, 0.5f, 0.5f);
		const std::string name = "window-background";
		for (auto _ : state)
		{
			float sum = 0.0f;
			for (int i = 0; i < LookupCount; i++)
				sum += colors.find(name)->second.r;
			benchmark::DoNotOptimize(sum);
		}
		state.SetItemsProcessed(state.iterations() * LookupCount);
	}
	BENCHMARK(BM_UnorderedMapFind)->Unit(benchmark::kMillisecond);

	void BM_BuildLightTheme(benchmark::State& state)
	{
		for (auto _ : state)
		{
			LightWidgetTheme theme;
			benchmark::DoNotOptimize(theme.GetStyle("widget"));
		}
	}
	BENCHMARK(BM_BuildLightTheme)->Unit(benchmark::kMicrosecond);
}
