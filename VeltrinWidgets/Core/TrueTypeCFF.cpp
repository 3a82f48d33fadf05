/*
 * Decodes a CFF table into byte ranges and DICT values. CFFTable::Read takes the header and four
 * consecutive INDEXes, then the Top DICT, whose offsets lead to the Private DICT and the
 * CharStrings; the Private DICT in turn leads to the local subroutines. An INDEX keeps only the
 * offset and length of its entries, so the same table must still be readable when a string or
 * glyph program is fetched later. Both DICTs go through one parser that collects operands and
 * passes them to a handler at each operator. Malformed values are reported by throwing
 * std::runtime_error.
 */
#include "VeltrinWidgets/Core/TrueTypeCFF.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <functional>
#include <stdexcept>

// The predefined strings every CFF font can name by a SID below 391.
const char* const CFFTable::StandardStrings[CFFTable::StandardStringCount] = {
	".notdef", "space", "exclam", "quotedbl", "numbersign", "dollar", "percent", "ampersand", "quoteright", "parenleft",
	"parenright", "asterisk", "plus", "comma", "hyphen", "period", "slash", "zero", "one", "two", "three", "four",
	"five", "six", "seven", "eight", "nine", "colon", "semicolon", "less", "equal", "greater", "question", "at", "A",
	"B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X",
	"Y", "Z", "bracketleft", "backslash", "bracketright", "asciicircum", "underscore", "quoteleft", "a", "b", "c", "d",
	"e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z",
	"braceleft", "bar", "braceright", "asciitilde", "exclamdown", "cent", "sterling", "fraction", "yen", "florin",
	"section", "currency", "quotesingle", "quotedblleft", "guillemotleft", "guilsinglleft", "guilsinglright", "fi",
	"fl", "endash", "dagger", "daggerdbl", "periodcentered", "paragraph", "bullet", "quotesinglbase", "quotedblbase",
	"quotedblright", "guillemotright", "ellipsis", "perthousand", "questiondown", "grave", "acute", "circumflex",
	"tilde", "macron", "breve", "dotaccent", "dieresis", "ring", "cedilla", "hungarumlaut", "ogonek", "caron", "emdash",
	"AE", "ordfeminine", "Lslash", "Oslash", "OE", "ordmasculine", "ae", "dotlessi", "lslash", "oslash", "oe",
	"germandbls", "onesuperior", "logicalnot", "mu", "trademark", "Eth", "onehalf", "plusminus", "Thorn", "onequarter",
	"divide", "brokenbar", "degree", "thorn", "threequarters", "twosuperior", "registered", "minus", "eth", "multiply",
	"threesuperior", "copyright", "Aacute", "Acircumflex", "Adieresis", "Agrave", "Aring", "Atilde", "Ccedilla",
	"Eacute", "Ecircumflex", "Edieresis", "Egrave", "Iacute", "Icircumflex", "Idieresis", "Igrave", "Ntilde", "Oacute",
	"Ocircumflex", "Odieresis", "Ograve", "Otilde", "Scaron", "Uacute", "Ucircumflex", "Udieresis", "Ugrave", "Yacute",
	"Ydieresis", "Zcaron", "aacute", "acircumflex", "adieresis", "agrave", "aring", "atilde", "ccedilla", "eacute",
	"ecircumflex", "edieresis", "egrave", "iacute", "icircumflex", "idieresis", "igrave", "ntilde", "oacute",
	"ocircumflex", "odieresis", "ograve", "otilde", "scaron", "uacute", "ucircumflex", "udieresis", "ugrave", "yacute",
	"ydieresis", "zcaron", "exclamsmall", "Hungarumlautsmall", "dollaroldstyle", "dollarsuperior", "ampersandsmall",
	"Acutesmall", "parenleftsuperior", "parenrightsuperior", "twodotenleader", "onedotenleader", "zerooldstyle",
	"oneoldstyle", "twooldstyle", "threeoldstyle", "fouroldstyle", "fiveoldstyle", "sixoldstyle", "sevenoldstyle",
	"eightoldstyle", "nineoldstyle", "commasuperior", "threequartersemdash", "periodsuperior", "questionsmall",
	"asuperior", "bsuperior", "centsuperior", "dsuperior", "esuperior", "isuperior", "lsuperior", "msuperior",
	"nsuperior", "osuperior", "rsuperior", "ssuperior", "tsuperior", "ff", "ffi", "ffl", "parenleftinferior",
	"parenrightinferior", "Circumflexsmall", "hyphensuperior", "Gravesmall", "Asmall", "Bsmall", "Csmall", "Dsmall",
	"Esmall", "Fsmall", "Gsmall", "Hsmall", "Ismall", "Jsmall", "Ksmall", "Lsmall", "Msmall", "Nsmall", "Osmall",
	"Psmall", "Qsmall", "Rsmall", "Ssmall", "Tsmall", "Usmall", "Vsmall", "Wsmall", "Xsmall", "Ysmall", "Zsmall",
	"colonmonetary", "onefitted", "rupiah", "Tildesmall", "exclamdownsmall", "centoldstyle", "Lslashsmall",
	"Scaronsmall", "Zcaronsmall", "Dieresissmall", "Brevesmall", "Caronsmall", "Dotaccentsmall", "Macronsmall",
	"figuredash", "hypheninferior", "Ogoneksmall", "Ringsmall", "Cedillasmall", "questiondownsmall", "oneeighth",
	"threeeighths", "fiveeighths", "seveneighths", "onethird", "twothirds", "zerosuperior", "foursuperior",
	"fivesuperior", "sixsuperior", "sevensuperior", "eightsuperior", "ninesuperior", "zeroinferior", "oneinferior",
	"twoinferior", "threeinferior", "fourinferior", "fiveinferior", "sixinferior", "seveninferior", "eightinferior",
	"nineinferior", "centinferior", "dollarinferior", "periodinferior", "commainferior", "Agravesmall", "Aacutesmall",
	"Acircumflexsmall", "Atildesmall", "Adieresissmall", "Aringsmall", "AEsmall", "Ccedillasmall", "Egravesmall",
	"Eacutesmall", "Ecircumflexsmall", "Edieresissmall", "Igravesmall", "Iacutesmall", "Icircumflexsmall",
	"Idieresissmall", "Ethsmall", "Ntildesmall", "Ogravesmall", "Oacutesmall", "Ocircumflexsmall", "Otildesmall",
	"Odieresissmall", "OEsmall", "Oslashsmall", "Ugravesmall", "Uacutesmall", "Ucircumflexsmall", "Udieresissmall",
	"Yacutesmall", "Thornsmall", "Ydieresissmall", "001.000", "001.001", "001.002", "001.003", "Black", "Bold", "Book",
	"Light", "Medium", "Regular", "Roman", "Semibold"
};

