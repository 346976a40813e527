#include "framework/xml_serializer.h"

#include <cctype>

const XmlElement* XmlElement::Child(std::string_view childName) const {
    for (const auto& c : children)
        if (c.name == childName) return &c;
    return nullptr;
}

std::string XmlElement::Attribute(std::string_view attributeName) const {
    for (const auto& [k, v] : attributes)
        if (k == attributeName) return v;
    return "";
}

namespace {

std::string Escape(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '&': out += "&amp;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

void Write(const XmlElement& e, int depth, std::string& out) {
    const std::string indent(static_cast<size_t>(depth) * 2, ' ');
    out += indent + "<" + e.name + ">";
    if (e.children.empty()) {
        out += Escape(e.text);
    } else {
        out += "\n";
        for (const auto& c : e.children) Write(c, depth + 1, out);
        out += indent;
    }
    out += "</" + e.name + ">\n";
}

class Parser {
public:
    explicit Parser(std::string_view text) : s_(text) {}

    XmlElement Document() {
        SkipMisc();
        XmlElement root = Element();
        SkipMisc();
        if (pos_ != s_.size()) Fail("text after the root element");
        return root;
    }

private:
    [[noreturn]] void Fail(const std::string& what) const {
        throw platform::FormatError("XML: " + what + " at " + std::to_string(pos_));
    }
    bool StartsWith(std::string_view t) const { return s_.substr(pos_).starts_with(t); }
    void SkipBlanks() {
        while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_]))) ++pos_;
    }
    void SkipPast(std::string_view end) {
        const size_t at = s_.find(end, pos_);
        if (at == std::string_view::npos) Fail("unterminated markup");
        pos_ = at + end.size();
    }
    // blanks, declarations and comments between elements
    void SkipMisc() {
        while (true) {
            SkipBlanks();
            if (StartsWith("<?")) {
                SkipPast("?>");
            } else if (StartsWith("<!--")) {
                SkipPast("-->");
            } else if (StartsWith("<!")) {
                SkipPast(">");
            } else {
                return;
            }
        }
    }
    std::string Name() {
        const size_t start = pos_;
        while (pos_ < s_.size()) {
            const char c = s_[pos_];
            if (std::isspace(static_cast<unsigned char>(c)) || c == '>' || c == '/' || c == '=') break;
            ++pos_;
        }
        if (pos_ == start) Fail("a name expected");
        return std::string(s_.substr(start, pos_ - start));
    }
    std::string Text(std::string_view raw) const {
        std::string out;
        for (size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] != '&') {
                out += raw[i];
                continue;
            }
            const size_t semi = raw.find(';', i);
            if (semi == std::string_view::npos) Fail("unterminated entity");
            const std::string_view entity = raw.substr(i + 1, semi - i - 1);
            if (entity == "lt") out += '<';
            else if (entity == "gt") out += '>';
            else if (entity == "amp") out += '&';
            else if (entity == "quot") out += '"';
            else if (entity == "apos") out += '\'';
            else if (entity.starts_with("#")) out += CodePoint(entity.substr(1));
            else Fail("unknown entity");
            i = semi;
        }
        return out;
    }
    // Attribute-value normalisation: raw tabs and line breaks read as blanks (writers escape them).
    std::string AttributeValue(std::string_view raw) const {
        std::string spaced(raw);
        for (char& c : spaced)
            if (c == '\t' || c == '\n' || c == '\r') c = ' ';
        return Text(spaced);
    }
    std::string CodePoint(std::string_view digits) const {
        const bool hex = digits.starts_with("x");
        const int base = hex ? 16 : 10;
        size_t i = hex ? 1 : 0;
        if (i == digits.size()) Fail("bad character reference");
        int64_t value = 0;
        for (; i < digits.size(); ++i) {
            const char d = static_cast<char>(std::tolower(static_cast<unsigned char>(digits[i])));
            const int v = (d >= '0' && d <= '9') ? d - '0' : (hex && d >= 'a' && d <= 'f' ? d - 'a' + 10 : -1);
            if (v < 0) Fail("bad character reference");
            value = value * base + v;
            if (value > 0x10FFFF) Fail("bad character reference");
        }
        if (value == 0 || (value >= 0xD800 && value <= 0xDFFF)) Fail("bad character reference");
        const auto c = static_cast<uint32_t>(value);
        std::string out;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
        return out;
    }
    XmlElement Element() {
        if (!StartsWith("<")) Fail("an element expected");
        ++pos_;
        XmlElement e;
        e.name = Name();
        while (true) {
            SkipBlanks();
            if (pos_ >= s_.size()) Fail("unterminated tag");
            if (StartsWith("/>")) {
                pos_ += 2;
                return e;
            }
            if (s_[pos_] == '>') {
                ++pos_;
                break;
            }
            std::string key = Name();
            SkipBlanks();
            if (!StartsWith("=")) Fail("'=' expected");
            ++pos_;
            SkipBlanks();
            if (pos_ >= s_.size() || (s_[pos_] != '"' && s_[pos_] != '\'')) Fail("a quoted value expected");
            const char quote = s_[pos_++];
            const size_t end = s_.find(quote, pos_);
            if (end == std::string_view::npos) Fail("unterminated attribute");
            e.attributes.emplace_back(std::move(key), AttributeValue(s_.substr(pos_, end - pos_)));
            pos_ = end + 1;
        }
        std::string text;
        while (true) {
            if (pos_ >= s_.size()) Fail("unterminated element " + e.name);
            if (StartsWith("</")) {
                pos_ += 2;
                if (Name() != e.name) Fail("mismatched end tag of " + e.name);
                SkipBlanks();
                if (!StartsWith(">")) Fail("'>' expected");
                ++pos_;
                e.text = e.children.empty() ? Text(text) : std::string();
                return e;
            }
            if (StartsWith("<!--") || StartsWith("<?")) {
                SkipMisc();
            } else if (StartsWith("<![CDATA[")) {
                pos_ += 9;
                const size_t end = s_.find("]]>", pos_);
                if (end == std::string_view::npos) Fail("unterminated CDATA");
                for (const char c : s_.substr(pos_, end - pos_)) text += c == '&' ? std::string("&amp;") : std::string(1, c);
                pos_ = end + 3;
            } else if (s_[pos_] == '<') {
                e.children.push_back(Element());
            } else {
                text += s_[pos_++];
            }
        }
    }

    std::string_view s_;
    size_t pos_ = 0;
};

}  // namespace

std::string WriteXml(const XmlElement& root) {
    std::string out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    Write(root, 0, out);
    return out;
}

XmlElement ParseXml(std::string_view text) { return Parser(text).Document(); }
