#pragma once

class UFont;
class UWindow;

// Drawing of the Deus Ex window tree into the frame the scene renderer has open, through the shared
// graphics context and the window renderer. The scene renderer's members of these names forward here.
namespace WindowDrawing
{
	// Settles the focus and the layout of the engine's root window.
	void PrepareWindows();
	// Draws the engine's root window and its visible descendants, then the debug overlay when it is on.
	void DrawWindows();
	// Draws window and its visible descendants; (parentX, parentY) is the parent's absolute position.
	void DrawWindowTree(UWindow* window, float parentX, float parentY);
	void DrawWindowIfVisible(UWindow* window, float parentX, float parentY);
	// Resets the shared graphics context to the window's defaults with the origin at (x, y).
	void ResetWindowGC(UWindow* window, float x, float y);
	// One overlay line for the window and, below it, for its visible children, topmost first.
	void DrawWindowDebugInfo(UFont* font, UWindow* window, int depth, float& y);
}
