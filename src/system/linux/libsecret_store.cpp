#include "system/linux/libsecret_store.h"

#include <libsecret/secret.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "core/c_handle.h"
#include "core/thread.h"
#include "system/linux/glib_handles.h"

// A Secret Service client of our own type, whose prompts always fail at once: libsecret would show an
// unlock prompt and wait for the user whenever the keyring locks between our check and a call.
struct TarnwickNoPromptService {
  SecretService parent;
};
struct TarnwickNoPromptServiceClass {
  SecretServiceClass parent_class;
};

G_DEFINE_TYPE(TarnwickNoPromptService, tarnwick_no_prompt_service, SECRET_TYPE_SERVICE)

namespace {

void set_prompt_refused(GError** error) {
  g_set_error_literal(error, G_IO_ERROR, G_IO_ERROR_PERMISSION_DENIED, "the keyring is locked");
}

GVariant* refuse_prompt_sync(SecretService*, SecretPrompt*, GCancellable*, const GVariantType*, GError** error) {
  set_prompt_refused(error);
  return nullptr;
}

void refuse_prompt_async(SecretService* self, SecretPrompt*, const GVariantType*, GCancellable* cancellable,
                         GAsyncReadyCallback callback, gpointer user_data) {
  GTask* task = g_task_new(self, cancellable, callback, user_data);
  GError* error = nullptr;
  set_prompt_refused(&error);
  g_task_return_error(task, error);
  g_object_unref(task);
}

GVariant* refused_prompt_finish(SecretService*, GAsyncResult* result, GError** error) {
  return static_cast<GVariant*>(g_task_propagate_pointer(G_TASK(result), error));
}

}  // namespace

static void tarnwick_no_prompt_service_class_init(TarnwickNoPromptServiceClass* klass) {
  klass->parent_class.prompt_sync = refuse_prompt_sync;
  klass->parent_class.prompt_async = refuse_prompt_async;
  klass->parent_class.prompt_finish = refused_prompt_finish;
}

static void tarnwick_no_prompt_service_init(TarnwickNoPromptService*) {}

