/*
 * Writes both halves of a bridge call: the script the page runs and the message that settles a
 * call. The script parks a resolver under a fresh id, posts the request with the secret, and
 * resolves once when a reply carries that id.
 */
#include "shell/webview2/page_script.webview2.hpp"

#include "main/command.hpp"
#include "shell/bridge.hpp"
#include "shell/navigation_policy.hpp"

namespace orvane::shell::webview2 {

std::string bridge_page_script(std::string_view secret) {
  // A JSON dump doubles as a quoted script literal, so quotes or backslashes in the value cannot
  // end the string early.
  const std::string quoted = Json(std::string(secret)).dump();
  const std::string origin = Json(std::string(kOrigin)).dump();
  return R"JS((() => {
  if (window.top !== window || location.origin !== )JS" +
         origin + R"JS( || !window.chrome || !window.chrome.webview) return;
  const secret = )JS" +
         quoted + R"JS(;
  const channel = window.chrome.webview;
  const pending = new Map();
  let next = 0;
  channel.addEventListener("message", (e) => {
    const m = e.data;
    if (!m || typeof m.orvaneReply !== "number" || !pending.has(m.orvaneReply)) return;
    const done = pending.get(m.orvaneReply);
    pending.delete(m.orvaneReply);
    done(m.text);
  });
  async function call(kind, name, args) {
    const id = ++next;
    const text = await new Promise((resolve) => {
      pending.set(id, resolve);
      channel.postMessage({ secret, kind, name, args: args == null ? {} : args, id });
    });
    const reply = JSON.parse(text);
    if (reply.ok) return reply.value;
    throw reply.error;
  }
)JS" + bridge_page_api() +
         "})();";
}

std::string reply_message(const std::string& id_json, const std::string& reply_text) {
  const Json id = Json::parse(id_json, nullptr, false);
  // An id that is not an integer becomes null, which the script ignores; invalid UTF-8 is replaced
  // instead of throwing.
  return Json{{"orvaneReply", id.is_number_integer() ? id : Json(nullptr)}, {"text", reply_text}}.dump(
      -1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace orvane::shell::webview2