// An INDEX is a count, an offset size, count + 1 offsets and the data. Example: at position 10
// with count 2, offset size 1 and offsets 1, 4, 9, the offsets fill bytes 13 to 15 and the data
// starts at 16. The entries are 3 bytes at 16 and 5 bytes at 19, and the reader ends at 24.
void CFFIndex::Read(TrueTypeFileReader& reader)
{
	entries.clear();
	uint16_t count = reader.ReadUInt16();
	// An empty INDEX consists of the count alone. Reading an offset size here would consume the
	// first byte of whatever follows.
	if (count == 0)
		return;
	uint8_t offSize = CFFTable::ReadOffsetSize(reader);
	// The whole offset array is required before entries is sized for count.
	reader.RequireRecords((uint64_t)count + 1, offSize);
	uint32_t previous = CFFTable::ReadOffset(reader, offSize);
	// One offset has been consumed already, so count more lie between the reader and the data.
	uint64_t dataStart = reader.Position + (uint64_t)count * offSize;
	// Offsets count from 1 and must not go backwards: an entry is a byte range of the table.
	if (previous == 0)
		throw std::runtime_error("Invalid CFF index offsets");
	entries.resize(count);
	for (CFFIndexEntry& entry : entries)
	{
		uint32_t offset = CFFTable::ReadOffset(reader, offSize);
		// Equal neighbours are allowed and give an entry of length 0.
		if (offset < previous)
			throw std::runtime_error("Invalid CFF index offsets");
		entry.offset = dataStart - 1 + previous;
		entry.length = offset - previous;
		previous = offset;
	}
	// The last offset points just past the data. CFFTable::Read depends on landing there, since
	// the next INDEX follows without any offset to it.
	reader.Seek(dataStart - 1 + previous);
}