namespace tarnwick::system::linux_impl {
namespace {

using HashTablePtr = core::CHandle<GHashTable, g_hash_table_unref>;

struct ItemListFree {
  void operator()(GList* list) const { g_list_free_full(list, g_object_unref); }
};
using ItemListPtr = std::unique_ptr<GList, ItemListFree>;

using SecretValuePtr = core::CHandle<SecretValue, secret_value_unref>;

const SecretSchema* schema() {
  static const SecretSchema value = {"com.tarnwick.desktop.Secret",
                                     SECRET_SCHEMA_DONT_MATCH_NAME,
                                     {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                      {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                      {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                     0,
                                     nullptr,
                                     nullptr,
                                     nullptr,
                                     nullptr,
                                     nullptr,
                                     nullptr,
                                     nullptr};
  return &value;
}

// Cancels every call of one keyring operation once its time is up, from a timer thread of its own: the
// Secret Service's D-Bus calls would otherwise wait 25 seconds each for a daemon that hangs.
class Deadline {
 public:
  explicit Deadline(std::chrono::milliseconds limit) : m_limit(limit) {
    auto timer = core::spawn_thread("keyring-timer", [this, limit] {
      std::unique_lock lock(m_mutex);
      if (!m_finished.wait_for(lock, limit, [this] { return m_done; })) g_cancellable_cancel(m_cancellable.get());
    });
    if (timer)
      m_timer = std::move(*timer);
    else
      g_cancellable_cancel(m_cancellable.get());  // without a timer, no call may start
  }
  Deadline(const Deadline&) = delete;
  Deadline& operator=(const Deadline&) = delete;
  ~Deadline() {
    {
      std::lock_guard lock(m_mutex);
      m_done = true;
      m_finished.notify_all();
    }
    if (m_timer.joinable()) (void)m_timer.join();
  }

  GCancellable* cancellable() const { return m_cancellable.get(); }
  int timeout_ms() const { return static_cast<int>(m_limit.count()); }

 private:
  const std::chrono::milliseconds m_limit;
  GObjectPtr<GCancellable> m_cancellable = adopt_gobject(g_cancellable_new());
  std::mutex m_mutex;
  std::condition_variable m_finished;
  bool m_done = false;  // Guarded by m_mutex.
  core::Thread m_timer;
};

core::Error keyring_error(const char* operation, const GErrorPtr& error) {
  if (error && g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED))
    return core::Error(std::string("keyring ") + operation + " timed out", core::ErrorCode::Timeout);
  if (error && g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_PERMISSION_DENIED))
    return core::Error("the keyring is locked", core::ErrorCode::Unavailable);
  std::string text = std::string("keyring ") + operation + " failed";
  if (error && error->message) text += std::string(": ") + error->message;
  return core::Error(std::move(text), core::ErrorCode::Unavailable);
}

// The default collection, where items are written and, so that nothing else answers, looked up.
core::Result<GObjectPtr<SecretCollection>> open_default_collection(const Deadline& deadline,
                                                                   GObjectPtr<SecretService>& service) {
  GError* raw_error = nullptr;
  // A client of its own each time: a shared one's cached properties go stale between calls (their change
  // signals go to a context nobody runs), and its prompts would be libsecret's.
  service = adopt_gobject(static_cast<SecretService*>(secret_service_open_sync(
      tarnwick_no_prompt_service_get_type(), nullptr, SECRET_SERVICE_NONE, deadline.cancellable(), &raw_error)));
  GErrorPtr error(raw_error);
  if (!service) return keyring_error("connection", error);

  raw_error = nullptr;
  auto collection = adopt_gobject(secret_collection_for_alias_sync(
      service.get(), SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, deadline.cancellable(), &raw_error));
  error.reset(raw_error);
  if (error) return keyring_error("lookup of the default collection", error);
  if (!collection) return core::Error("the keyring has no default collection", core::ErrorCode::Unavailable);
  return collection;
}

// Asked before every operation, for a plain answer: a locked collection reads as empty (its items'
// secrets don't load) and refuses new items. Should it lock right after, the calls below still never
// unlock, and a prompt the service asks for is refused by our client. The property is read over the
// collection's D-Bus proxy because libsecret caches it; remove when libsecret's own getter is fresh.
core::Result<void> require_unlocked(const Deadline& deadline, SecretCollection* collection) {
  GError* raw_error = nullptr;
  GVariantPtr reply(g_dbus_proxy_call_sync(G_DBUS_PROXY(collection), "org.freedesktop.DBus.Properties.Get",
                                           g_variant_new("(ss)", "org.freedesktop.Secret.Collection", "Locked"),
                                           G_DBUS_CALL_FLAGS_NONE, deadline.timeout_ms(), deadline.cancellable(),
                                           &raw_error));
  GErrorPtr error(raw_error);
  if (!reply) return keyring_error("lock-state query", error);
  GVariant* boxed = nullptr;
  g_variant_get(reply.get(), "(v)", &boxed);
  GVariantPtr locked(boxed);
  if (!g_variant_is_of_type(locked.get(), G_VARIANT_TYPE_BOOLEAN) || g_variant_get_boolean(locked.get()))
    return core::Error("the keyring is locked", core::ErrorCode::Unavailable);
  return core::ok();
}

HashTablePtr attributes_of(const std::string& service, const std::string& account) {
  return HashTablePtr(
      secret_attributes_build(schema(), "service", service.c_str(), "account", account.c_str(), nullptr));
}

// Searching never unlocks: without SECRET_SEARCH_UNLOCK, locked items come back without their secrets.
core::Result<ItemListPtr> find_items(const Deadline& deadline, SecretCollection* collection, const std::string& service,
                                     const std::string& account, SecretSearchFlags flags) {
  GError* raw_error = nullptr;
  ItemListPtr items(secret_collection_search_sync(collection, schema(), attributes_of(service, account).get(),
                                                  static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | flags),
                                                  deadline.cancellable(), &raw_error));
  GErrorPtr error(raw_error);
  if (error) return keyring_error("search", error);
  return items;
}

}  // namespace

std::unique_ptr<LibsecretStore> LibsecretStore::create(std::chrono::milliseconds operation_timeout) {
  return std::unique_ptr<LibsecretStore>(new LibsecretStore(operation_timeout));
}

core::Result<std::optional<std::string>> LibsecretStore::read(const std::string& service, const std::string& account) {
  Deadline deadline(m_operation_timeout);
  GObjectPtr<SecretService> secret_service;
  auto collection = open_default_collection(deadline, secret_service);
  if (!collection) return collection.error();
  if (auto usable = require_unlocked(deadline, collection->get()); !usable) return usable.error();
  auto items = find_items(deadline, collection->get(), service, account, SECRET_SEARCH_LOAD_SECRETS);
  if (!items) return items.error();
  if (!*items) return std::optional<std::string>();
  auto* item = static_cast<SecretItem*>(items->get()->data);
  SecretValuePtr value(secret_item_get_secret(item));
  if (!value) {
    if (secret_item_get_locked(item)) return core::Error("the keyring is locked", core::ErrorCode::Unavailable);
    return core::Error("keyring read failed: the item's secret did not load", core::ErrorCode::Unavailable);
  }
  gsize length = 0;
  const gchar* bytes = secret_value_get(value.get(), &length);
  return std::optional<std::string>(std::string(bytes, length));
}

core::Result<void> LibsecretStore::write(const std::string& service, const std::string& account,
                                         const std::string& label, const std::string& secret) {
  Deadline deadline(m_operation_timeout);
  GObjectPtr<SecretService> secret_service;
  auto collection = open_default_collection(deadline, secret_service);
  if (!collection) return collection.error();
  if (auto usable = require_unlocked(deadline, collection->get()); !usable) return usable.error();
  SecretValuePtr value(secret_value_new(secret.data(), static_cast<gssize>(secret.size()), "text/plain"));
  GError* raw_error = nullptr;
  auto item = adopt_gobject(secret_item_create_sync(collection->get(), schema(), attributes_of(service, account).get(),
                                                    label.c_str(), value.get(), SECRET_ITEM_CREATE_REPLACE,
                                                    deadline.cancellable(), &raw_error));
  GErrorPtr error(raw_error);
  if (!item) return keyring_error("write", error);
  return core::ok();
}

core::Result<void> LibsecretStore::remove(const std::string& service, const std::string& account) {
  Deadline deadline(m_operation_timeout);
  GObjectPtr<SecretService> secret_service;
  auto collection = open_default_collection(deadline, secret_service);
  if (!collection) return collection.error();
  // An item in a locked collection can't be deleted, and must not be reported as absent.
  if (auto usable = require_unlocked(deadline, collection->get()); !usable) return usable.error();
  auto items = find_items(deadline, collection->get(), service, account, SECRET_SEARCH_NONE);
  if (!items) return items.error();
  for (GList* entry = items->get(); entry; entry = entry->next) {
    GError* raw_error = nullptr;
    const gboolean deleted =
        secret_item_delete_sync(static_cast<SecretItem*>(entry->data), deadline.cancellable(), &raw_error);
    GErrorPtr error(raw_error);
    if (!deleted) return keyring_error("delete", error);
  }
  return core::ok();  // no item is success too
}

}  // namespace tarnwick::system::linux_impl
