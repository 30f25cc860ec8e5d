// Secrets in the Secret Service of the desktop session, through libsecret.
#include "platform/libsecret/secret_store.libsecret.hpp"

#include <libsecret/secret.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace orvane::platform {

namespace {

// Secret Service items are looked up by the schema's name as well as by their attributes, so a
// changed name or attribute here no longer finds entries stored earlier. The entry with the null
// name ends the attribute list.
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
  // The schema is static, so the pointer stays valid for libsecret calls made at any later time.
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

struct ObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
using Cancellable = std::unique_ptr<GCancellable, ObjectUnref>;

struct ItemListFree {
  void operator()(GList* items) const { g_list_free_full(items, g_object_unref); }
};
using ItemList = std::unique_ptr<GList, ItemListFree>;

// The attribute table borrows the strings: they outlive every call below.
Attributes attributes(const std::string& user, const std::string* name) {
  // Created without destroy functions, so freeing the table leaves the keys and the borrowed
  // strings alone.
  Attributes table(g_hash_table_new(g_str_hash, g_str_equal));
  g_hash_table_insert(table.get(), const_cast<char*>("user"), const_cast<char*>(user.c_str()));
  // Without a name the table holds the user alone and matches each of that user's entries, which
  // is what remove_all() searches by.
  if (name) g_hash_table_insert(table.get(), const_cast<char*>("name"), const_cast<char*>(name->c_str()));
  return table;
}

// Cancels the calls made under it once the time is up: a keyring that shows a
// prompt, is locked or never answers would otherwise hold the call for good.
class Deadline {
 public:
  // The watcher thread sleeps until the destructor reports the end or the limit passes. The
  // predicate keeps a spurious wakeup from counting as either.
  explicit Deadline(std::chrono::milliseconds limit)
      : cancellable_(g_cancellable_new()), watcher_([this, limit] {
          std::unique_lock lock(mutex_);
          if (!finished_changed_.wait_for(lock, limit, [this] { return finished_; })) {
            // Set before the cancel and under the mutex, so that fail(), reached once the
            // cancelled call returns, sees the timeout and not just a cancellation error.
            expired_ = true;
            g_cancellable_cancel(cancellable_.get());
          }
        }) {}
  Deadline(const Deadline&) = delete;
  Deadline& operator=(const Deadline&) = delete;
  // Sets the flag under the lock, then wakes the watcher and joins it. A call that ends early
  // therefore doesn't wait out the rest of the limit, and the thread never outlives the members it
  // uses.
  ~Deadline() {
    {
      const std::lock_guard lock(mutex_);
      finished_ = true;
    }
    finished_changed_.notify_all();
    watcher_.join();
  }

  GCancellable* cancellable() const { return cancellable_.get(); }

  // Takes ownership of the error, which may be null. Once the deadline has expired, its own
  // message wins over the service's text, since that would only speak of a cancelled operation.
  [[noreturn]] void fail(GError* raw) const {
    const ErrorPtr error(raw);
    {
      const std::lock_guard lock(mutex_);
      if (expired_) throw SecretStoreError(std::string(kSecretStoreTimedOut));
    }
    // The exception copies the message before the error is freed.
    throw SecretStoreError(error && error->message ? error->message : "Secret Service failed");
  }

 private:
  Cancellable cancellable_;
  mutable std::mutex mutex_;
  std::condition_variable finished_changed_;
  bool finished_ = false;
  bool expired_ = false;
  std::thread watcher_;  // last: starts once the rest is ready
};

class LibsecretStore final : public SecretStore {
 public:
  explicit LibsecretStore(std::chrono::milliseconds deadline) : deadline_(deadline) {}

  // The deadline is declared first and so destroyed last: its cancellable stays valid for the
  // whole call. The other methods follow the same pattern.
  void put(const std::string& user, const std::string& name, const std::string& value) override {
    const Deadline deadline(deadline_);
    GError* error = nullptr;
    const auto attrs = attributes(user, &name);
    const std::string label = "Orvane " + name;
    if (!secret_password_storev_sync(schema(), attrs.get(), SECRET_COLLECTION_DEFAULT, label.c_str(), value.c_str(),
                                     deadline.cancellable(), &error)) {
      deadline.fail(error);
    }
  }

  std::optional<std::string> get(const std::string& user, const std::string& name) override {
    const Deadline deadline(deadline_);
    GError* error = nullptr;
    const auto attrs = attributes(user, &name);
    const Password password(secret_password_lookupv_sync(schema(), attrs.get(), deadline.cancellable(), &error));
    // A null password means either a failure or no such entry; only the error tells them apart, so
    // it is checked first.
    if (error) deadline.fail(error);
    if (!password) return std::nullopt;
    return std::string(password.get());
  }

  bool remove(const std::string& user, const std::string& name) override {
    const Deadline deadline(deadline_);
    GError* error = nullptr;
    const auto attrs = attributes(user, &name);
    const bool removed = secret_password_clearv_sync(schema(), attrs.get(), deadline.cancellable(), &error);
    // The call also returns false when nothing matched, so failure is judged by the error and not
    // by the result.
    if (error) deadline.fail(error);
    return removed;
  }

  // One deadline covers the search and all deletions together. If a deletion fails, the method
  // throws and the items deleted before it stay deleted.
  std::size_t remove_all(const std::string& user) override {
    const Deadline deadline(deadline_);
    GError* error = nullptr;
    const auto attrs = attributes(user, nullptr);
    // Locked items too: the service asks to unlock them, within the deadline.
    const ItemList items(secret_service_search_sync(
        nullptr, schema(), attrs.get(), static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK),
        deadline.cancellable(), &error));
    if (error) deadline.fail(error);
    std::size_t removed = 0;
    for (GList* item = items.get(); item != nullptr; item = item->next) {
      if (!secret_item_delete_sync(SECRET_ITEM(item->data), deadline.cancellable(), &error)) deadline.fail(error);
      ++removed;
    }
    return removed;
  }

 private:
  std::chrono::milliseconds deadline_;
};

// Long enough to type a keyring password into its prompt.
constexpr std::chrono::seconds kSecretServiceDeadline{20};

}  // namespace

std::unique_ptr<SecretStore> make_libsecret_store(std::chrono::milliseconds deadline) {
  return std::make_unique<LibsecretStore>(deadline);
}

// The 20 seconds convert implicitly to 20000 milliseconds.
std::unique_ptr<SecretStore> make_system_secret_store() { return make_libsecret_store(kSecretServiceDeadline); }

}  // namespace orvane::platform
