#pragma once

#include "UObject/UObject.h"

// A declaration of a script class: linked to the next declaration of its owner and to the one it extends.
class UField : public UObject
{
public:
	using UObject::UObject;

	void Load(ObjectStream& stream) override;
	void Save(ObjectStreamWriter& writer) override;

	UField* SuperField = nullptr; // the declaration this one extends, as stored in the package
	UField* Next = nullptr;       // the next declaration in the owner's chain
};
