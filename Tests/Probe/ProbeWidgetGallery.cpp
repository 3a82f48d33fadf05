#include "Probe.h"

#include "Support/PngFixture.h"
#include "Support/XPeerSession.h"
#include "VeltrinWidgets/Core/Image.h"
#include "VeltrinWidgets/Core/NotoFontResourceLoader.h"
#include "VeltrinWidgets/Core/Widget.h"
#include "VeltrinWidgets/Theme/StylesheetTheme.h"
#include "VeltrinWidgets/Widgets/CheckboxLabel.h"
#include "VeltrinWidgets/Widgets/ImageBox.h"
#include "VeltrinWidgets/Widgets/LineEdit.h"
#include "VeltrinWidgets/Widgets/PushButton.h"
#include "VeltrinWidgets/Widgets/RadioButtonLabel.h"
#include "VeltrinWidgets/Widgets/TextLabel.h"
#include "VeltrinWidgets/Window/DisplayBackend.h"

#include <cmath>
#include <iostream>
#include <map>
#include <sstream>

// The widget set in an X11 window, one page at a time: each widget's frame, a picture of the window and
// input injected through a second X client, after which the widgets' states that changed are printed.
namespace
{
	std::string Option(const std::vector<std::string>& args, const std::string& name, const std::string& fallback = {})
	{
		for (size_t i = 0; i + 1 < args.size(); i++)
		{
			if (args[i] == name)
				return args[i + 1];
		}
		return fallback;
	}

	// A small picture for the image boxes: a red-to-blue gradient, wider than high.
	std::shared_ptr<Image> GalleryPicture()
	{
		const int width = 64, height = 40;
		std::vector<uint32_t> pixels(size_t(width * height));
		for (int y = 0; y < height; y++)
		{
			for (int x = 0; x < width; x++)
			{
				uint32_t r = uint32_t(255 - x * 4), b = uint32_t(x * 4), g = uint32_t(y * 6);
				pixels[size_t(y * width + x)] = 0xFF000000u | b << 16 | g << 8 | r;
			}
		}
		return Image::Create(width, height, ImageFormat::R8G8B8A8, pixels.data());
	}

	class Gallery
	{
	public:
		explicit Gallery(const std::string& page)
		{
			Window = new Widget(nullptr, WidgetType::Window);
			Window->SetWindowTitle("Widget gallery");
			if (page == "controls")
				BuildControls();
			else
				ProbeUsageError("unknown gallery page: " + page);
		}

		~Gallery()
		{
			Group.reset();
			delete Window;
		}

		Widget* Find(const std::string& name) const
		{
			for (const auto& [widgetName, widget] : Named)
			{
				if (widgetName == name)
					return widget;
			}
			ProbeUsageError("no widget " + name);
			return nullptr;
		}

		// The widget's frame in window pixels.
		Rect PixelFrame(Widget* widget) const
		{
			Rect frame = widget->GetFrameGeometry();
			Point pos = widget->Parent()->MapTo(Window, frame.Pos()) + Window->GetContentGeometry().Pos();
			double s = Window->GetDpiScale();
			return Rect(std::lround(pos.x * s), std::lround(pos.y * s), std::lround(frame.width * s), std::lround(frame.height * s));
		}

		// One line per state: the line edits first, then the boxes, then the button clicks.
		std::vector<std::string> States() const
		{
			std::vector<std::string> lines;
			for (const auto& [name, edit] : Edits)
			{
				lines.push_back(name + " text " + edit->GetText());
				int start = edit->GetSelectionStart(), length = edit->GetSelectionLength();
				int lo = length == 0 ? 0 : std::min(start, start + length);
				int hi = length == 0 ? 0 : std::max(start, start + length);
				lines.push_back(name + " selection " + std::to_string(lo) + " " + std::to_string(hi));
			}
			for (const auto& [name, box] : Checks)
				lines.push_back(name + " checked " + (box->GetChecked() ? "true" : "false"));
			for (const auto& [name, radio] : Radios)
				lines.push_back(name + " checked " + (radio->GetChecked() ? "true" : "false"));
			for (const auto& [name, count] : Clicks)
				lines.push_back(name + " clicked " + std::to_string(count));
			return lines;
		}