uint8_t CFFTable::ReadOffsetSize(TrueTypeFileReader& reader)
{
	uint8_t size = reader.ReadUInt8();
	if (size < 1 || size > 4)
		throw std::runtime_error("Invalid CFF offset size");
	return size;
}

uint32_t CFFTable::ReadOffset(TrueTypeFileReader& reader, uint8_t size)
{
	switch (size)
	{
	case 1: return reader.ReadUInt8();
	case 2: return reader.ReadUInt16();
	case 3: return reader.ReadUInt24();
	case 4: return reader.ReadUInt32();
	default: throw std::runtime_error("Invalid CFF offset size");
	}
}

int CFFTable::ReadOperator(TrueTypeFileReader& reader, uint8_t firstByte)
{
	// Byte 12 is an escape to a second operator byte: 12 7 becomes 1207, which cannot collide with
	// the one-byte operators 0 to 21.
	if (firstByte == 12)
		return 1200 + reader.ReadUInt8();
	if (firstByte <= 21)
		return firstByte;
	throw std::runtime_error("Invalid operator");
}

// Decodes a real number packed as two characters per byte, high half first, up to a half byte of
// 15. Bytes 1A 5F give "1.5", and 5C 3F gives "5E-3", which is 0.005. The value 13 adds no text,
// and an end mark in the high half leaves the low half unread.
static double ReadRealOperand(TrueTypeFileReader& reader)
{
	static const char* const nibbleText[] = { "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", ".", "E", "E-", "", "-" };
	std::string text;
	while (true)
	{
		uint8_t byte = reader.ReadUInt8();
		int high = byte >> 4, low = byte & 0x0F;
		if (high == 0xF)
			break;
		text += nibbleText[high];
		if (low == 0xF)
			break;
		text += nibbleText[low];
	}
	// Locale-independent: "." is always the decimal point. Text that is no number reads as 0.
	double value = 0.0;
	// Parsing stops at the first character that does not fit, so "1.2.3" yields 1.2.
	std::from_chars(text.data(), text.data() + text.size(), value);
	return value;
}

// One-byte operands cover -107 to 107, with byte 139 meaning 0. Two-byte operands continue from
// there: 247 0 is 108, 250 255 is 3 * 256 + 255 + 108 = 1131, and 251 0 is -108. The casts after
// 28 and 29 restore the sign, so 28 FF FF is -1.
double CFFTable::ReadOperand(TrueTypeFileReader& reader, uint8_t firstByte)
{
	if (firstByte == 28)
		return (int16_t)reader.ReadUInt16();
	if (firstByte == 29)
		return (int32_t)reader.ReadUInt32();
	if (firstByte == 30)
		return ReadRealOperand(reader);
	if (firstByte >= 32 && firstByte <= 246)
		return (int)firstByte - 139;
	if (firstByte >= 247 && firstByte <= 250)
		return ((int)firstByte - 247) * 256 + reader.ReadUInt8() + 108;
	if (firstByte >= 251 && firstByte <= 254)
		return -((int)firstByte - 251) * 256 - reader.ReadUInt8() - 108;
	throw std::runtime_error("Invalid operand");
}

