// XML form of plain objects for the framework's XML helpers: a type lists its fields once,
//   struct Score { std::string name; int32_t points = 0;
//                  static constexpr const char* XmlRoot = "Score";
//                  template <class A> void Xml(A& a) { a("name", name); a("points", points); } };
// and is written as <Score><name>..</name><points>..</points></Score>; lists become one child per
// element named after the element kind ("string", "int", ...). Unknown elements are skipped.
// Documents are read and written by tinyxml2.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/errors.h"
#include "platform/numbers.h"

class XmlElement {
public:
    std::string name;
    std::string text;  // the element's own text, entities resolved
    std::vector<XmlElement> children;
    std::vector<std::pair<std::string, std::string>> attributes;  // in document order, entities resolved

    const XmlElement* Child(std::string_view childName) const;
    std::string Attribute(std::string_view attributeName) const;  // "" when absent
};

// UTF-8 text with the XML declaration; texts and attribute values escaped so that they read back
// exactly (control characters as character references).
std::string WriteXml(const XmlElement& root);
// The document's root element. The text is UTF-8 (a byte order mark allowed) or UTF-16 with its
// byte order mark; FormatError for any other text and for one that is not well-formed XML.
XmlElement ParseXml(std::string_view text);

// Writes the fields of an object into an element.
class XmlOut {
public:
    explicit XmlOut(XmlElement& e) : e_(e) {}

    template <class V>
    void operator()(const char* name, const V& value) {
        XmlElement child{name, {}, {}, {}};
        Put(child, value);
        e_.children.push_back(std::move(child));
    }

private:
    template <class V>
    static void Put(XmlElement& e, const V& value);
    XmlElement& e_;
};

// Reads the fields of an object from an element; a missing field keeps its value.
class XmlIn {
public:
    explicit XmlIn(const XmlElement& e) : e_(e) {}

    template <class V>
    void operator()(const char* name, V& value) {
        if (const XmlElement* child = e_.Child(name)) Take(*child, value);
    }

private:
    template <class V>
    static void Take(const XmlElement& e, V& value);
    const XmlElement& e_;
};

template <class V>
struct XmlKind {
    static constexpr const char* name = "anyType";
};
template <> struct XmlKind<std::string> { static constexpr const char* name = "string"; };
template <> struct XmlKind<bool> { static constexpr const char* name = "boolean"; };
template <> struct XmlKind<int32_t> { static constexpr const char* name = "int"; };
template <> struct XmlKind<int64_t> { static constexpr const char* name = "long"; };
template <> struct XmlKind<float> { static constexpr const char* name = "float"; };
template <> struct XmlKind<double> { static constexpr const char* name = "double"; };

template <class V>
struct IsXmlList : std::false_type {};
template <class V>
struct IsXmlList<std::vector<V>> : std::true_type {};

template <class V>
void XmlOut::Put(XmlElement& e, const V& value) {
    if constexpr (IsXmlList<V>::value) {
        for (const auto& item : value) {
            XmlElement child{XmlKind<typename V::value_type>::name, {}, {}, {}};
            Put(child, item);
            e.children.push_back(std::move(child));
        }
    } else if constexpr (std::is_same_v<V, std::string>) {
        e.text = value;
    } else if constexpr (std::is_same_v<V, bool>) {
        e.text = value ? "true" : "false";
    } else if constexpr (std::is_same_v<V, float>) {
        e.text = platform::FormatFloat(value);
    } else if constexpr (std::is_same_v<V, double>) {
        e.text = platform::FormatDouble(value);
    } else if constexpr (std::is_integral_v<V>) {
        e.text = std::to_string(value);
    } else {
        V copy = value;  // a nested object
        XmlOut out(e);
        copy.Xml(out);
    }
}

template <class V>
void XmlIn::Take(const XmlElement& e, V& value) {
    if constexpr (IsXmlList<V>::value) {
        value.clear();
        for (const auto& child : e.children) {
            typename V::value_type item{};
            Take(child, item);
            value.push_back(std::move(item));
        }
    } else if constexpr (std::is_same_v<V, std::string>) {
        value = e.text;
    } else if constexpr (std::is_same_v<V, bool>) {
        if (e.text != "true" && e.text != "false") throw platform::FormatError("'" + e.text + "' is no boolean");
        value = e.text == "true";
    } else if constexpr (std::is_same_v<V, float>) {
        value = platform::ParseFloat(e.text);
    } else if constexpr (std::is_same_v<V, double>) {
        value = platform::ParseDouble(e.text);
    } else if constexpr (std::is_same_v<V, int64_t>) {
        value = platform::ParseInt64(e.text);
    } else if constexpr (std::is_integral_v<V>) {
        value = static_cast<V>(platform::ParseInt32(e.text));
    } else {
        XmlIn in(e);
        value.Xml(in);
    }
}
