#include "VM/ExpressionValue.h"
#include "VM/ExpressionEvalResult.h"

#include "Utils/Exception.h"

// Placeholder bodies until the value operations land; every one raises.
[[noreturn]] static void NotBuilt(const char* what)
{
	Exception::Throw(std::string(what) + " is not built yet");
}

ExpressionValue::ExpressionValue(const ExpressionValue&) { NotBuilt("ExpressionValue copy"); }
ExpressionValue::ExpressionValue(ExpressionValue&&) noexcept {}
ExpressionValue& ExpressionValue::operator=(const ExpressionValue&) { NotBuilt("ExpressionValue assignment"); }
ExpressionValue& ExpressionValue::operator=(ExpressionValue&&) noexcept { return *this; }
ExpressionValue ExpressionValue::ByteValue(uint8_t) { NotBuilt("ExpressionValue::ByteValue"); }
ExpressionValue ExpressionValue::IntValue(int32_t) { NotBuilt("ExpressionValue::IntValue"); }
ExpressionValue ExpressionValue::BoolValue(bool) { NotBuilt("ExpressionValue::BoolValue"); }
ExpressionValue ExpressionValue::FloatValue(float) { NotBuilt("ExpressionValue::FloatValue"); }
ExpressionValue ExpressionValue::ObjectValue(UObject*) { NotBuilt("ExpressionValue::ObjectValue"); }
ExpressionValue ExpressionValue::VectorValue(const vec3T<float>&) { NotBuilt("ExpressionValue::VectorValue"); }
ExpressionValue ExpressionValue::RotatorValue(const Rotator&) { NotBuilt("ExpressionValue::RotatorValue"); }
ExpressionValue ExpressionValue::StringValue(const std::string&) { NotBuilt("ExpressionValue::StringValue"); }
ExpressionValue ExpressionValue::NameValue(NameString) { NotBuilt("ExpressionValue::NameValue"); }
ExpressionValue ExpressionValue::ColorValue(const Color&) { NotBuilt("ExpressionValue::ColorValue"); }
ExpressionValue ExpressionValue::CoordsValue(const Coords&) { NotBuilt("ExpressionValue::CoordsValue"); }
ExpressionValue ExpressionValue::QuatValue(const quaternionT<float>&) { NotBuilt("ExpressionValue::QuatValue"); }
ExpressionValue ExpressionValue::Variable(void*, UProperty*) { NotBuilt("ExpressionValue::Variable"); }
ExpressionValue ExpressionValue::FromProperty(UProperty*) { NotBuilt("ExpressionValue::FromProperty"); }
void ExpressionValue::ResetValue() {}
void ExpressionValue::Detach() { NotBuilt("ExpressionValue::Detach"); }
uint8_t ExpressionValue::ToByte() const { NotBuilt("ExpressionValue::ToByte"); }
int32_t ExpressionValue::ToInt() const { NotBuilt("ExpressionValue::ToInt"); }
bool ExpressionValue::ToBool() const { NotBuilt("ExpressionValue::ToBool"); }
float ExpressionValue::ToFloat() const { NotBuilt("ExpressionValue::ToFloat"); }
UObject* ExpressionValue::ToObject() const { NotBuilt("ExpressionValue::ToObject"); }
const vec3T<float>& ExpressionValue::ToVector() const { NotBuilt("ExpressionValue::ToVector"); }
const Rotator& ExpressionValue::ToRotator() const { NotBuilt("ExpressionValue::ToRotator"); }
const std::string& ExpressionValue::ToString() const { NotBuilt("ExpressionValue::ToString"); }
const NameString& ExpressionValue::ToName() const { NotBuilt("ExpressionValue::ToName"); }
const Color& ExpressionValue::ToColor() const { NotBuilt("ExpressionValue::ToColor"); }
const Coords& ExpressionValue::ToCoords() const { NotBuilt("ExpressionValue::ToCoords"); }
const quaternionT<float>& ExpressionValue::ToQuat() const { NotBuilt("ExpressionValue::ToQuat"); }
void ExpressionValue::Store(const ExpressionValue&) { NotBuilt("ExpressionValue::Store"); }
bool ExpressionValue::Equals(const ExpressionValue&) const { NotBuilt("ExpressionValue::Equals"); }
UStruct* ExpressionValue::GetStruct() const { NotBuilt("ExpressionValue::GetStruct"); }
UArrayProperty* ExpressionValue::GetArrayProperty() const { NotBuilt("ExpressionValue::GetArrayProperty"); }

ExpressionEvalResult::ExpressionEvalResult(ExpressionEvalResult&&) noexcept {}
ExpressionEvalResult& ExpressionEvalResult::operator=(ExpressionEvalResult&&) noexcept { return *this; }
ExpressionEvalResult::~ExpressionEvalResult() {}
