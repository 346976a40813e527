// The XML store file: any bytes as the file's text either fail with the documented format error or
// give items that the store writes and reads back to the same items.
#include <cstdlib>
#include <exception>

#include "framework/xml_local_store.h"
#include "fuzz_support.h"
#include "platform/errors.h"

using Kestrel::LocalStorage::Providers::XMLLocalStore;
using Kestrel::LocalStorage::Providers::XmlStore;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zvfuzz::Setup();
    XmlStore store;
    try {
        store = XmlStore::FromXml(zvfuzz::Text(data, size));
    } catch (const platform::FormatError&) {
        return 0;  // not a store file: the caller is told
    }
    for (const auto& item : store.Items) XMLLocalStore::ValueOf(item);  // never throws
    const XmlStore again = XmlStore::FromXml(store.ToXml());
    if (again.Items.size() != store.Items.size()) std::abort();
    for (size_t i = 0; i < store.Items.size(); ++i) {
        const auto& a = store.Items[i];
        const auto& b = again.Items[i];
        if (a.Key != b.Key || a.ValueStr != b.ValueStr || a.Type != b.Type) std::abort();
    }
    return 0;
}
