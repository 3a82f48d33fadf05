/*
 * Gives script control of a scale: its ticks and thumb, the value range mapped onto it, the texts
 * for single ticks, and its textures, borders, colors and sounds. RegisterFunctions binds the
 * script names to static handlers, and each handler casts self to UScaleWindow and makes one call
 * there. Setters pass their arguments on unaltered, and getters write through reference
 * parameters. No state is kept between calls, so whatever links the tick position to the value is
 * worked out in UScaleWindow.
 */
#include "Native/Extension/NScaleWindow.h"

#include "UObject/Extension/UScaleWindow.h"
#include "VM/NativeFuncBinders.h"

void NScaleWindow::RegisterFunctions()
{
	// The entries are not in numeric order: 1636 to 1651 come first, then 1620 to 1635, then 1652
	// and 1653. Together they fill 1620 to 1653 without a gap or a duplicate, so a new native
	// cannot take a number from inside that range.
	RegisterVMNativeFunc_1("ScaleWindow", "SetNumTicks", &NScaleWindow::SetNumTicks, 1636);
	RegisterVMNativeFunc_1("ScaleWindow", "GetNumTicks", &NScaleWindow::GetNumTicks, 1637);
	RegisterVMNativeFunc_1("ScaleWindow", "SetThumbSpan", &NScaleWindow::SetThumbSpan, 1638);
	RegisterVMNativeFunc_1("ScaleWindow", "GetThumbSpan", &NScaleWindow::GetThumbSpan, 1639);
	RegisterVMNativeFunc_1("ScaleWindow", "SetTickPosition", &NScaleWindow::SetTickPosition, 1640);
	RegisterVMNativeFunc_1("ScaleWindow", "GetTickPosition", &NScaleWindow::GetTickPosition, 1641);
	RegisterVMNativeFunc_2("ScaleWindow", "SetValueRange", &NScaleWindow::SetValueRange, 1642);
	RegisterVMNativeFunc_1("ScaleWindow", "SetValue", &NScaleWindow::SetValue, 1643);
	RegisterVMNativeFunc_1("ScaleWindow", "GetValue", &NScaleWindow::GetValue, 1644);
	// Both counted parameters are outputs here, whereas the two of SetValueRange are inputs.
	RegisterVMNativeFunc_2("ScaleWindow", "GetValues", &NScaleWindow::GetValues, 1645);
	RegisterVMNativeFunc_1("ScaleWindow", "SetValueFormat", &NScaleWindow::SetValueFormat, 1646);
	RegisterVMNativeFunc_1("ScaleWindow", "GetValueString", &NScaleWindow::GetValueString, 1647);
	RegisterVMNativeFunc_2("ScaleWindow", "SetEnumeration", &NScaleWindow::SetEnumeration, 1648);
	RegisterVMNativeFunc_0("ScaleWindow", "ClearAllEnumerations", &NScaleWindow::ClearAllEnumerations, 1649);
	RegisterVMNativeFunc_1("ScaleWindow", "MoveThumb", &NScaleWindow::MoveThumb, 1650);
	RegisterVMNativeFunc_1("ScaleWindow", "SetThumbStep", &NScaleWindow::SetThumbStep, 1651);
	RegisterVMNativeFunc_1("ScaleWindow", "SetScaleOrientation", &NScaleWindow::SetScaleOrientation, 1620);
	RegisterVMNativeFunc_5("ScaleWindow", "SetScaleTexture", &NScaleWindow::SetScaleTexture, 1621);
	RegisterVMNativeFunc_3("ScaleWindow", "SetThumbTexture", &NScaleWindow::SetThumbTexture, 1622);
	RegisterVMNativeFunc_4("ScaleWindow", "SetTickTexture", &NScaleWindow::SetTickTexture, 1623);
	// Six parameters follow self: two cap textures and four sizes. The suffix has to change along
	// with the handler's signature.
	RegisterVMNativeFunc_6("ScaleWindow", "SetThumbCaps", &NScaleWindow::SetThumbCaps, 1624);
	RegisterVMNativeFunc_1("ScaleWindow", "EnableStretchedScale", &NScaleWindow::EnableStretchedScale, 1625);
	RegisterVMNativeFunc_1("ScaleWindow", "SetBorderPattern", &NScaleWindow::SetBorderPattern, 1626);
	RegisterVMNativeFunc_2("ScaleWindow", "SetScaleBorder", &NScaleWindow::SetScaleBorder, 1627);
	RegisterVMNativeFunc_2("ScaleWindow", "SetThumbBorder", &NScaleWindow::SetThumbBorder, 1628);
	RegisterVMNativeFunc_1("ScaleWindow", "SetScaleStyle", &NScaleWindow::SetScaleStyle, 1629);
	RegisterVMNativeFunc_1("ScaleWindow", "SetThumbStyle", &NScaleWindow::SetThumbStyle, 1630);
	RegisterVMNativeFunc_1("ScaleWindow", "SetTickStyle", &NScaleWindow::SetTickStyle, 1631);
	RegisterVMNativeFunc_1("ScaleWindow", "SetScaleColor", &NScaleWindow::SetScaleColor, 1632);
	RegisterVMNativeFunc_1("ScaleWindow", "SetThumbColor", &NScaleWindow::SetThumbColor, 1633);
	RegisterVMNativeFunc_1("ScaleWindow", "SetTickColor", &NScaleWindow::SetTickColor, 1634);
	RegisterVMNativeFunc_2("ScaleWindow", "SetScaleMargins", &NScaleWindow::SetScaleMargins, 1635);
	RegisterVMNativeFunc_3("ScaleWindow", "SetScaleSounds", &NScaleWindow::SetScaleSounds, 1652);
	RegisterVMNativeFunc_3("ScaleWindow", "PlayScaleSound", &NScaleWindow::PlayScaleSound, 1653);
}

