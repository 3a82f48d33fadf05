#pragma once

#include "Support/BytecodeAssembler.h"
#include "Support/ScriptPackageBuilder.h"

#include <functional>

// Script code written by the assembler in the form a package stores.
inline ScriptPackageBuilder::Script StoredScript(const std::function<void(BytecodeAssembler&)>& write)
{
	BytecodeAssembler a(BytecodeAssembler::Form::Package);
	write(a);
	return { a.Bytes, int32_t(a.MemorySize()) };
}

// TestPkg: class Holder with the int Count, and class Thing with the function Fire, which sets
// Holder's Count and calls Fire again by name, and the state Idle with a function and labelled code.
inline ScriptPackageBuilder BuildScriptPkg(int32_t fireSizeChange = 0)
{
	ScriptPackageBuilder pkg;
	int32_t object = pkg.ClassImport("Core", "Object");
	pkg.AddClass("Holder", object, { { "IntProperty", "Count" } });
	int32_t count = pkg.ExportRef("Count");
	int32_t fireName = pkg.B.Name("Fire");
	int32_t beginName = pkg.B.Name("Begin");

	ScriptPackageBuilder::Function fire{ "Fire", StoredScript([&](BytecodeAssembler& a) {
		a.Token(Op::Let).Token(Op::InstanceVariable).Object(count).Token(Op::IntConst).I32(70000);
		a.Token(Op::VirtualFunction).Name(fireName).EndParms();
		a.Token(Op::Return).Token(Op::Nothing);
	}) };
	fire.Code.Size += fireSizeChange;
	ScriptPackageBuilder::Function tick{ "Tick", StoredScript([](BytecodeAssembler& a) { a.Token(Op::Return).Token(Op::Nothing); }) };
	ScriptPackageBuilder::State idle{ "Idle", StoredScript([&](BytecodeAssembler& a) {
		a.Token(Op::Stop);
		a.Token(Op::LabelTable).Label(beginName, 0).Label(0, 0xFFFF);
	}), { tick } };
	pkg.AddClass("Thing", object, { { "IntProperty", "Health" } }, {}, 0, { fire }, { idle });
	return pkg;
}
