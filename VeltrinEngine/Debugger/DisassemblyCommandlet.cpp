/*
 * Writes the bytecode of the selected frame's function in the view the argument chooses: line
 * records, source-like statements or expression trees. The function comes from the selected frame,
 * but the current statement comes from the shared Frame::CurrentExpression.
 */
#include "Debugger/DisassemblyCommandlet.h"
#include "Compiler/ClassDebugInfo.h"
#include "Debugger/DebuggerApp.h"
#include "Debugger/PrintExpression.h"
#include "UObject/UStruct.h"
#include "VM/Bytecode.h"
#include "VM/Frame.h"

namespace
{
	std::string StatementLabel(size_t index)
	{
		return "Statement[" + std::to_string(index) + "]";
	}
}

// The argument is compared whole and with case; any other text is the default view.
void DisassemblyCommandlet::OnCommand(DebuggerApp* app, const std::string& args)
{
	Frame* frame = app->GetSelectedFrame();
	if (!frame || !frame->Func)
		return;
	UStruct* func = frame->Func;
	// Stands in for a function without code. Being static, it outlives the reference bound below,
	// and the loops simply find nothing.
	static const Array<Expression*> none;
	const Array<Expression*>& statements = func->Code ? func->Code->Statements : none;

	if (args == "debuginfo")
	{
		if (const std::vector<uc::StatementDebugInfo>* records = func->BuildDebugInfo())
		{
			for (const uc::StatementDebugInfo& record : *records)
			{
				app->Write("Line " + std::to_string(record.Line) + ": ");
				app->Write(GetBytecodeTokenName(record.Kind));
				app->Write(NewLine());
			}
		}
		else
		{
			app->Write("No debug info found" + NewLine());
		}
	}

	// This chain is separate from the test above, so "debuginfo" goes on to the last branch after
	// its records.
	if (args == "function")
	{
		for (Expression* statement : statements)
		{
			app->WriteStatement(statement);
			app->Write(NewLine());
		}
	}
	else if (args == "full function")
	{
		for (size_t i = 0; i < statements.size(); i++)
			PrintExpression::Print(app, StatementLabel(i), statements[i], 0);
	}
	else if (args == "full")
	{
		// Only a top-level statement can match, so a function that does not hold the current
		// expression there writes nothing. The label keeps the statement's index in the function.
		for (size_t i = 0; i < statements.size(); i++)
		{
			if (statements[i] == Frame::CurrentExpression)
				PrintExpression::Print(app, StatementLabel(i), statements[i], 0);
		}
	}
	else
	{
		for (Expression* statement : statements)
		{
			if (statement == Frame::CurrentExpression)
			{
				app->WriteStatement(statement);
				app->Write(NewLine());
			}
		}
	}
}
