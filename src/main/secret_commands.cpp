#include "main/secret_commands.hpp"

#include "main/args.hpp"

namespace orvane {

namespace {

constexpr std::size_t kMaxKeyLength = 200;
// A room's model settings are well under this; anything larger is not ours.
constexpr std::size_t kMaxValueBytes = 16 * 1024;

struct Entry {
  std::string user;
  std::string name;
};

Entry entry_from(const char* command, const Json& a) {
  const Args args(command, a);
  Entry entry{args.string("user"), args.string("name")};
  if (!is_valid_secret_key(entry.user)) throw ArgumentError(std::string(command) + ": user is not a valid id");
  if (!is_valid_secret_key(entry.name)) throw ArgumentError(std::string(command) + ": name is not a valid name");
  return entry;
}

template <typename Body>
Outcome guarded(Body body) {
  try {
    return body();
  } catch (const platform::SecretStoreError& e) {
    return Outcome::failure(e.what());
  }
}

}  // namespace

bool is_valid_secret_key(const std::string& text) {
  if (text.empty() || text.size() > kMaxKeyLength) return false;
  for (const char c : text) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                    c == '-' || c == '.' || c == ':' || c == '@' || c == '%';
    if (!ok) return false;
  }
  return true;
}

void add_secret_commands(CommandTable& table, platform::SecretStore& store) {
  // Workers: the store may wait on the session bus, never the window.
  table.add({"secret_put", RunsOn::Worker, [&store](const Json& a) {
               const Entry entry = entry_from("secret_put", a);
               const auto value = Args("secret_put", a).string("value");
               if (value.size() > kMaxValueBytes) throw ArgumentError("secret_put: value is too large");
               return guarded([&] {
                 store.put(entry.user, entry.name, value);
                 return Outcome::success(true);
               });
             }});
  table.add({"secret_get", RunsOn::Worker, [&store](const Json& a) {
               const Entry entry = entry_from("secret_get", a);
               return guarded([&] {
                 const auto value = store.get(entry.user, entry.name);
                 return Outcome::success(value ? Json(*value) : Json(nullptr));
               });
             }});
  table.add({"secret_delete", RunsOn::Worker, [&store](const Json& a) {
               const Entry entry = entry_from("secret_delete", a);
               return guarded([&] { return Outcome::success(store.remove(entry.user, entry.name)); });
             }});
  // Everything of one user, whatever its name: used when the account is gone.
  table.add({"secret_clear_user", RunsOn::Worker, [&store](const Json& a) {
               const auto user = Args("secret_clear_user", a).string("user");
               if (!is_valid_secret_key(user)) throw ArgumentError("secret_clear_user: user is not a valid id");
               return guarded([&] { return Outcome::success(store.remove_all(user)); });
             }});
}

}  // namespace orvane
