/*
 * Makes the framework's one store on first access and hands out a reference to it, which holds
 * until ResetForTests drops the store.
 */
#include "framework/local_store.h"

#include "framework/secured_json_local_store.h"

namespace Kestrel {

ILocalStore& LocalStore::Instance() {
    if (!_Instance) InitializeProvider();
    return *_Instance;
}

void LocalStore::InitializeProvider() {
    _Instance = std::make_unique<LocalStorage::Providers::SecuredJSONLocalStore>();
}

void LocalStore::ResetForTests() {
    _Instance.reset();
    LocalStorage::Providers::JSONLocalStore::ResetForTests();
}

}  // namespace Kestrel
