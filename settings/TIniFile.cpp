#include "settings/TIniFile.h"

#include "settings/FileRead.h"
#include "strings/CodePoints.h"
#include "strings/SameNameIgnoringCase.h"

#include <optional>

namespace settings {
namespace {

enum class ByteOrder { LittleEndian, BigEndian };

// UTF-16 in UTF-8; a lone surrogate becomes U+FFFD and a stray last byte is dropped.
std::string Utf16ToUtf8(std::string_view bytes, ByteOrder order) {
    std::string out;
    out.reserve(bytes.size() / 2);
    const std::size_t low = order == ByteOrder::LittleEndian ? 0 : 1;
    const auto unitAt = [&](std::size_t i) {
        return static_cast<char16_t>(static_cast<unsigned char>(bytes[i + low]) |
                                     (static_cast<unsigned char>(bytes[i + 1 - low]) << 8));
    };
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const char16_t unit = unitAt(i);
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < bytes.size()) {
            const char16_t next = unitAt(i + 2);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                strings::AppendCodePoint(out, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
                i += 2;
                continue;
            }
        }
        strings::AppendCodePoint(out, unit >= 0xD800 && unit <= 0xDFFF ? char32_t{0xFFFD} : unit);
    }
    return out;
}

// The file's text in UTF-8: a UTF-16 file (little- or big-endian, by its byte-order mark) is
// converted, a UTF-8 byte-order mark dropped, and any other file taken byte for byte.
std::string DecodeText(std::string bytes) {
    if (bytes.starts_with("\xFF\xFE")) {
        return Utf16ToUtf8(std::string_view(bytes).substr(2), ByteOrder::LittleEndian);
    }
    if (bytes.starts_with("\xFE\xFF")) {
        return Utf16ToUtf8(std::string_view(bytes).substr(2), ByteOrder::BigEndian);
    }
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        bytes.erase(0, 3);
    }
    return bytes;
}

// The profile reader's blanks: space, tab and the other ASCII control spaces, and ^Z (the old
// end-of-file mark some editors leave behind).
bool IsBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r') || c == '\x1A';
}

// The profile reader hands names and values out as NUL-terminated strings, so each ends at its
// first NUL byte.
std::string_view UpToNul(std::string_view text) {
    return text.substr(0, text.find('\0'));
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::string_view Unquote(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

// Section name of a header line "[name]" (anything after the last ']' is ignored), or nothing
// for any other line; a line with no ']' is no header.
std::optional<std::string_view> SectionName(std::string_view line) {
    const std::size_t close = line.rfind(']');
    if (line.empty() || line.front() != '[' || close == std::string_view::npos) {
        return std::nullopt;
    }
    return UpToNul(Trim(line.substr(1, close - 1)));
}

// Calls `visit` with each line, the line break (CR, LF or CR LF) removed, until it returns true.
template <typename Visit> void ForEachLine(std::string_view text, Visit&& visit) {
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", start);
        const std::string_view line = text.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (visit(line)) {
            return;
        }
        if (end == std::string_view::npos) {
            return;
        }
        start = end + 1;
        if (text[end] == '\r' && start < text.size() && text[start] == '\n') {
            ++start;
        }
    }
}

} // namespace

TIniFile::TIniFile(const std::filesystem::path& path) : text_(DecodeText(ReadFileBytes(path))) {}

TIniFile TIniFile::FromBytes(std::string bytes) {
    return TIniFile(FromText{}, DecodeText(std::move(bytes)));
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key,
                                 std::string_view defaultValue) const {
    bool inSection = false;
    std::optional<std::string_view> found;

    ForEachLine(text_, [&](std::string_view rawLine) {
        const std::string_view line = Trim(rawLine);
        if (const auto name = SectionName(line)) {
            // Only the first section of that name is searched.
            if (inSection) {
                return true;
            }
            inSection = strings::SameNameIgnoringCase(*name, section);
            return false;
        }
        if (!inSection) {
            return false;
        }
        const std::size_t equals = line.find('=');
        if (!strings::SameNameIgnoringCase(UpToNul(Trim(line.substr(0, equals))), key)) {
            return false;
        }
        // A line without '=' is a key with no value: it reads as the default.
        if (equals != std::string_view::npos) {
            found = Unquote(UpToNul(Trim(line.substr(equals + 1))));
        }
        return true;
    });

    const std::string_view value = found.value_or(defaultValue);
    return std::string(value.substr(0, strings::Utf16PrefixLength(value, kMaxValueLength)));
}

} // namespace settings
