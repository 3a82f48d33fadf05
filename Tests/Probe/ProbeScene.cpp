#include "Probe.h"

#include "Render/SpanBuffer.h"
#include "Support/NumberText.h"

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
	const char* const SpanBufferUsage =
		"SCRIPT\n"
		"      runs span buffer lines on a buffer reset without windows: 'reset [ROW X0 X1 ...]' (window pieces),\n"
		"      'cover ROW X0 X1' and 'test ROW X0 X1' (print true or false), 'spans ROW' (one 'ROW START END' per span).";

	int ProbeRow(const std::string& text)
	{
		long long row = ParseIntegerText(text);
		if (row < 0 || row >= SpanBuffer::Height)
			ProbeUsageError("row outside 0.." + std::to_string(SpanBuffer::Height - 1) + ": " + text);
		return int(row);
	}

	int16_t ProbeColumn(const std::string& text)
	{
		long long x = ParseIntegerText(text);
		if (x < -32768 || x > 32767)
			ProbeUsageError("column outside the 16-bit range: " + text);
		return int16_t(x);
	}

	int SpanBufferCommand(const std::vector<std::string>& args)
	{
		if (args.size() != 1)
			ProbeUsageError(std::string("usage: span-buffer ") + SpanBufferUsage);
		std::ifstream file(args[0]);
		if (!file)
			ProbeUsageError("cannot read " + args[0]);
		SpanBuffer buffer;
		const vec4 everywhere(0.0f, 0.0f, 0.0f, 1.0f);
		buffer.Reset(mat4::identity(), {}, everywhere);
		std::string line;
		while (std::getline(file, line))
		{
			std::istringstream words(line);
			std::vector<std::string> w;
			for (std::string word; words >> word;)
				w.push_back(word);
			if (w.empty() || w[0][0] == '#')
				continue;
			if (w[0] == "reset")
			{
				if ((w.size() - 1) % 3 != 0)
					ProbeUsageError("reset takes pieces of ROW X0 X1: " + line);
				Array<SpanPiece> pieces;
				for (size_t i = 1; i < w.size(); i += 3)
					pieces.push_back({ ProbeRow(w[i]), ProbeColumn(w[i + 1]), ProbeColumn(w[i + 2]) });
				buffer.Reset(mat4::identity(), pieces, everywhere);
			}
			else if ((w[0] == "cover" || w[0] == "test") && w.size() == 4)
			{
				bool result = buffer.InsertSpan(ProbeRow(w[1]), ProbeColumn(w[2]), ProbeColumn(w[3]), w[0] == "cover");
				std::cout << (result ? "true" : "false") << "\n";
			}
			else if (w[0] == "spans" && w.size() == 2)
			{
				int row = ProbeRow(w[1]);
				for (const Span& span : buffer.GetRow(row))
					std::cout << row << " " << span.Start << " " << span.End << "\n";
			}
			else
				ProbeUsageError("unknown span buffer line: " + line);
		}
		return 0;
	}
}

ProbeCommands GetSceneProbeCommands()
{
	return {
		{ "span-buffer", SpanBufferUsage, SpanBufferCommand },
	};
}
