// Secrets in the Windows credential store of the signed-in user (generic
// credentials, kept on this machine and not roamed).
#include <windows.h>
// After windows.h.
#include <wincred.h>

#include "platform/secret_store.hpp"
#include "platform/win32/text.win32.hpp"

namespace orvane::platform {
namespace {

// One target per user and name; the commands allow neither "/", "*" nor spaces in them.
std::wstring user_prefix(const std::string& user) { return L"ai.orvane.desktop/" + win32::widen(user) + L"/"; }

std::wstring target_of(const std::string& user, const std::string& name) {
  return user_prefix(user) + win32::widen(name);
}

[[noreturn]] void fail(DWORD error) { throw SecretStoreError(win32::system_text(error)); }

struct CredentialFree {
  void operator()(CREDENTIALW* c) const { CredFree(c); }
};

struct CredentialListFree {
  void operator()(CREDENTIALW** list) const { CredFree(list); }
};

class CredentialStore final : public SecretStore {
 public:
  void put(const std::string& user, const std::string& name, const std::string& value) override {
    if (value.size() > CRED_MAX_CREDENTIAL_BLOB_SIZE) {
      throw SecretStoreError("값이 너무 길어서 Windows 자격 증명에 보관할 수 없어요.");
    }
    std::wstring target = target_of(user, name);
    std::wstring account = win32::widen(user);
    CREDENTIALW credential{};
    credential.Type = CRED_TYPE_GENERIC;
    credential.TargetName = target.data();
    credential.UserName = account.data();
    credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
    credential.CredentialBlobSize = static_cast<DWORD>(value.size());
    credential.CredentialBlob = reinterpret_cast<BYTE*>(const_cast<char*>(value.data()));
    if (!CredWriteW(&credential, 0)) fail(GetLastError());
  }

  std::optional<std::string> get(const std::string& user, const std::string& name) override {
    CREDENTIALW* raw = nullptr;
    if (!CredReadW(target_of(user, name).c_str(), CRED_TYPE_GENERIC, 0, &raw)) {
      const DWORD error = GetLastError();
      if (error == ERROR_NOT_FOUND) return std::nullopt;
      fail(error);
    }
    const std::unique_ptr<CREDENTIALW, CredentialFree> credential(raw);
    return std::string(reinterpret_cast<const char*>(credential->CredentialBlob), credential->CredentialBlobSize);
  }

  bool remove(const std::string& user, const std::string& name) override {
    if (CredDeleteW(target_of(user, name).c_str(), CRED_TYPE_GENERIC, 0)) return true;
    const DWORD error = GetLastError();
    if (error == ERROR_NOT_FOUND) return false;
    fail(error);
  }

  std::size_t remove_all(const std::string& user) override {
    const std::wstring filter = user_prefix(user) + L"*";
    DWORD count = 0;
    CREDENTIALW** raw = nullptr;
    if (!CredEnumerateW(filter.c_str(), 0, &count, &raw)) {
      const DWORD error = GetLastError();
      if (error == ERROR_NOT_FOUND) return 0;
      fail(error);
    }
    const std::unique_ptr<CREDENTIALW*, CredentialListFree> list(raw);
    std::size_t removed = 0;
    for (DWORD i = 0; i < count; ++i) {
      const CREDENTIALW* credential = list.get()[i];
      if (credential->Type != CRED_TYPE_GENERIC) continue;
      if (CredDeleteW(credential->TargetName, CRED_TYPE_GENERIC, 0)) {
        ++removed;
      } else if (const DWORD error = GetLastError(); error != ERROR_NOT_FOUND) {
        fail(error);
      }
    }
    return removed;
  }
};

}  // namespace

std::unique_ptr<SecretStore> make_system_secret_store() { return std::make_unique<CredentialStore>(); }

}  // namespace orvane::platform
