#include "Launcher/CommandLine.h"

static const CommandLine* CurrentLine = nullptr;

CommandLine CommandLine::Parse(const Array<std::string>& args)
{
	CommandLine result;
	bool optionsEnded = false;
	for (const std::string& arg : args)
	{
		if (!optionsEnded && arg == "--")
		{
			optionsEnded = true;
			continue;
		}
		size_t dashes = arg.compare(0, 2, "--") == 0 ? 2 : (arg.size() > 1 && arg[0] == '-' ? 1 : 0);
		if (optionsEnded || dashes == 0 || arg.size() == dashes)
		{
			result.Positional.push_back(arg);
			continue;
		}
		Option option;
		size_t equals = arg.find('=', dashes);
		option.Name = arg.substr(dashes, equals == std::string::npos ? std::string::npos : equals - dashes);
		if (equals != std::string::npos)
		{
			option.Value = arg.substr(equals + 1);
			option.HasValue = true;
		}
		result.Options.push_back(std::move(option));
	}
	return result;
}

const CommandLine::Option* CommandLine::FindOption(const std::string& name, const std::string& alias) const
{
	for (auto it = Options.rbegin(); it != Options.rend(); ++it)
	{
		if (it->Name == name || (!alias.empty() && it->Name == alias))
			return &*it;
	}
	return nullptr;
}

const CommandLine& CommandLine::Current()
{
	static const CommandLine empty;
	return CurrentLine ? *CurrentLine : empty;
}

void CommandLine::SetCurrent(const CommandLine* commandLine)
{
	CurrentLine = commandLine;
}

CurrentCommandLineScope::CurrentCommandLineScope(const CommandLine& commandLine) : Previous(CurrentLine)
{
	CurrentLine = &commandLine;
}

CurrentCommandLineScope::~CurrentCommandLineScope()
{
	CurrentLine = Previous;
}