void NScaleWindow::SetNumTicks(UObject* self, int count)
{
	UObject::Cast<UScaleWindow>(self)->SetNumTicks(count);
}

void NScaleWindow::GetNumTicks(UObject* self, int& result)
{
	result = UObject::Cast<UScaleWindow>(self)->GetNumTicks();
}

void NScaleWindow::SetThumbSpan(UObject* self, std::optional<int> span)
{
	// An omitted span stays distinct from a span of 0, because the optional itself is forwarded.
	UObject::Cast<UScaleWindow>(self)->SetThumbSpan(span);
}

void NScaleWindow::GetThumbSpan(UObject* self, int& result)
{
	result = UObject::Cast<UScaleWindow>(self)->GetThumbSpan();
}

void NScaleWindow::SetTickPosition(UObject* self, int tick)
{
	// Positions are whole tick numbers, while SetValue takes a float in the units of the value
	// range.
	UObject::Cast<UScaleWindow>(self)->SetTickPosition(tick);
}

void NScaleWindow::GetTickPosition(UObject* self, int& result)
{
	result = UObject::Cast<UScaleWindow>(self)->GetTickPosition();
}

void NScaleWindow::SetValueRange(UObject* self, float from, float to)
{
	// The ends are forwarded as given and are not sorted, so a range such as 10 to 0 reaches
	// UScaleWindow in that order.
	UObject::Cast<UScaleWindow>(self)->SetValueRange(from, to);
}

void NScaleWindow::SetValue(UObject* self, float value)
{
	UObject::Cast<UScaleWindow>(self)->SetValue(value);
}

void NScaleWindow::GetValue(UObject* self, float& result)
{
	result = UObject::Cast<UScaleWindow>(self)->GetValue();
}

void NScaleWindow::GetValues(UObject* self, float& from, float& to)
{
	// With two answers there is no single return value to assign, so the method fills the caller's
	// references directly.
	UObject::Cast<UScaleWindow>(self)->GetValues(from, to);
}

void NScaleWindow::SetValueFormat(UObject* self, const std::string& format)
{
	// The format string is not parsed or checked at this level.
	UObject::Cast<UScaleWindow>(self)->SetValueFormat(format);
}

void NScaleWindow::GetValueString(UObject* self, std::string& result)
{
	// The assignment replaces whatever text the caller's string held before.
	result = UObject::Cast<UScaleWindow>(self)->GetValueString();
}

void NScaleWindow::SetEnumeration(UObject* self, int tick, const std::string& text)
{
	// The text is tied to one tick number, so labelling several ticks takes one call for each.
	// ClearAllEnumerations takes no tick and so cannot single one out.
	UObject::Cast<UScaleWindow>(self)->SetEnumeration(tick, text);
}

void NScaleWindow::ClearAllEnumerations(UObject* self)
{
	UObject::Cast<UScaleWindow>(self)->ClearAllEnumerations();
}

void NScaleWindow::MoveThumb(UObject* self, uint8_t move)
{
	// The move is a raw byte that is not compared with any list of known moves here, so an
	// unexpected value is passed on as well.
	UObject::Cast<UScaleWindow>(self)->MoveThumb(move);
}

void NScaleWindow::SetThumbStep(UObject* self, int step)
{
	UObject::Cast<UScaleWindow>(self)->SetThumbStep(step);
}

void NScaleWindow::SetScaleOrientation(UObject* self, uint8_t orientation)
{
	UObject::Cast<UScaleWindow>(self)->SetScaleOrientation(orientation);
}

