#include "Utils/JsonValue.h"
#include "Utils/Exception.h"
#include "VeltrinFoundation/UTF8Reader.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace
{
	[[noreturn]] void ThrowUnexpectedEnd()
	{
		Exception::Throw("Unexpected end of JSON data");
	}

	[[noreturn]] void ThrowUnexpectedCharacter()
	{
		Exception::Throw("Unexpected character in JSON data");
	}

	class JsonParser
	{
	public:
		explicit JsonParser(const std::string& text) : Text(text) {}

		JsonValue ParseValue()
		{
			SkipWhitespace();
			if (AtEnd())
				ThrowUnexpectedEnd();
			char c = Text[Pos];
			if (c == '"')
			{
				JsonValue value;
				value.Type = JsonType::String;
				value.StringValue = ParseString();
				return value;
			}
			if (c == '-' || (c >= '0' && c <= '9'))
				return ParseNumber();
			if (c == '[')
				return ParseArray();
			if (c == '{')
				return ParseObject();
			if (c == 't' || c == 'f')
			{
				JsonValue value;
				value.Type = JsonType::Boolean;
				value.BoolValue = c == 't';
				ExpectWord(value.BoolValue ? "true" : "false");
				return value;
			}
			if (c == 'n')
			{
				ExpectWord("null");
				JsonValue value;
				value.Type = JsonType::Null;
				return value;
			}
			ThrowUnexpectedCharacter();
		}

	private:
		bool AtEnd() const { return Pos >= Text.size(); }

		void SkipWhitespace()
		{
			while (!AtEnd())
			{
				char c = Text[Pos];
				if (c != '\t' && c != '\n' && c != '\f' && c != '\r' && c != ' ')
					break;
				Pos++;
			}
		}

		// Skips white space that must be followed by more data.
		void SkipWhitespaceBeforeMore()
		{
			if (AtEnd())
				ThrowUnexpectedEnd();
			SkipWhitespace();
			if (AtEnd())
				ThrowUnexpectedEnd();
		}

		void ExpectWord(std::string_view word)
		{
			if (Text.compare(Pos, word.size(), word) != 0)
				ThrowUnexpectedCharacter();
			Pos += word.size();
		}

		JsonValue ParseNumber()
		{
			size_t start = Pos;
			if (Text[Pos] == '-')
				Pos++;
			SkipDigits();
			if (!AtEnd() && Text[Pos] == '.')
			{
				Pos++;
				SkipDigits();
			}
			if (!AtEnd() && (Text[Pos] == 'e' || Text[Pos] == 'E'))
			{
				Pos++;
				if (!AtEnd() && (Text[Pos] == '+' || Text[Pos] == '-'))
					Pos++;
				SkipDigits();
			}

			// The scanned run holds only signs, digits, '.' and exponent letters, so strtod
			// cannot read past it; whatever it leaves unused is consumed all the same.
			std::string scanned = Text.substr(start, Pos - start);
			JsonValue value;
			value.Type = JsonType::Number;
			value.NumberValue = std::strtod(scanned.c_str(), nullptr);
			return value;
		}

		void SkipDigits()
		{
			while (!AtEnd() && Text[Pos] >= '0' && Text[Pos] <= '9')
				Pos++;
		}

		static int HexDigit(char c)
		{
			if (c >= '0' && c <= '9')
				return c - '0';
			if (c >= 'a' && c <= 'f')
				return c - 'a' + 10;
			if (c >= 'A' && c <= 'F')
				return c - 'A' + 10;
			return -1;
		}

		// Each escape is encoded by itself; code point 0 becomes C0 80 so that no zero byte appears.
		static void AppendUtf8(std::string& out, uint32_t c)
		{
			if (c >= 1 && c < 0x80)
			{
				out.push_back(char(c));
			}
			else if (c < 0x800)
			{
				out.push_back(char(0xC0 | (c >> 6)));
				out.push_back(char(0x80 | (c & 0x3F)));
			}
			else
			{
				out.push_back(char(0xE0 | (c >> 12)));
				out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
				out.push_back(char(0x80 | (c & 0x3F)));
			}
		}

		std::string ParseString()
		{
			Pos++;
			if (AtEnd())
				ThrowUnexpectedEnd();
			std::string result;
			while (true)
			{
				size_t runStart = Pos;
				while (!AtEnd() && Text[Pos] != '"' && Text[Pos] != '\\')
					Pos++;
				result.append(Text, runStart, Pos - runStart);
				if (AtEnd())
					ThrowUnexpectedEnd();
				if (Text[Pos] == '"')
				{
					Pos++;
					return result;
				}

				Pos++;
				if (AtEnd())
					ThrowUnexpectedEnd();
				char c = Text[Pos++];
				switch (c)
				{
				case '"':
				case '/':
				case '\\': result.push_back(c); break;
				case 'b': result.push_back('\b'); break;
				case 'f': result.push_back('\f'); break;
				case 'n': result.push_back('\n'); break;
				case 'r': result.push_back('\r'); break;
				case 't': result.push_back('\t'); break;
				case 'u':
				{
					if (Text.size() - Pos < 4)
						ThrowUnexpectedEnd();
					uint32_t codePoint = 0;
					for (int i = 0; i < 4; i++)
					{
						int digit = HexDigit(Text[Pos++]);
						if (digit < 0)
							Exception::Throw("Invalid unicode escape");
						codePoint = codePoint * 16 + digit;
					}
					AppendUtf8(result, codePoint);
					break;
				}
				default: break; // An unknown escape is dropped together with its '\'.
				}
			}
		}

		void EnterContainer()
		{
			if (++Depth > JsonValue::MaxDepth)
				ThrowUnexpectedCharacter();
		}

		JsonValue ParseArray()
		{
			EnterContainer();
			JsonValue value;
			value.Type = JsonType::Array;
			Pos++;
			SkipWhitespaceBeforeMore();
			if (Text[Pos] != ']')
			{
				while (true)
				{
					value.Items.push_back(ParseValue());
					SkipWhitespaceBeforeMore();
					if (Text[Pos] == ']')
						break;
					if (Text[Pos] != ',')
						ThrowUnexpectedCharacter();
					Pos++;
					SkipWhitespace();
					if (!AtEnd() && Text[Pos] == ']')
						break;
				}
			}
			Pos++;
			Depth--;
			return value;
		}

		JsonValue ParseObject()
		{
			EnterContainer();
			JsonValue value;
			value.Type = JsonType::Object;
			Pos++;
			SkipWhitespaceBeforeMore();
			while (Text[Pos] != '}')
			{
				if (Text[Pos] != '"')
					ThrowUnexpectedCharacter();
				std::string name = ParseString();
				SkipWhitespaceBeforeMore();
				if (Text[Pos] != ':')
					ThrowUnexpectedCharacter();
				Pos++;
				SkipWhitespace();
				value.Members[name] = ParseValue(); // the last of duplicate names wins
				SkipWhitespaceBeforeMore();
				if (Text[Pos] == '}')
					break;
				if (Text[Pos] != ',')
					ThrowUnexpectedCharacter();
				Pos++;
				SkipWhitespaceBeforeMore();
			}
			Pos++;
			Depth--;
			return value;
		}

		const std::string& Text;
		size_t Pos = 0;
		int Depth = 0;
	};

	class JsonWriter
	{
	public:
		explicit JsonWriter(bool formatted) : Formatted(formatted) {}

		void WriteValue(const JsonValue& value, int indent)
		{
			switch (value.Type)
			{
			case JsonType::Undefined: break;
			case JsonType::Null: Out += "null"; break;
			case JsonType::Boolean: Out += value.BoolValue ? "true" : "false"; break;
			case JsonType::Number: WriteNumber(value.NumberValue); break;
			case JsonType::String: WriteString(value.StringValue); break;
			case JsonType::Array: WriteArray(value, indent); break;
			case JsonType::Object: WriteObject(value, indent); break;
			}
		}

		std::string Out;

	private:
		void WriteNumber(double number)
		{
			// Non-finite numbers have no JSON form.
			if (!std::isfinite(number))
			{
				Out += "null";
				return;
			}

			char buffer[400];
			if (number > -2147483649.0 && number < 2147483648.0)
			{
				int32_t integer = int32_t(number);
				if (double(integer) == number)
				{
					Append(buffer, std::to_chars(buffer, buffer + sizeof(buffer), integer).ptr);
					return;
				}
			}

			// Six decimals when they hold the number exactly, else the shortest text that reads back to it.
			char* end = std::to_chars(buffer, buffer + sizeof(buffer), number, std::chars_format::fixed, 6).ptr;
			double readBack = 0.0;
			std::from_chars(buffer, end, readBack);
			if (readBack != number)
				end = std::to_chars(buffer, buffer + sizeof(buffer), number).ptr;
			Append(buffer, end);
		}

		void Append(const char* begin, const char* end) { Out.append(begin, end - begin); }

		void WriteHexEscape(uint32_t unit)
		{
			static const char digits[] = "0123456789abcdef";
			char text[6] = { '\\', 'u', digits[(unit >> 12) & 15], digits[(unit >> 8) & 15], digits[(unit >> 4) & 15], digits[unit & 15] };
			Out.append(text, 6);
		}

		void WriteString(const std::string& text)
		{
			Out.push_back('"');
			UTF8Reader reader(text.data(), text.size());
			while (!reader.IsEnd())
			{
				uint32_t c = reader.Character();
				reader.Next();
				switch (c)
				{
				case '"': Out += "\\\""; break;
				case '\\': Out += "\\\\"; break;
				case '\b': Out += "\\b"; break;
				case '\f': Out += "\\f"; break;
				case '\n': Out += "\\n"; break;
				case '\r': Out += "\\r"; break;
				case '\t': Out += "\\t"; break;
				default:
					if (c >= 32 && c <= 127)
						Out.push_back(char(c));
					else if (c < 0x10000)
						WriteHexEscape(c);
					else if (c <= 0x10FFFF)
					{
						WriteHexEscape(0xD800 + ((c - 0x10000) >> 10));
						WriteHexEscape(0xDC00 + (c & 0x3FF));
					}
					else
						Out.push_back('?'); // beyond Unicode: no UTF-16 form, read like a broken sequence
					break;
				}
			}
			Out.push_back('"');
		}

		void EnterContainer()
		{
			if (++Depth > JsonValue::MaxDepth)
				ThrowUnexpectedCharacter();
		}

		void WriteArray(const JsonValue& value, int indent)
		{
			EnterContainer();
			Out.push_back('[');
			bool first = true;
			for (const JsonValue& item : value.Items)
			{
				if (!first)
					Out += Formatted ? ", " : ",";
				first = false;
				// An undefined item keeps its place as null so that the text stays valid JSON.
				if (item.Type == JsonType::Undefined)
					Out += "null";
				else
					WriteValue(item, indent);
			}
			Out.push_back(']');
			Depth--;
		}

		void WriteObject(const JsonValue& value, int indent)
		{
			EnterContainer();
			Out.push_back('{');
			bool first = true;
			for (const auto& [name, member] : value.Members)
			{
				// Undefined members are what lookups of absent names leave behind: they stay absent.
				if (member.Type == JsonType::Undefined)
					continue;
				if (!first)
					Out.push_back(',');
				first = false;
				if (Formatted)
				{
					Out.push_back('\n');
					Out.append(indent + 2, ' ');
				}
				WriteString(name);
				Out += Formatted ? ": " : ":";
				WriteValue(member, indent + 2);
			}
			if (Formatted)
			{
				Out.push_back('\n');
				Out.append(indent, ' ');
			}
			Out.push_back('}');
			Depth--;
		}

		bool Formatted;
		int Depth = 0;
	};
}

JsonValue::JsonValue(JsonValue&& other) noexcept
	: Type(other.Type), Items(std::move(other.Items)), Members(std::move(other.Members)), StringValue(std::move(other.StringValue)),
	  NumberValue(other.NumberValue), BoolValue(other.BoolValue)
{
	other.Members.clear();
	other.StringValue.clear();
}

JsonValue& JsonValue::operator=(JsonValue&& other) noexcept
{
	if (this != &other)
	{
		Type = other.Type;
		Items = std::move(other.Items);
		Members = std::move(other.Members);
		StringValue = std::move(other.StringValue);
		NumberValue = other.NumberValue;
		BoolValue = other.BoolValue;
		other.Members.clear();
		other.StringValue.clear();
	}
	return *this;
}

JsonValue JsonValue::Parse(const std::string& text)
{
	JsonParser parser(text);
	return parser.ParseValue();
}

std::string JsonValue::ToJson(bool formatted) const
{
	JsonWriter writer(formatted);
	writer.WriteValue(*this, 0);
	return std::move(writer.Out);
}

void JsonValue::Add(const std::string& name, const JsonValue& value)
{
	// Copy first: the value may be this object or one of its own members.
	JsonValue copy(value);
	Members[name] = std::move(copy);
}
