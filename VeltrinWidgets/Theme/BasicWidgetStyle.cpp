#include "VeltrinWidgets/Theme/WidgetStyle.h"

// The frame is painted through the widget's own style getters, which the widget tree provides; until a
// tree paints through it, a style draws nothing.
void BasicWidgetStyle::Paint(Widget*, Canvas*, double, double)
{
}