void NScaleWindow::SetScaleTexture(UObject* self, UObject* texture, std::optional<float> width, std::optional<float> height, std::optional<float> start, std::optional<float> end)
{
	// The four floats share one type, so their order, width, height, start, end, is the only thing
	// that keeps sizes and offsets apart.
	UObject::Cast<UScaleWindow>(self)->SetScaleTexture(texture, width, height, start, end);
}

void NScaleWindow::SetThumbTexture(UObject* self, UObject* texture, std::optional<float> width, std::optional<float> height)
{
	UObject::Cast<UScaleWindow>(self)->SetThumbTexture(texture, width, height);
}

void NScaleWindow::SetTickTexture(UObject* self, UObject* texture, std::optional<bool> drawEndTicks, std::optional<float> width, std::optional<float> height)
{
	// The flag stands between the texture and the sizes, unlike in SetThumbTexture. An optional
	// float converts to an optional bool, so arguments in the wrong order could compile unnoticed.
	UObject::Cast<UScaleWindow>(self)->SetTickTexture(texture, drawEndTicks, width, height);
}

void NScaleWindow::SetThumbCaps(UObject* self, UObject* preCap, UObject* postCap, std::optional<float> preWidth, std::optional<float> preHeight, std::optional<float> postWidth, std::optional<float> postHeight)
{
	// Both caps come first, then the size of the first cap, then that of the second. If script
	// passes only 4 and 8 after the caps, they become preWidth and preHeight, and both post sizes
	// arrive empty.
	UObject::Cast<UScaleWindow>(self)->SetThumbCaps(preCap, postCap, preWidth, preHeight, postWidth, postHeight);
}

void NScaleWindow::EnableStretchedScale(UObject* self, std::optional<bool> stretch)
{
	UObject::Cast<UScaleWindow>(self)->EnableStretchedScale(stretch);
}

void NScaleWindow::SetBorderPattern(UObject* self, UObject* texture)
{
	UObject::Cast<UScaleWindow>(self)->SetBorderPattern(texture);
}

void NScaleWindow::SetScaleBorder(UObject* self, std::optional<float> size, std::optional<Color> color)
{
	// Size and color can be omitted separately, so a call may supply a color without a size.
	UObject::Cast<UScaleWindow>(self)->SetScaleBorder(size, color);
}

void NScaleWindow::SetThumbBorder(UObject* self, std::optional<float> size, std::optional<Color> color)
{
	UObject::Cast<UScaleWindow>(self)->SetThumbBorder(size, color);
}

void NScaleWindow::SetScaleStyle(UObject* self, uint8_t style)
{
	// The style is passed as a bare byte; scale, thumb and tick each have their own setter, so
	// changing one takes a separate call from the others.
	UObject::Cast<UScaleWindow>(self)->SetScaleStyle(style);
}

void NScaleWindow::SetThumbStyle(UObject* self, uint8_t style)
{
	UObject::Cast<UScaleWindow>(self)->SetThumbStyle(style);
}

void NScaleWindow::SetTickStyle(UObject* self, uint8_t style)
{
	UObject::Cast<UScaleWindow>(self)->SetTickStyle(style);
}

void NScaleWindow::SetScaleColor(UObject* self, const Color& color)
{
	// The color is required here, in contrast to the optional one of SetScaleBorder.
	UObject::Cast<UScaleWindow>(self)->SetScaleColor(color);
}

void NScaleWindow::SetThumbColor(UObject* self, const Color& color)
{
	UObject::Cast<UScaleWindow>(self)->SetThumbColor(color);
}

void NScaleWindow::SetTickColor(UObject* self, const Color& color)
{
	UObject::Cast<UScaleWindow>(self)->SetTickColor(color);
}

void NScaleWindow::SetScaleMargins(UObject* self, std::optional<float> width, std::optional<float> height)
{
	UObject::Cast<UScaleWindow>(self)->SetScaleMargins(width, height);
}

void NScaleWindow::SetScaleSounds(UObject* self, std::optional<UObject*> setSound, std::optional<UObject*> clickSound, std::optional<UObject*> dragSound)
{
	// Each of the three sounds may be omitted, null or an object, and the optionals keep these
	// cases apart.
	UObject::Cast<UScaleWindow>(self)->SetScaleSounds(setSound, clickSound, dragSound);
}

void NScaleWindow::PlayScaleSound(UObject* self, UObject* sound, std::optional<float> volume, std::optional<float> pitch)
{
	// The caller names the sound to play; it is not looked up here among those given to
	// SetScaleSounds. Only volume and pitch may be omitted.
	UObject::Cast<UScaleWindow>(self)->PlayScaleSound(sound, volume, pitch);
}
