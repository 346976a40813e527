#include "framework/xml_local_store.h"

#include <cctype>
#include <utility>

#include "framework/util.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/numbers.h"

namespace Kestrel::LocalStorage::Providers {

using platform::Files;

namespace {

// ---- the store's XML: xml_serializer.h keeps no attributes, and the items are all attributes

struct Node {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<Node> children;

    const Node* Child(std::string_view n) const {
        for (const auto& c : children)
            if (c.name == n) return &c;
        return nullptr;
    }
    std::string Attribute(std::string_view n) const {
        for (const auto& [k, v] : attributes)
            if (k == n) return v;
        return "";
    }
};

void AppendUtf8(std::string& out, uint32_t c) {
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
}

class Reader {
  public:
    explicit Reader(std::string_view text) : s_(text) {}

    Node Document() {
        SkipMisc();
        Node root = Element();
        SkipMisc();
        if (pos_ != s_.size()) Fail("text after the root element");
        return root;
    }

  private:
    [[noreturn]] void Fail(const std::string& what) const {
        throw platform::FormatError("XML store: " + what + " at " + std::to_string(pos_));
    }
    bool At(std::string_view t) const { return s_.substr(pos_).starts_with(t); }
    void SkipBlanks() {
        while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_]))) ++pos_;
    }
    void SkipPast(std::string_view end) {
        const size_t at = s_.find(end, pos_);
        if (at == std::string_view::npos) Fail("unterminated markup");
        pos_ = at + end.size();
    }
    void SkipMisc() {
        for (;;) {
            SkipBlanks();
            if (At("<?"))
                SkipPast("?>");
            else if (At("<!--"))
                SkipPast("-->");
            else if (At("<!"))
                SkipPast(">");
            else
                return;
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
    std::string AttributeValue(std::string_view raw) const {
        std::string out;
        for (size_t i = 0; i < raw.size(); ++i) {
            const char c = raw[i];
            if (c == '\t' || c == '\n' || c == '\r') {
                out += ' ';  // attribute-value normalisation; the writer escapes these
                continue;
            }
            if (c != '&') {
                out += c;
                continue;
            }
            const size_t semi = raw.find(';', i);
            if (semi == std::string_view::npos) Fail("unterminated entity");
            const std::string_view e = raw.substr(i + 1, semi - i - 1);
            if (e == "lt")
                out += '<';
            else if (e == "gt")
                out += '>';
            else if (e == "amp")
                out += '&';
            else if (e == "quot")
                out += '"';
            else if (e == "apos")
                out += '\'';
            else if (e.starts_with("#"))
                AppendUtf8(out, CodePoint(e.substr(1)));
            else
                Fail("unknown entity");
            i = semi;
        }
        return out;
    }
    uint32_t CodePoint(std::string_view digits) const {
        const bool hex = digits.starts_with("x");
        if (hex) digits.remove_prefix(1);
        if (digits.empty()) Fail("bad character reference");
        uint32_t value = 0;
        for (const char ch : digits) {
            const char d = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            const int v =
                (d >= '0' && d <= '9') ? d - '0' : (hex && d >= 'a' && d <= 'f' ? d - 'a' + 10 : -1);
            if (v < 0) Fail("bad character reference");
            value = value * (hex ? 16 : 10) + static_cast<uint32_t>(v);
            if (value > 0x10FFFF) Fail("bad character reference");
        }
        if (value == 0 || (value >= 0xD800 && value <= 0xDFFF)) Fail("bad character reference");
        return value;
    }
    Node Element() {
        if (!At("<")) Fail("an element expected");
        ++pos_;
        Node n;
        n.name = Name();
        for (;;) {
            SkipBlanks();
            if (pos_ >= s_.size()) Fail("unterminated tag");
            if (At("/>")) {
                pos_ += 2;
                return n;
            }
            if (s_[pos_] == '>') {
                ++pos_;
                break;
            }
            std::string key = Name();
            SkipBlanks();
            if (!At("=")) Fail("'=' expected");
            ++pos_;
            SkipBlanks();
            if (pos_ >= s_.size() || (s_[pos_] != '"' && s_[pos_] != '\'')) Fail("a quoted value expected");
            const char quote = s_[pos_++];
            const size_t end = s_.find(quote, pos_);
            if (end == std::string_view::npos) Fail("unterminated attribute");
            n.attributes.emplace_back(std::move(key), AttributeValue(s_.substr(pos_, end - pos_)));
            pos_ = end + 1;
        }
        for (;;) {
            if (pos_ >= s_.size()) Fail("unterminated element " + n.name);
            if (At("</")) {
                pos_ += 2;
                if (Name() != n.name) Fail("mismatched end tag of " + n.name);
                SkipBlanks();
                if (!At(">")) Fail("'>' expected");
                ++pos_;
                return n;
            }
            if (At("<![CDATA["))
                SkipPast("]]>");
            else if (At("<!--") || At("<?"))
                SkipMisc();
            else if (s_[pos_] == '<')
                n.children.push_back(Element());
            else
                ++pos_;  // the store keeps no element text
        }
    }

    std::string_view s_;
    size_t pos_ = 0;
};

std::string EscapeAttribute(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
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
                if (c < 0x20) {  // kept as references so line breaks and tabs survive the reading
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

}  // namespace

// ---- XmlStore

std::string XmlStore::ToXml() const {
    std::string out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<XmlStore>\n  <items>\n";
    for (const XmlItem& item : Items) {
        out += "    <XmlItem key=\"" + EscapeAttribute(item.Key) + "\" value=\"" +
               EscapeAttribute(item.ValueStr) + "\" type=\"" + EscapeAttribute(item.Type) + "\" />\n";
    }
    return out + "  </items>\n</XmlStore>\n";
}

XmlStore XmlStore::FromXml(const std::string& text) {
    const Node root = Reader(text).Document();
    if (root.name != "XmlStore") throw platform::FormatError("XML store: the root element is not XmlStore");
    XmlStore store;
    if (const Node* items = root.Child("items")) {
        for (const Node& n : items->children) {
            if (n.name != "XmlItem") continue;
            store.Items.push_back({n.Attribute("key"), n.Attribute("value"), n.Attribute("type")});
        }
    }
    return store;
}

// ---- XMLLocalStore

std::string XMLLocalStore::FILE_PATH() {
    return Files::Join(Util::PersistentDataPath(), "LocalStorage.xml");
}

XMLLocalStore::XMLLocalStore() {
    Initialize();
}

void XMLLocalStore::Initialize() {
    ReadDataFromFile();
}

void XMLLocalStore::ReadDataFromFile() {
    const std::string path = FILE_PATH();
    if (Files::Exists(path)) {
        std::string error;
        const auto text = Files::ReadAllText(path, &error);
        if (!text) throw platform::Error("XML store: " + error);
        if (!text->empty()) _XML_STORE = XmlStore::FromXml(*text);
    }
    if (!_XML_STORE) _XML_STORE = XmlStore{};
}

void XMLLocalStore::WriteDataToFile() {
    std::string error;
    const XmlStore empty;
    if (!Files::WriteAllTextAtomic(FILE_PATH(), (_XML_STORE ? *_XML_STORE : empty).ToXml(), &error))
        throw platform::Error("XML store: " + error);
}

void XMLLocalStore::Save() {
    WriteDataToFile();
}

std::optional<StoreValue> XMLLocalStore::ValueOf(const XmlItem& item) {
    if (item.Type == TYPE_STRING) {
        if (item.ValueStr.empty()) return std::nullopt;
        return item.ValueStr;
    }
    if (item.ValueStr.empty()) return std::nullopt;
    try {
        if (item.Type == TYPE_INT) return platform::ParseInt32(item.ValueStr);
        if (item.Type == TYPE_LONG) return platform::ParseInt64(item.ValueStr);
        if (item.Type == TYPE_FLOAT) return platform::ParseFloat(item.ValueStr);
    } catch (const platform::Error&) {
        return std::nullopt;  // a text that does not parse reads as no value
    }
    return std::nullopt;
}

XmlItem* XMLLocalStore::Find(const std::string& key) {
    if (!_XML_STORE) return nullptr;
    for (auto& item : _XML_STORE->Items)
        if (item.Key == key) return &item;
    return nullptr;
}

namespace {

template <class V>
V ValueAs(const std::optional<StoreValue>& value, const char* kind) {
    if (!value) return V{};
    if (const V* v = std::get_if<V>(&*value)) return *v;
    throw InvalidCastError(std::string("The stored value is not ") + kind);
}

}  // namespace

int32_t XMLLocalStore::GetInt(const std::string& key) {
    const XmlItem* item = Find(key);
    return item ? ValueAs<int32_t>(ValueOf(*item), "an int") : DEFAULT_INT;
}

int64_t XMLLocalStore::GetLong(const std::string& key) {
    const XmlItem* item = Find(key);
    return item ? ValueAs<int64_t>(ValueOf(*item), "a long") : DEFAULT_LONG;
}

float XMLLocalStore::GetFloat(const std::string& key) {
    const XmlItem* item = Find(key);
    return item ? ValueAs<float>(ValueOf(*item), "a float") : DEFAULT_FLOAT;
}

std::optional<std::string> XMLLocalStore::GetString(const std::string& key) {
    const XmlItem* item = Find(key);
    if (!item) return std::nullopt;
    const auto value = ValueOf(*item);
    if (!value) return std::nullopt;
    if (const auto* s = std::get_if<std::string>(&*value)) return *s;
    return std::nullopt;
}

bool XMLLocalStore::HasKey(const std::string& key) {
    return Find(key) != nullptr;
}

void XMLLocalStore::Put(const std::string& key, std::string text, const char* type) {
    if (!_XML_STORE) _XML_STORE = XmlStore{};
    XmlItem* item = Find(key);
    if (!item) item = &_XML_STORE->Items.emplace_back(XmlItem{key, {}, {}});
    item->ValueStr = std::move(text);
    item->Type = type;
    Save();
}

void XMLLocalStore::SetInt(const std::string& key, int32_t value) {
    Put(key, std::to_string(value), TYPE_INT);
}

void XMLLocalStore::SetLong(const std::string& key, int64_t value) {
    Put(key, std::to_string(value), TYPE_LONG);
}

void XMLLocalStore::SetFloat(const std::string& key, float value) {
    Put(key, platform::FormatFloat(value), TYPE_FLOAT);  // shortest text that reads back the same
}

void XMLLocalStore::SetString(const std::string& key, const std::string& value) {
    Put(key, value, TYPE_STRING);
}

void XMLLocalStore::DeleteKey(const std::string& key) {
    if (_XML_STORE) {
        auto& items = _XML_STORE->Items;
        for (auto it = items.begin(); it != items.end(); ++it) {
            if (it->Key != key) continue;
            items.erase(it);
            break;
        }
    }
    Save();
}

void XMLLocalStore::DeleteAll() {
    if (_XML_STORE) _XML_STORE->Items.clear();
    Save();
}

StoreDictionary XMLLocalStore::GetSerializedData() {
    StoreDictionary out;
    if (!_XML_STORE) return out;
    for (const auto& item : _XML_STORE->Items) {
        if (out.find(item.Key) != out.end()) continue;
        out[item.Key] = ValueOf(item).value_or(StoreValue{});
    }
    return out;
}

void XMLLocalStore::ResetForTests() {
    _XML_STORE.reset();
}

}  // namespace Kestrel::LocalStorage::Providers