// Has to accept exactly the first bytes ReadOperand handles. The rest go to ReadOperator, which
// refuses 22 to 27, 31 and 255.
static bool IsOperandByte(uint8_t byte)
{
	return byte == 28 || byte == 29 || byte == 30 || (byte >= 32 && byte <= 254);
}

// The operands collected before one DICT operator; an operator that needs more than were
// given is refused rather than reading values never supplied.
class CFFDictOperands
{
public:
	explicit CFFDictOperands(const std::vector<double>& values) : Values(values) {}

	// Only a minimum is checked; surplus operands are accepted.
	void Require(size_t count) const
	{
		if (Values.size() < count)
			throw std::runtime_error("Too few operands for CFF DICT operator");
	}

	double Number(size_t index = 0) const
	{
		Require(index + 1);
		return Values[index];
	}

	// SIDs and offsets: the operand truncated toward zero to a 32-bit integer.
	int32_t Integer(size_t index = 0) const
	{
		double value = Number(index);
		// Tested before the cast because converting a double outside the target's range is
		// undefined. The negated form refuses NaN as well, and the bounds lie one beyond the
		// integer range so that 2147483647.5 still truncates to 2147483647.
		if (!(value > (double)INT32_MIN - 1.0 && value < (double)INT32_MAX + 1.0))
			throw std::runtime_error("CFF DICT integer out of range");
		return (int32_t)value;
	}

	// Exactly 1 counts as set; other values read as false.
	bool Flag() const { return Number() == 1.0; }
	const std::vector<double>& All() const { return Values; }

	template<size_t N>
	void Copy(double (&target)[N]) const
	{
		// Checked before the first write, so a short operand list never leaves target half
		// replaced.
		Require(N);
		for (size_t i = 0; i < N; i++)
			target[i] = Values[i];
	}

private:
	// Borrowed from ParseCFFDict, which clears the vector after each operator. A handler must copy
	// what it wants to keep, as the assignments from All() do.
	const std::vector<double>& Values;
};

// Runs over the DICT bytes [begin, end): every operator is handed its operands.
static void ParseCFFDict(TrueTypeFileReader& reader, uint64_t begin, uint64_t end,
	const std::function<void(int op, const CFFDictOperands& operands)>& handleOperator)
{
	reader.Seek(begin);
	// A DICT is written operands first: bytes 139 140 18 are the numbers 0 and 1, then operator
	// 18. Operands with no operator after them are dropped at the end.
	std::vector<double> operands;
	while (reader.Position < end)
	{
		uint8_t byte = reader.ReadUInt8();
		if (IsOperandByte(byte))
		{
			operands.push_back(CFFTable::ReadOperand(reader, byte));
			continue;
		}
		int op = CFFTable::ReadOperator(reader, byte);
		handleOperator(op, CFFDictOperands(operands));
		// Without this the next operator would find the previous operator's operands at index 0.
		operands.clear();
	}
}

