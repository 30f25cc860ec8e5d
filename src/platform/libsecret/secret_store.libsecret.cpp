// Secrets in the Secret Service of the desktop session, through libsecret.
#include "platform/secret_store.hpp"

#include <libsecret/secret.h>

#include <memory>

namespace orvane::platform {

namespace {

const SecretSchema* schema() {
  static const SecretSchema kSchema = {"app.orvane.desktop.Secret",
                                       SECRET_SCHEMA_NONE,
                                       {{"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                        {"name", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                        {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                       0,
                                       nullptr,
                                       nullptr,
                                       nullptr,
                                       nullptr,
                                       nullptr,
                                       nullptr,
                                       nullptr};
  return &kSchema;
}

struct HashTableFree {
  void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};
using Attributes = std::unique_ptr<GHashTable, HashTableFree>;

struct ErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};
using ErrorPtr = std::unique_ptr<GError, ErrorFree>;

struct PasswordFree {
  void operator()(gchar* password) const { secret_password_free(password); }
};
using Password = std::unique_ptr<gchar, PasswordFree>;

// The attribute table borrows the strings: they outlive every call below.
Attributes attributes(const std::string& user, const std::string& name) {
  Attributes table(g_hash_table_new(g_str_hash, g_str_equal));
  g_hash_table_insert(table.get(), const_cast<char*>("user"), const_cast<char*>(user.c_str()));
  g_hash_table_insert(table.get(), const_cast<char*>("name"), const_cast<char*>(name.c_str()));
  return table;
}

[[noreturn]] void fail(GError* raw) {
  const ErrorPtr error(raw);
  throw SecretStoreError(error && error->message ? error->message : "Secret Service failed");
}

class LibsecretStore final : public SecretStore {
 public:
  void put(const std::string& user, const std::string& name, const std::string& value) override {
    GError* error = nullptr;
    const auto attrs = attributes(user, name);
    const std::string label = "Orvane " + name;
    if (!secret_password_storev_sync(schema(), attrs.get(), SECRET_COLLECTION_DEFAULT, label.c_str(), value.c_str(),
                                     nullptr, &error)) {
      fail(error);
    }
  }

  std::optional<std::string> get(const std::string& user, const std::string& name) override {
    GError* error = nullptr;
    const auto attrs = attributes(user, name);
    const Password password(secret_password_lookupv_sync(schema(), attrs.get(), nullptr, &error));
    if (error) fail(error);
    if (!password) return std::nullopt;
    return std::string(password.get());
  }

  bool remove(const std::string& user, const std::string& name) override {
    GError* error = nullptr;
    const auto attrs = attributes(user, name);
    const bool removed = secret_password_clearv_sync(schema(), attrs.get(), nullptr, &error);
    if (error) fail(error);
    return removed;
  }
};

}  // namespace

std::unique_ptr<SecretStore> make_system_secret_store() { return std::make_unique<LibsecretStore>(); }

}  // namespace orvane::platform
