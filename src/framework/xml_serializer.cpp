#include "framework/xml_serializer.h"

#include <tinyxml2.h>

#include <cstdint>
#include <optional>

#include "engine/text.h"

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

[[noreturn]] void Fail(const std::string& what) {
    throw platform::FormatError("XML: " + what);
}

// ---- reading

// Why a text is not UTF-8 (well-formed sequences only: no overlong forms, surrogates or values
// past U+10FFFF, no NUL), or none when it is.
std::optional<std::string> NotUtf8(std::string_view bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c == 0) return "a NUL character";
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t n = 0;
        uint32_t cp = 0;
        if (c >= 0xC2 && c <= 0xDF)
            n = 1, cp = c & 0x1F;
        else if (c >= 0xE0 && c <= 0xEF)
            n = 2, cp = c & 0x0F;
        else if (c >= 0xF0 && c <= 0xF4)
            n = 3, cp = c & 0x07;
        else
            return "not UTF-8 at byte " + std::to_string(i);
        if (i + n >= bytes.size()) return std::string("not UTF-8: cut short");
        for (size_t k = 1; k <= n; ++k) {
            const auto cc = static_cast<unsigned char>(bytes[i + k]);
            if ((cc & 0xC0) != 0x80) return "not UTF-8 at byte " + std::to_string(i + k);
            cp = cp << 6 | (cc & 0x3F);
        }
        if ((n == 2 && cp < 0x800) || (n == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return "not UTF-8 at byte " + std::to_string(i);
        i += n + 1;
    }
    return std::nullopt;
}

// The document as UTF-8: a UTF-16 text (told by its byte order mark) is converted; anything else
// must be UTF-8 already.
std::string AsUtf8(std::string_view bytes) {
    const auto starts = [&bytes](const char* bom) { return bytes.starts_with(std::string_view(bom, 2)); };
    std::string text;
    if (starts("\xFF\xFE") || starts("\xFE\xFF")) {
        const bool little = starts("\xFF\xFE");
        if (bytes.size() % 2 != 0) Fail("a UTF-16 text of an odd number of bytes");
        std::u16string units;
        units.reserve(bytes.size() / 2 - 1);
        for (size_t i = 2; i < bytes.size(); i += 2) {
            const auto lo = static_cast<unsigned char>(bytes[little ? i : i + 1]);
            const auto hi = static_cast<unsigned char>(bytes[little ? i + 1 : i]);
            units.push_back(static_cast<char16_t>(hi << 8 | lo));
        }
        text = engine::Utf16ToUtf8(units);
    } else {
        text = bytes;
    }
    if (auto why = NotUtf8(text)) Fail("the text holds " + *why);
    // A reference to NUL would cut its value short without a word from the parser.
    for (size_t at = text.find("&#"); at != std::string::npos; at = text.find("&#", at + 2)) {
        size_t i = at + 2;
        if (i < text.size() && (text[i] == 'x' || text[i] == 'X')) ++i;
        const size_t digits = i;
        while (i < text.size() && text[i] == '0') ++i;
        if (i > digits && i < text.size() && text[i] == ';') Fail("a reference to the NUL character");
    }
    return text;
}

// A decoded name, value or text: character references may name what UTF-8 cannot hold.
std::string Decoded(const char* text) {
    const std::string_view view = text ? text : "";
    if (auto why = NotUtf8(view)) Fail("a character reference that is no character (" + *why + ")");
    return std::string(view);
}

XmlElement Convert(const tinyxml2::XMLElement& e) {
    XmlElement out;
    out.name = e.Name();
    for (const tinyxml2::XMLAttribute* a = e.FirstAttribute(); a; a = a->Next())
        out.attributes.emplace_back(a->Name(), Decoded(a->Value()));
    std::string text;
    for (const tinyxml2::XMLNode* n = e.FirstChild(); n; n = n->NextSibling()) {
        if (const tinyxml2::XMLElement* child = n->ToElement())
            out.children.push_back(Convert(*child));
        else if (const tinyxml2::XMLText* t = n->ToText())
            text += Decoded(t->Value());  // CDATA sections too; comments and declarations are skipped
    }
    if (out.children.empty()) out.text = std::move(text);  // the text of a leaf element only
    return out;
}

// ---- writing

// Written with the document's own entity handling off, so the references made here are kept as
// they are: control characters become character references (a raw line break or tab would not read
// back as it was), and a text of blanks only keeps its blanks the same way.
std::string Escape(std::string_view text, bool blanksToo) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        switch (ch) {
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '&':
                out += "&amp;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                if (c < 0x20 || (blanksToo && c == ' ')) {
                    out += "&#x";
                    if (c >= 0x10) out += hex[c >> 4];
                    out += hex[c & 15];
                    out += ';';
                } else {
                    out += ch;
                }
        }
    }
    return out;
}

bool BlanksOnly(std::string_view text) {
    return !text.empty() && text.find_first_not_of(' ') == std::string_view::npos;
}

void Build(tinyxml2::XMLDocument& doc, tinyxml2::XMLNode& parent, const XmlElement& e) {
    tinyxml2::XMLElement* node = doc.NewElement(e.name.c_str());
    parent.InsertEndChild(node);
    for (const auto& [k, v] : e.attributes) node->SetAttribute(k.c_str(), Escape(v, false).c_str());
    if (e.children.empty()) {
        if (!e.text.empty()) node->SetText(Escape(e.text, BlanksOnly(e.text)).c_str());
    } else {
        for (const auto& c : e.children) Build(doc, *node, c);
    }
}

}  // namespace

std::string WriteXml(const XmlElement& root) {
    tinyxml2::XMLDocument doc(false);  // entities are written by Escape
    doc.InsertEndChild(doc.NewDeclaration());
    Build(doc, doc, root);
    tinyxml2::XMLPrinter printer;
    doc.Print(&printer);
    return std::string(printer.CStr(), static_cast<size_t>(printer.CStrSize() - 1));
}

XmlElement ParseXml(std::string_view text) {
    const std::string utf8 = AsUtf8(text);
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    if (doc.Parse(utf8.data(), utf8.size()) != tinyxml2::XML_SUCCESS)
        Fail(std::string(doc.ErrorName()) + " at line " + std::to_string(doc.ErrorLineNum()));
    const tinyxml2::XMLElement* root = doc.RootElement();
    if (!root) Fail("no root element");
    return Convert(*root);
}