// Starts from a default-constructed dict, so an operator absent from the data leaves its default
// rather than a value of an earlier read. The table's topDictIndex and stringIndex must have been
// read already, the second because names are looked up in it while parsing. An operator not listed
// makes the whole read fail.
void CFFTopDict::Read(const CFFTable& table, TrueTypeFileReader& reader, uint32_t entry)
{
	*this = CFFTopDict();
	if (entry >= table.topDictIndex.entries.size())
		throw std::runtime_error("CFF index out of bounds");
	const CFFIndexEntry& dict = table.topDictIndex.entries[entry];

	ParseCFFDict(reader, dict.offset, dict.offset + dict.length, [&](int op, const CFFDictOperands& operands) {
		// GetString moves the reader to the string and back, so the parse loop goes on with the
		// next DICT byte.
		auto sid = [&](size_t index) { return table.GetString(reader, operands.Integer(index)); };
		switch (op)
		{
		case 0: version = sid(0); break;
		case 1: Notice = sid(0); break;
		case 2: FullName = sid(0); break;
		case 3: FamilyName = sid(0); break;
		case 4: Weight = sid(0); break;
		case 5: operands.Copy(FontBBox); break;
		case 13: UniqueID = operands.Number(); break;
		case 14: XUID = operands.All(); break;
		case 15: charset = operands.Integer(); break;
		case 16: Encoding = operands.Integer(); break;
		case 17: CharStrings = operands.Integer(); break;
		case 18:
			// Operator 18 gives the size first, then the offset.
			PrivateSize = operands.Integer(0);
			PrivateOffset = operands.Integer(1);
			break;
		case 1200: Copyright = sid(0); break;
		case 1201: isFixedPitch = operands.Flag(); break;
		case 1202: ItalicAngle = operands.Number(); break;
		case 1203: UnderlinePosition = operands.Number(); break;
		case 1204: UnderlineThickness = operands.Number(); break;
		case 1205: PaintType = operands.Number(); break;
		case 1206: CharstringType = operands.Number(); break;
		case 1207: operands.Copy(FontMatrix); break;
		case 1208: StrokeWidth = operands.Number(); break;
		case 1220: SyntheticBase = operands.Number(); break;
		case 1221: PostScript = sid(0); break;
		case 1222: BaseFontName = sid(0); break;
		case 1223: BaseFontBlend = operands.All(); break;
		case 1230:
			// Demands all three operands first, so a short list sets none of these fields.
			operands.Require(3);
			Registry = sid(0);
			Ordering = sid(1);
			Supplement = operands.Number(2);
			break;
		case 1231: CIDFontVersion = operands.Number(); break;
		case 1232: CIDFontRevision = operands.Number(); break;
		case 1233: CIDFontType = operands.Number(); break;
		case 1234: CIDCount = operands.Number(); break;
		case 1235: UIDBase = operands.Number(); break;
		case 1236: FDArray = operands.Integer(); break;
		case 1237: FDSelect = operands.Integer(); break;
		case 1238: FontName = sid(0); break;
		default: throw std::runtime_error("Unknown CFF topdict operand");
		}
	});
}

// A size of 0 keeps the defaults and never looks at the offset, which lets a font without a
// Private DICT load. Otherwise offset is needed twice: to find the bytes and as the base for
// Subrs.
void CFFPrivateDict::Read(const CFFTable&, TrueTypeFileReader& reader, uint64_t offset, uint64_t size)
{
	*this = CFFPrivateDict();
	if (size == 0)
		return;

	ParseCFFDict(reader, offset, offset + size, [&](int op, const CFFDictOperands& operands) {
		switch (op)
		{
		case 6: BlueValues = operands.All(); break;
		case 7: OtherBlues = operands.All(); break;
		case 8: FamilyBlues = operands.All(); break;
		case 9: FamilyOtherBlues = operands.All(); break;
		case 10: StdHW = operands.Number(); break;
		case 11: StdVW = operands.Number(); break;
		// A Private DICT at 1000 with operand 80 gives 1080. The sum is made in 64 bits, so it
		// cannot overflow a 32-bit operand.
		case 19: Subrs = (int64_t)offset + operands.Integer(); break; // stored relative to the Private DICT
		case 20: defaultWidthX = operands.Number(); break;
		case 21: nominalWidthX = operands.Number(); break;
		case 1209: BlueScale = operands.Number(); break;
		case 1210: BlueShift = operands.Number(); break;
		case 1211: BlueFuzz = operands.Number(); break;
		case 1212: StemSnapH = operands.All(); break;
		case 1213: StemSnapV = operands.All(); break;
		case 1214: ForceBold = operands.Flag(); break;
		case 1217: LanguageGroup = operands.Number(); break;
		case 1218: ExpansionFactor = operands.Number(); break;
		case 1219: initialRandomSeed = operands.Number(); break;
		default: throw std::runtime_error("Unknown CFF topdict operand");
		}
	});
}

