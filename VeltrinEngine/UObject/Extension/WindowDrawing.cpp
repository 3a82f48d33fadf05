/*
 * Draws the window tree depth first through one graphics context that all windows share, held by
 * the extension game state. PrepareWindows settles focus and layout; DrawWindows sets the screen
 * clip and starts at the root with DrawWindowTree. Each window adds its offset to its parent's
 * position, narrows the clip, resets the context and draws itself, then its visible children, then
 * its post-draw step. The debug overlay is a separate walk that writes text through the window
 * renderer.
 */
#include "UObject/Extension/WindowDrawing.h"

#include "UObject/Extension/ExtensionGame.h"
#include "UObject/World/UCanvas.h"
#include "UObject/Resources/UFont.h"
#include "UObject/Extension/UGC.h"
#include "UObject/Extension/UTabGroupWindow.h"
#include "UObject/Extension/WindowRenderer.h"
#include "UObject/Extension/WindowSystem.h"

#include <cstring>
#include <typeinfo>

namespace WindowDrawing
{
	namespace
	{
		UGC* SharedGC()
		{
			ExtensionGame* game = WindowSystem::GetExtensionGame();
			return game ? game->GC : nullptr;
		}
	}

	void PrepareWindows()
	{
		URootWindow* root = WindowSystem::GetEngineRoot();
		if (!root)
			return;
		root->EnsureFocus();
		root->ConfigureTree();
	}

	void DrawWindows()
	{
		URootWindow* root = WindowSystem::GetEngineRoot();
		UGC* gc = SharedGC();
		if (!root || !gc)
			return;
		if (WindowRenderer* renderer = WindowSystem::GetWindowRenderer())
		{
			renderer->SetCanvasSceneFrame();
			renderer->ClearDepth();
		}
		float s = WindowSystem::GetUIScale();
		// Dividing by s turns pixels into UI units, which ScaleRectByUIScale scales back. At 1920
		// x 1080 s is 2, so the rectangle passed in is 960 x 540.
		GCClipRect screen = UGC::ScaleRectByUIScale({ 0.0f, 0.0f, WindowSystem::GetViewportWidth() / s, WindowSystem::GetViewportHeight() / s });
		gc->SetClipRect(screen.Left, screen.Top, screen.Right, screen.Bottom);
		if (root->bIsVisible())
			DrawWindowTree(root, 0.0f, 0.0f);
		// The game state needs no null check here: gc was read from it, so a non-null gc proves it
		// exists.
		if (WindowSystem::GetExtensionGame()->WindowDebug)
		{
			float y = 100.0f;
			UCanvas* canvas = WindowSystem::GetCanvas();
			UFont* font = canvas ? canvas->SmallFont().Get() : nullptr;
			DrawWindowDebugInfo(font, root, 0, y);
		}
	}

	void DrawWindowTree(UWindow* window, float parentX, float parentY)
	{
		UGC* gc = SharedGC();
		if (!gc)
			return;
		UWindow::TreeDepthScope depth;
		// AbsoluteX and AbsoluteY are added as offsets from the parent: a parent drawn at 100 with
		// a child offset of 20 puts the child at 120.
		float x = parentX + window->AbsoluteX, y = parentY + window->AbsoluteY;
		// Read once so that the push and the pop below agree even if drawing changes the parent.
		// The root pushes nothing and draws under the screen clip.
		bool hasParent = window->parentOwner() != nullptr;
		if (hasParent)
		{
			GCClipRect rect = UGC::ScaleRectByUIScale({ x, y, x + window->Width(), y + window->Height() });
			gc->PushClipRect(rect.Left, rect.Top, rect.Right, rect.Bottom);
		}
		ResetWindowGC(window, x, y);
		window->DrawWindow(gc);
		window->ForEachChild([&](UWindow* child) {
			if (child->bIsVisible())
				DrawWindowTree(child, x, y);
		});
		// The children left their own fonts, colours and origin in the shared context, so it is
		// reset before the window draws again.
		ResetWindowGC(window, x, y);
		window->PostDrawWindow(gc);
		if (hasParent)
			gc->PopClipRect();
	}