		Widget* Window = nullptr;
		std::vector<std::pair<std::string, Widget*>> Named;

	private:
		template<typename T>
		T* Add(const std::string& name, const Rect& frame, T* widget)
		{
			widget->SetFrameGeometry(frame);
			Named.push_back({ name, widget });
			return widget;
		}

		void BuildControls()
		{
			Window->SetFrameGeometry(Rect(100, 100, 640, 340));
			auto* label = Add("label", Rect(10, 10, 300, 64), new TextLabel(Window));
			label->SetText("A wrapped label: its words flow onto the next line and every line ends at the right edge.");
			label->SetTextAlignment(TextLabelAlignment::Right);

			std::shared_ptr<Image> picture = GalleryPicture();
			const std::pair<const char*, ImageBoxScaleMode> modes[] = { { "image-center", ImageBoxScaleMode::Center },
				{ "image-contain", ImageBoxScaleMode::Contain }, { "image-cover", ImageBoxScaleMode::Cover } };
			double x = 330;
			for (const auto& [name, mode] : modes)
			{
				auto* box = Add(name, Rect(x, 10, 90, 64), new ImageBox(Window));
				box->SetImage(picture);
				box->SetScaleMode(mode);
				x += 100;
			}

			for (const auto& [name, text, left] : { std::tuple{ "ok", "OK", 10.0 }, std::tuple{ "cancel", "Cancel", 140.0 } })
			{
				auto* button = Add(name, Rect(left, 90, 120, 30), new PushButton(Window));
				button->SetText(text);
				std::string key = name;
				Clicks[key] = 0;
				button->OnClick = [this, key] { Clicks[key]++; };
			}

			auto* check1 = Add("check1", Rect(10, 136, 200, 22), new CheckboxLabel(Window));
			check1->SetText("Checked box");
			check1->SetChecked(true);
			auto* check2 = Add("check2", Rect(220, 136, 200, 22), new CheckboxLabel(Window));
			check2->SetText("Unchecked box");
			Checks = { { "check1", check1 }, { "check2", check2 } };

			Group = std::make_unique<RadioButtonGroup>();
			for (int i = 0; i < 3; i++)
			{
				std::string name = "radio" + std::to_string(i + 1);
				auto* radio = Add(name, Rect(10 + 130.0 * i, 166, 120, 22), new RadioButtonLabel(Group.get(), Window));
				radio->SetText("Choice " + std::to_string(i + 1));
				radio->SetChecked(i == 0);
				Radios.push_back({ name, radio });
			}

			auto* edit1 = Add("edit1", Rect(10, 200, 300, 26), new LineEdit(Window));
			auto* password = Add("password", Rect(10, 236, 300, 26), new LineEdit(Window));
			password->SetPasswordMode(true);
			password->SetText("secret");
			auto* number = Add("number", Rect(10, 272, 300, 26), new LineEdit(Window));
			number->SetNumericMode(true, true);
			number->SetTextInt(42);
			Edits = { { "edit1", edit1 }, { "password", password }, { "number", number } };
		}

		std::unique_ptr<RadioButtonGroup> Group;
		std::vector<std::pair<std::string, LineEdit*>> Edits;
		std::vector<std::pair<std::string, CheckboxLabel*>> Checks;
		std::vector<std::pair<std::string, RadioButtonLabel*>> Radios;
		std::map<std::string, int> Clicks;
	};

	// Key names of the scripts as X keysym names.
	std::string KeysymName(const std::string& name)
	{
		static const std::map<std::string, std::string> names = { { "enter", "Return" }, { "left", "Left" }, { "right", "Right" },
			{ "up", "Up" }, { "down", "Down" }, { "home", "Home" }, { "end", "End" }, { "backspace", "BackSpace" },
			{ "delete", "Delete" }, { "tab", "Tab" }, { "escape", "Escape" }, { "space", "space" }, { "ctrl", "ctrl" },
			{ "shift", "shift" }, { ".", "period" }, { "-", "minus" } };
		auto it = names.find(name);
		return it != names.end() ? it->second : name;
	}

