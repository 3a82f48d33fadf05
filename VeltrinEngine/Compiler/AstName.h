#pragma once

#include "Compiler/AstNode.h"

#include <string>
#include <vector>

namespace uc
{
	class AstTypeParameterList;

	// A type reference as written; nothing is resolved.
	class AstName : public AstNode
	{
	};

	// One of the built-in type words (bool, byte, float, int, object, string, void), as written.
	class AstKeywordType : public AstName
	{
	public:
		AstText Keyword;
	};

	// One part of a dotted name; the name A.B.C is the part C, qualified by B, qualified by A.
	class AstIdentifierName : public AstName
	{
	public:
		AstIdentifierName* Qualifier = nullptr;
		AstText Name;
		AstTypeParameterList* TypeParameters = nullptr;
	};

	// "class" or "class<Name>"; ClassName is empty without the angle brackets or inside "<>".
	class AstClassName : public AstName
	{
	public:
		AstText ClassName;
	};

	// A class word followed by a name literal, as in Texture'Engine.DefaultTexture'.
	class AstObjectName : public AstName
	{
	public:
		AstText ClassName;
		AstText ObjectName;
	};

	class AstTypeParameter : public AstNode
	{
	public:
		AstName* Type = nullptr;
	};

	class AstTypeParameterList : public AstNode
	{
	public:
		AstList<AstTypeParameter*> Parameters;
	};
}