// The order of the steps matters. The four INDEXes have no stored positions, so each must be read
// where the one before ended; the Top DICT needs the string INDEX; and the local subroutines are
// found only through the Private DICT.
void CFFTable::Read(TrueTypeFileReader& reader)
{
	major = reader.ReadUInt8();
	minor = reader.ReadUInt8();
	if (major != 1)
		throw std::runtime_error("Unsupported CFF version");
	hdrSize = reader.ReadUInt8();
	// A smaller size would send the seek below back into the four header bytes already read.
	if (hdrSize < 4)
		throw std::runtime_error("Invalid CFF header size");
	offSize = ReadOffsetSize(reader);
	// A header longer than four bytes is skipped by its stated size, so added fields do no harm.
	reader.Seek(hdrSize);

	nameIndex.Read(reader);
	topDictIndex.Read(reader);
	stringIndex.Read(reader);
	globalSubrIndex.Read(reader);
	if (topDictIndex.entries.size() != 1)
		throw std::runtime_error("Only one Top dictionary allowed in CFF table");

	topDict.Read(*this, reader, 0);

	// Offsets from a DICT are signed; a negative one is refused by the seek like any offset
	// past the table.
	auto toOffset = [](int64_t value) { return value < 0 ? UINT64_MAX : (uint64_t)value; };
	// A negative size is treated like 0 and leaves the Private DICT at its defaults.
	privateDict.Read(*this, reader, toOffset(topDict.PrivateOffset), topDict.PrivateSize < 0 ? 0 : (uint64_t)topDict.PrivateSize);

	// Emptied first so that a repeated read keeps no old entries. Offset 0 would be the table's
	// own header and therefore stands for "not given".
	charStrings = CFFIndex();
	if (topDict.CharStrings != 0)
	{
		reader.Seek(toOffset(topDict.CharStrings));
		charStrings.Read(reader);
	}
	localSubrs = CFFIndex();
	if (privateDict.Subrs != 0)
	{
		reader.Seek(toOffset(privateDict.Subrs));
		localSubrs.Read(reader);
	}
}

// The bytes of one INDEX entry; the reader's position is kept.
static std::string ReadIndexEntry(const CFFIndex& index, TrueTypeFileReader& reader, uint64_t entry)
{
	if (entry >= index.entries.size())
		throw std::runtime_error("CFF index out of bounds");
	const CFFIndexEntry& item = index.entries[entry];
	uint64_t saved = reader.Position;
	reader.Seek(item.offset);
	// The entry's bytes are required before a string of that length is allocated.
	reader.RequireRecords(item.length, 1);
	std::string text((size_t)item.length, '\0');
	reader.Read(text.data(), item.length);
	// Callers in the middle of parsing a DICT rely on getting their position back. An exception
	// skips this step.
	reader.Seek(saved);
	return text;
}

// SIDs number the predefined strings first and the font's own strings after them: 34 is "A", 391
// is entry 0 of the string INDEX and 395 is entry 4. The sign is tested first because the array
// lookup has no check of its own.
std::string CFFTable::GetString(TrueTypeFileReader& reader, int64_t sid) const
{
	if (sid < 0)
		throw std::runtime_error("CFF index out of bounds");
	if (sid < StandardStringCount)
		return StandardStrings[sid];
	return ReadIndexEntry(stringIndex, reader, (uint64_t)(sid - StandardStringCount));
}

// Unlike GetString, entry counts from 0 within the given INDEX, with no predefined strings in
// front.
std::string CFFTable::GetIndexString(const CFFIndex& index, TrueTypeFileReader& reader, uint32_t entry) const
{
	std::string text = ReadIndexEntry(index, reader, entry);
	// A first byte of 0 marks a deleted name.
	if (!text.empty() && text[0] == '\0')
		return {};
	return text;
}