	void DrawWindowIfVisible(UWindow* window, float parentX, float parentY)
	{
		if (window->bIsVisible())
			DrawWindowTree(window, parentX, parentY);
	}

	// Fixed defaults are written first and the window's own values over them; the other way round
	// the defaults would erase the window's fonts and colours.
	void ResetWindowGC(UWindow* window, float x, float y)
	{
		UGC* gc = SharedGC();
		if (!gc)
			return;
		const Color white(255, 255, 255, 255);
		gc->HAlign() = 0;
		gc->PolyFlags() = 0;
		gc->Style() = 0;
		gc->TextColor() = white;
		gc->VAlign() = 0;
		gc->bDrawEnabled() = true;
		gc->bFree() = false;
		gc->bMasked() = false;
		gc->bModulated() = false;
		gc->bParseMetachars() = false;
		gc->bSmoothed() = false;
		gc->bTextTranslucent() = false;
		gc->bTranslucent() = false;
		gc->bWordWrap() = true;
		gc->baselineOffset() = 0.0f;
		gc->boldFont() = nullptr;
		gc->gcCount() = 0;
		gc->gcFree() = nullptr;
		gc->gcOwner() = nullptr;
		gc->gcStack() = nullptr;
		gc->hMultiplier() = 0.0f;
		gc->normalFont() = nullptr;
		gc->textPolyFlags() = 0;
		gc->textVSpacing() = 0.0f;
		gc->tileColor() = white;
		gc->underlineHeight() = 0.0f;
		gc->underlineTexture() = nullptr;
		gc->vMultiplier() = 0.0f;

		gc->SpecialTextEnabled = window->bSpecialText();
		gc->EnableTranslucentText(window->bTextTranslucent());
		gc->SetBaselineData(window->BaselineOffset, window->UnderlineHeight);
		gc->SetFonts(window->normalFont(), window->boldFont());
		gc->SetTextColor(window->TextColor());
		gc->SetTextVSpacing(window->textVSpacing());
		gc->SetTileColor(window->tileColor());
		gc->DrawOffsetX = x;
		gc->DrawOffsetY = y;
	}

	void DrawWindowDebugInfo(UFont* font, UWindow* window, int depth, float& y)
	{
		// A hidden window ends the walk here, so its descendants get no line either.
		if (!window->bIsVisible())
			return;
		UWindow::TreeDepthScope scope;
		const char* typeName = typeid(*window).name();
		if (*typeName == '*')
			typeName++;
		std::string text = window->GetFullClassName().ToString() + " - " + typeName + " x = " + std::to_string(int(window->AbsoluteX)) +
			" y = " + std::to_string(int(window->AbsoluteY)) + " w = " + std::to_string(int(window->Width())) + " h = " +
			std::to_string(int(window->Height()));
		URootWindow* root = window->GetRootWindow();
		vec4 color(1.0f, 1.0f, 1.0f, 1.0f);
		// The first match wins: a window that is both under the mouse and focused shows the mouse
		// colour.
		if (root && root->lastMouseWindow() == window)
			color = vec4(0.5f, 0.5f, 1.0f, 1.0f);
		else if (root && root->FocusWindow() == window)
			color = vec4(0.5f, 1.0f, 0.5f, 1.0f);
		else if (window->bNeedsReconfigure())
			color = vec4(0.5f, 0.5f, 0.5f, 0.5f);
		else if (window->Width() <= 0.5f || window->Height() <= 0.5f)
			color = vec4(1.0f, 0.2f, 0.2f, 1.0f);
		if (WindowRenderer* renderer = WindowSystem::GetWindowRenderer())
			renderer->DrawText(font, 20.0f * float(depth), y, color, 0x802, text);
		UWindow::WalkGuard guard;
		// y is shared by reference, so a child's whole subtree is listed before the next sibling.
		// Each level indents by 20, so depth 3 starts at x 60.
		for (UWindow* child = window->lastChild(); child; child = child->prevSibling())
		{
			guard.Step();
			DrawWindowDebugInfo(font, child, depth + 1, y);
		}
	}
}
