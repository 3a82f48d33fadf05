#include "Compiler/Compiler.h"
#include "Compiler/Parser.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

namespace uc
{
	std::string FormatDiagnostic(const CompilerDiagnostic& diagnostic)
	{
		std::string text = diagnostic.File;
		if (diagnostic.Line != 0)
			text += "(" + std::to_string(diagnostic.Line) + ")";
		if (!text.empty())
			text += ": ";
		if (diagnostic.Kind == DiagnosticError)
			text += "error: ";
		else if (diagnostic.Kind == DiagnosticWarning)
			text += "warning: ";
		return text + diagnostic.Message;
	}

	void Compiler::AddSource(std::string text, const std::string& name)
	{
		Sources.emplace_back(std::move(text), name);
	}

	namespace
	{
		// One source's parse: its tree, or the error that stopped it.
		struct ParsedSource
		{
			std::shared_ptr<AstCompilationUnit> Unit;
			bool Failed = false;
			std::string Message;
			int32_t Line = 0;
			std::exception_ptr Raised;
			bool Done = false;
		};

		void ParseSource(const std::string& text, uint32_t index, ParsedSource& result)
		{
			try
			{
				Parser parser(text, index);
				result.Unit = parser.ParseCompilationUnit();
			}
			catch (const ParseException& e)
			{
				result.Failed = true;
				result.Message = e.Message;
				result.Line = e.Line;
			}
			catch (const CompilerException& e)
			{
				// Any other compile error has no line, but it still belongs to this source.
				result.Failed = true;
				result.Message = e.Message;
			}
			catch (...)
			{
				result.Raised = std::current_exception();
			}
		}

		// Parses the sources side by side, a few threads each taking the next source not yet taken, and
		// hands each tree to use (on the calling thread, in source order) as soon as it and the ones before it
		// are parsed. Sources parse on their own (a parser's state is its own, its trees' arena is per
		// thread); the trees used are let go at once, and no thread parses more than a short way ahead of
		// their use, so few trees are held at a time.
		template<typename Use>
		void ParseSources(const std::vector<std::pair<std::string, std::string>>& sources, Use use)
		{
			constexpr size_t SourcesPerThread = 16;
			constexpr size_t MostThreads = 4;
			constexpr size_t MostAhead = 64;
			std::vector<ParsedSource> parsed(sources.size());
			size_t helpers = std::min(MostThreads, sources.size() / SourcesPerThread + 1) - 1;
			std::mutex lock;
			std::condition_variable changed;
			size_t next = 0, used = 0;
			bool stop = false;

			// Takes the next source and parses it; false when none may be taken now.
			auto parseNext = [&](std::unique_lock<std::mutex>& held) {
				if (next >= sources.size() || next >= used + MostAhead)
					return false;
				size_t index = next++;
				held.unlock();
				ParseSource(sources[index].first, static_cast<uint32_t>(index), parsed[index]);
				held.lock();
				parsed[index].Done = true;
				changed.notify_all();
				return true;
			};
			auto helper = [&] {
				std::unique_lock<std::mutex> held(lock);
				while (!stop && next < sources.size())
				{
					if (!parseNext(held))
						changed.wait(held);
				}
			};
			std::vector<std::thread> threads;
			for (size_t i = 0; i < helpers; i++)
			{
				try
				{
					threads.emplace_back(helper);
				}
				catch (const std::system_error&)
				{
					// No thread to be had: those already started and this one do the work.
					break;
				}
			}
			struct Joiner
			{
				std::vector<std::thread>& Threads;
				std::mutex& Lock;
				std::condition_variable& Changed;
				bool& Stop;
				~Joiner()
				{
					{
						std::lock_guard<std::mutex> held(Lock);
						Stop = true;
					}
					Changed.notify_all();
					for (std::thread& thread : Threads)
						thread.join();
				}
			} joiner { threads, lock, changed, stop };

			for (size_t i = 0; i < sources.size(); i++)
			{
				{
					std::unique_lock<std::mutex> held(lock);
					while (!parsed[i].Done)
					{
						if (!parseNext(held))
							changed.wait(held);
					}
				}
				ParsedSource& result = parsed[i];
				if (result.Raised)
					std::rethrow_exception(result.Raised);
				use(i, result);
				result.Unit.reset();
				std::lock_guard<std::mutex> held(lock);
				used = i + 1;
				changed.notify_all();
			}
		}
	}

	// Each tree gives its records as soon as it is parsed, while it is still in the cache, and is
	// released then; the records become the debug information once every source parsed.
	bool Compiler::Compile()
	{
		std::vector<ClassDebugRecords> classes;
		classes.reserve(Sources.size());
		bool failed = false;
		ParseSources(Sources, [&](size_t i, ParsedSource& result) {
			if (result.Failed)
			{
				AddDiagnostic(DiagnosticError, result.Message, Sources[i].second, result.Line);
				failed = true;
			}
			// The sources after a failed one are still checked.
			if (!failed)
				classes.push_back(CollectClassDebugRecords(*result.Unit));
		});
		if (failed)
			return false;

		auto debugInfo = std::make_unique<DebugInfoSet>();
		debugInfo->Classes.reserve(classes.size());
		for (ClassDebugRecords& records : classes)
			debugInfo->Classes.push_back(records.Store());
		DebugInfo = std::move(debugInfo);
		return true;
	}

	std::unique_ptr<ClassDebugInfo> Compiler::TakeClassDebugInfo(int index)
	{
		if (!DebugInfo || index < 0 || static_cast<size_t>(index) >= DebugInfo->Classes.size())
			return nullptr;
		return std::move(DebugInfo->Classes[index]);
	}

	void Compiler::AddDiagnostic(int32_t kind, const std::string& message, const std::string& file, int32_t line)
	{
		Diagnostics.push_back({ kind, message, file, line });
	}
}
