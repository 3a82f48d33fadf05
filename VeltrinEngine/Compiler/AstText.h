#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

namespace uc
{
	// Text kept by someone else: a node's text in its unit (its arena, or the source it keeps), a
	// token's text in its lexer's source, or a literal that lives forever. It owns nothing, so a node needs no destructor; it
	// reads as a string_view.
	class AstText
	{
	public:
		constexpr AstText() = default;
		// Only literals: anything else must be kept first (AstCompilationUnit::Text) and then made with Kept.
		template<size_t N>
		constexpr AstText(const char (&literal)[N]) : View(literal, N - 1) {}

		static constexpr AstText Kept(std::string_view kept) { AstText text; text.View = kept; return text; }

		constexpr operator std::string_view() const { return View; }
		operator std::string() const { return std::string(View); }
		std::string str() const { return std::string(View); }
		constexpr bool empty() const { return View.empty(); }
		constexpr size_t size() const { return View.size(); }
		constexpr const char* data() const { return View.data(); }
		constexpr const char* begin() const { return View.data(); }
		constexpr const char* end() const { return View.data() + View.size(); }
		constexpr char operator[](size_t i) const { return View[i]; }

		friend constexpr bool operator==(AstText a, std::string_view b) { return a.View == b; }
		friend std::string operator+(const std::string& a, AstText b) { return a + std::string(b.View); }
		friend std::string operator+(AstText a, const std::string& b) { return std::string(a.View) + b; }
		friend std::string operator+(const char* a, AstText b) { return a + std::string(b.View); }
		friend std::string operator+(AstText a, const char* b) { return std::string(a.View) + b; }
		friend std::ostream& operator<<(std::ostream& out, AstText text) { return out << text.View; }

	private:
		std::string_view View;
	};
}