	std::string KeyCombination(const std::string& combination)
	{
		std::string result;
		std::stringstream parts(combination);
		for (std::string part; std::getline(parts, part, '+');)
			result += (result.empty() ? "" : "+") + KeysymName(part);
		return result;
	}

	void RunStep(Gallery& gallery, XPeerSession& peer, int originX, int originY, const std::string& step)
	{
		std::stringstream words(step);
		std::string verb, arg;
		words >> verb;
		std::getline(words >> std::ws, arg);
		if (verb == "click")
		{
			Rect f = gallery.PixelFrame(gallery.Find(arg));
			peer.MoveTo(originX + int(f.x + f.width / 2), originY + int(f.y + f.height / 2));
			peer.Sync();
			PumpX11Events(30);
			peer.Click(1);
		}
		else if (verb == "type")
		{
			for (char c : arg)
				peer.TypeKey(KeysymName(std::string(1, c)));
		}
		else if (verb == "key")
		{
			peer.TypeKey(KeyCombination(arg));
		}
		else if (verb == "key-up")
		{
			peer.Key(KeysymName(arg), false);
		}
		else if (verb == "focus")
		{
			gallery.Find(arg)->SetFocus();
		}
		else if (verb == "move")
		{
			int x = 0, y = 0;
			std::stringstream(arg) >> x >> y;
			peer.MoveTo(originX + x, originY + y);
		}
		else if (!verb.empty())
		{
			ProbeUsageError("unknown input action: " + verb);
		}
	}

	int RunWidgetGallery(const std::vector<std::string>& args)
	{
		if (args.empty() || args[0].rfind("--", 0) == 0)
			ProbeUsageError("usage: widget-gallery PAGE [--theme NAME] [--png FILE] [--inject SCRIPT]");
		XPeerSession peer;
		peer.InternDesktopAtoms();
		ResourceLoader::Set(std::make_unique<NotoFontResourceLoader>());
		WidgetTheme::SetTheme(std::make_unique<StylesheetTheme>(GetBuiltinStylesheet(), Option(args, "--theme", "light")));
		DisplayBackend::Set(DisplayBackend::TryCreateX11());

		Gallery gallery(args[0]);
		gallery.Window->Show();
		PumpX11Events();
		void* id = gallery.Window->GetNativeHandle();
		peer.Focus(id);
		peer.Sync();
		PumpX11Events();
		for (const auto& [name, widget] : gallery.Named)
		{
			Rect f = gallery.PixelFrame(widget);
			std::cout << "widget " << name << " " << f.x << " " << f.y << " " << f.width << " " << f.height << "\n";
		}

		std::string png = Option(args, "--png");
		if (!png.empty())
		{
			int x = 0, y = 0;
			peer.WindowOrigin(id, x, y);
			WriteRgbPngFile(png, uint32_t(gallery.Window->GetPixelWidth()), uint32_t(gallery.Window->GetPixelHeight()),
				peer.GrabRoot(x, y, gallery.Window->GetPixelWidth(), gallery.Window->GetPixelHeight()));
		}

		std::string script = Option(args, "--inject");
		if (!script.empty())
		{
			int originX = 0, originY = 0;
			peer.WindowOrigin(id, originX, originY);
			std::vector<std::string> before = gallery.States();
			std::string clipboard;
			std::stringstream steps(script);
			for (std::string step; std::getline(steps, step, ';');)
			{
				RunStep(gallery, peer, originX, originY, step);
				peer.Sync();
				PumpX11Events();
				std::vector<std::string> after = gallery.States();
				for (size_t i = 0; i < after.size(); i++)
				{
					if (i >= before.size() || after[i] != before[i])
						std::cout << after[i] << "\n";
				}
				before = after;
				std::string text = peer.ReadClipboard();
				if (text != clipboard)
					std::cout << "clipboard " << text << "\n";
				clipboard = text;
			}
		}
		std::cout.flush();
		return 0;
	}
}

ProbeCommands GetWidgetGalleryProbeCommands()
{
	return {
		{ "widget-gallery", "PAGE [--theme NAME] [--png FILE] [--inject SCRIPT]: a page of the widget set (controls) in an X11 window",
			RunWidgetGallery },
	};
}
