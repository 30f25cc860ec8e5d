/*
 * Gates and routes the page's calls into the host, and generates the scripts for the page's side
 * of the same channel. A call arrives as text or JSON, passes the origin, secret and shape checks
 * in handle, and goes to the dispatcher or the shell operations, with done carrying the outcome.
 * The page script embeds the secret that its messages send back, so it must be built from the one
 * the Bridge holds. Events go the other way, as scripts that call the page's deliver function.
 */
#include "shell/bridge.hpp"

#include <sodium.h>

#include <stdexcept>

#include "main/args.hpp"
#include "main/script_json.hpp"

namespace orvane::shell {
namespace {

bool same_secret(const std::string& a, const std::string& b) {
  // sodium_memcmp reads a.size() bytes from both strings, so the lengths must match first; its
  // time does not depend on where they differ.
  return a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

void Bridge::handle(const Json& message, bool from_our_page, Dispatcher::Completion done) {
  // Holds done by reference, so it may run only before done is moved away; the shell branch that
  // moves it returns first.
  const auto refuse = [&done] { done(Outcome::failure(std::string(kBridgeRefused))); };
  if (!from_our_page || !message.is_object()) return refuse();
  const auto secret = message.find("secret");
  if (secret == message.end() || !secret->is_string() || !same_secret(secret->get<std::string>(), secret_)) {
    return refuse();
  }
  const auto kind_it = message.find("kind");
  if (kind_it == message.end() || !kind_it->is_string()) return refuse();
  const std::string& kind = kind_it->get_ref<const std::string&>();
  const auto name_it = message.find("name");
  if (name_it == message.end() || !name_it->is_string()) return refuse();
  const std::string name = name_it->get<std::string>();
  const auto args_it = message.find("args");
  const Json args = (args_it == message.end() || args_it->is_null()) ? Json::object() : *args_it;

  if (kind == "command") {
    // done is not moved here, because it is still needed for the answer when dispatch returns
    // false.
    if (!dispatcher_.dispatch(name, args, done)) done(Outcome::failure(unknown_command_message(name)));
    return;
  }
  if (kind == "shell") {
    const auto op = parse_shell_op(name);
    if (!op) return done(Outcome::failure("허용되지 않은 앱 기능이에요: " + name));
    if (auto problem = argument_problem(name, args)) return done(Outcome::failure(std::move(*problem)));
    operations_.perform(*op, args, std::move(done));
    return;
  }
  refuse();
}

void Bridge::handle_text(std::string_view text, bool from_our_page, Dispatcher::Completion done) {
  const auto message = parse_script_json(text);
  if (!message) return done(Outcome::failure(std::string(kBridgeRefused)));
  handle(*message, from_our_page, std::move(done));
}

std::string make_bridge_secret() {
  if (sodium_init() < 0) throw std::runtime_error("the random number source is unavailable");
  unsigned char bytes[32];
  randombytes_buf(bytes, sizeof bytes);
  char hex[sizeof bytes * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
  return hex;
}

std::string reply_text(const Outcome& outcome) {
  const Json reply =
      outcome.ok() ? Json{{"ok", true}, {"value", outcome.value()}} : Json{{"ok", false}, {"error", outcome.error()}};
  // Text that is not valid UTF-8 gets replacement characters, where dump's default handler would
  // throw.
  return reply.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string event_delivery_script(std::string_view event, const Json& payload) {
  // The && makes this a no-op in a page where deliver is not defined; dumping the name as JSON
  // quotes and escapes it as a script string.
  return "window.__ORVANE_DELIVER__ && window.__ORVANE_DELIVER__(" + Json(std::string(event)).dump() + "," +
         payload.dump(-1, ' ', false, Json::error_handler_t::replace) + ");";
}

std::string bridge_page_api() {
  // deliver walks a copy of the set, so a callback may add or remove listeners during delivery,
  // and one that throws does not stop the rest.
  return R"JS(  const listeners = new Map();
  function listen(event, callback) {
    let set = listeners.get(event);
    if (!set) { set = new Set(); listeners.set(event, set); }
    const entry = (payload) => callback({ event, payload });
    set.add(entry);
    return () => set.delete(entry);
  }
  function deliver(event, payload) {
    const set = listeners.get(event);
    if (!set) return;
    for (const entry of Array.from(set)) {
      try { entry(payload); } catch (e) { console.error("[bridge]", e); }
    }
  }
  Object.defineProperty(window, "__ORVANE_DELIVER__", { value: deliver, writable: false, configurable: false });
  Object.defineProperty(window, "__ORVANE__", {
    value: Object.freeze({
      invoke: (command, args) => call("command", command, args),
      shell: (operation, args) => call("shell", operation, args),
      listen,
      emit: (event, payload) => call("shell", "event.emit", { event, payload: payload === undefined ? null : payload }),
    }),
    writable: false,
    configurable: false,
  });
)JS";
}

std::string bridge_page_script(std::string_view secret) {
  const std::string quoted = Json(std::string(secret)).dump();
  // In a subframe, or without the message handler, the script returns before it defines anything.
  return R"JS((() => {
  if (window.top !== window || !window.webkit || !window.webkit.messageHandlers || !window.webkit.messageHandlers.orvane) return;
  const secret = )JS" +
         quoted + R"JS(;
  const handler = window.webkit.messageHandlers.orvane;
  async function call(kind, name, args) {
    const text = await handler.postMessage({ secret, kind, name, args: args == null ? {} : args });
    const reply = JSON.parse(text);
    if (reply.ok) return reply.value;
    throw reply.error;
  }
)JS" + bridge_page_api() +
         "})();";
}

}  // namespace orvane::shell
