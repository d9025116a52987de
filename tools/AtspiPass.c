/* atspi_pass: an assistive-technology client for the tests, over the AT-SPI bus as a
 * screen reader uses it (libatspi). It finds an application by its name and runs steps
 * on it in order, each waiting (up to a limit) for what it needs:
 *
 *   atspi_pass [--limit MS] [--screen-reader] APP STEP...
 *     --screen-reader   first says on the session bus that a screen reader runs (the
 *                       flag org.a11y.Status.ScreenReaderEnabled that a screen reader
 *                       sets, which starts the accessibility bus); programs started from
 *                       then on switch their accessibility bridge on
 *     press:TEXT        a push button whose name begins with TEXT, showing and enabled:
 *                       its first action (a click)
 *     enabled:TEXT      waits until such a button is showing and enabled
 *     tables:ROWS:N     waits until N tables have ROWS rows each
 *     read:ROWS:N       the same, then reads every cell of them: the children of each
 *                       table and the name of each cell
 *     dump              prints the application's tree (roles, names, states), cells
 *                       left out
 *
 * Each step done prints one line on stdout ("screen reader on", "pressed NAME", "enabled
 * NAME", "N tables of ROWS rows", "read N tables of ROWS rows, C cells"); a step that
 * does not come about within the limit (default 120000 ms, counted per step) ends the
 * client with 1 and says why on stderr. Tables are not searched through while looking
 * for buttons: that would make the application build the cells' accessible objects
 * before the pass does.
 */
#include <atspi/atspi.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static gint64 deadline_us;

static gboolean expired(void) { return g_get_monotonic_time() > deadline_us; }

/* The role of a node whose children are cells or rows, not controls. */
static gboolean holds_cells(AtspiRole role) {
  return role == ATSPI_ROLE_TABLE || role == ATSPI_ROLE_TREE_TABLE || role == ATSPI_ROLE_TREE ||
         role == ATSPI_ROLE_LIST || role == ATSPI_ROLE_LIST_BOX || role == ATSPI_ROLE_DOCUMENT_WEB ||
         role == ATSPI_ROLE_DOCUMENT_FRAME;
}

static gboolean has_state(AtspiAccessible *node, AtspiStateType state) {
  AtspiStateSet *set = atspi_accessible_get_state_set(node);
  gboolean has = set && atspi_state_set_contains(set, state);
  if (set) g_object_unref(set);
  return has;
}

/* What one walk over the application found. */
typedef struct {
  const char *button_text; /* the button looked for, or NULL */
  AtspiAccessible *button; /* showing and enabled, with a reference */
  glong rows;              /* the row count of the tables counted, or -1 */
  GPtrArray *tables;       /* tables of that many rows, with references */
} Walk;

static void walk(AtspiAccessible *node, Walk *w, int depth) {
  GError *error = NULL;
  if (depth > 64 || (w->button && w->rows < 0)) return;
  AtspiRole role = atspi_accessible_get_role(node, &error);
  if (error) {
    g_clear_error(&error);
    return;
  }
  if (role == ATSPI_ROLE_TABLE && w->rows >= 0) {
    AtspiTable *table = atspi_accessible_get_table_iface(node);
    if (table) {
      glong rows = atspi_table_get_n_rows(table, &error);
      g_clear_error(&error);
      if (rows == w->rows) g_ptr_array_add(w->tables, g_object_ref(node));
      g_object_unref(table);
    }
  }
  if (holds_cells(role)) return;
  if (role == ATSPI_ROLE_PUSH_BUTTON && w->button_text && !w->button) {
    gchar *name = atspi_accessible_get_name(node, &error);
    g_clear_error(&error);
    if (name && g_str_has_prefix(name, w->button_text) && has_state(node, ATSPI_STATE_SHOWING) &&
        has_state(node, ATSPI_STATE_ENABLED) && has_state(node, ATSPI_STATE_SENSITIVE))
      w->button = g_object_ref(node);
    g_free(name);
  }
  gint count = atspi_accessible_get_child_count(node, &error);
  if (error) {
    g_clear_error(&error);
    return;
  }
  for (gint i = 0; i < count; ++i) {
    AtspiAccessible *child = atspi_accessible_get_child_at_index(node, i, &error);
    if (error) {
      g_clear_error(&error);
      continue;
    }
    if (child) {
      walk(child, w, depth + 1);
      g_object_unref(child);
    }
  }
}

/* The application named `name` on the desktop, with a reference; NULL until it is there. */
static AtspiAccessible *find_app(const char *name) {
  AtspiAccessible *desktop = atspi_get_desktop(0);
  AtspiAccessible *found = NULL;
  GError *error = NULL;
  gint count = atspi_accessible_get_child_count(desktop, &error);
  g_clear_error(&error);
  for (gint i = 0; i < count && !found; ++i) {
    AtspiAccessible *app = atspi_accessible_get_child_at_index(desktop, i, &error);
    g_clear_error(&error);
    if (!app) continue;
    gchar *app_name = atspi_accessible_get_name(app, &error);
    g_clear_error(&error);
    if (app_name && g_ascii_strcasecmp(app_name, name) == 0) found = g_object_ref(app);
    g_free(app_name);
    g_object_unref(app);
  }
  g_object_unref(desktop);
  if (found)
    /* Every question goes to the application: its states change while we wait, and it
       sends no events to keep a copy up to date. */
    atspi_accessible_set_cache_mask(found, ATSPI_CACHE_NONE);
  return found;
}

/* Reads every cell of `table`: its children taken at once (GetChildren, as a client that
 * lists a table does), then the name of each, with up to kInFlight questions under way at
 * a time so that the pass is not a round trip per cell. Returns the number of cells read,
 * -1 on an error. */
enum { kInFlight = 64 };

static glong read_cells(AtspiAccessible *table, int timeout_ms) {
  AtspiObject *object = ATSPI_OBJECT(table);
  DBusConnection *bus = atspi_get_a11y_bus();
  DBusError error;
  dbus_error_init(&error);
  DBusMessage *call =
      dbus_message_new_method_call(object->app->bus_name, object->path, "org.a11y.atspi.Accessible", "GetChildren");
  DBusMessage *reply = dbus_connection_send_with_reply_and_block(bus, call, timeout_ms, &error);
  dbus_message_unref(call);
  if (!reply) {
    fprintf(stderr, "atspi_pass: the table's children: %s\n", error.message);
    dbus_error_free(&error);
    return -1;
  }
  DBusPendingCall *pending[kInFlight] = {NULL};
  glong asked = 0, read = 0, failed = 0;
  DBusMessageIter children, child;
  dbus_message_iter_init(reply, &children);
  if (dbus_message_iter_get_arg_type(&children) != DBUS_TYPE_ARRAY) {
    fprintf(stderr, "atspi_pass: the table's children: not a list\n");
    dbus_message_unref(reply);
    return -1;
  }
  dbus_message_iter_recurse(&children, &child);
  gboolean more = dbus_message_iter_get_arg_type(&child) == DBUS_TYPE_STRUCT;
  while (more || read + failed < asked) {
    DBusPendingCall **slot = &pending[asked % kInFlight];
    if (*slot || !more) {
      /* The oldest question still under way: its answer first. */
      slot = &pending[(read + failed) % kInFlight];
      dbus_pending_call_block(*slot);
      DBusMessage *answer = dbus_pending_call_steal_reply(*slot);
      if (answer && dbus_message_get_type(answer) == DBUS_MESSAGE_TYPE_METHOD_RETURN)
        ++read;
      else
        ++failed;
      if (answer) dbus_message_unref(answer);
      dbus_pending_call_unref(*slot);
      *slot = NULL;
      continue;
    }
    DBusMessageIter ref;
    const char *name = NULL, *path = NULL;
    dbus_message_iter_recurse(&child, &ref);
    dbus_message_iter_get_basic(&ref, &name);
    dbus_message_iter_next(&ref);
    dbus_message_iter_get_basic(&ref, &path);
    DBusMessage *get = dbus_message_new_method_call(name, path, "org.freedesktop.DBus.Properties", "Get");
    const char *interface = "org.a11y.atspi.Accessible", *property = "Name";
    dbus_message_append_args(get, DBUS_TYPE_STRING, &interface, DBUS_TYPE_STRING, &property, DBUS_TYPE_INVALID);
    if (!dbus_connection_send_with_reply(bus, get, slot, timeout_ms) || !*slot) {
      fprintf(stderr, "atspi_pass: no question could be sent\n");
      dbus_message_unref(get);
      dbus_message_unref(reply);
      return -1;
    }
    dbus_message_unref(get);
    ++asked;
    more = dbus_message_iter_next(&child);
  }
  dbus_message_unref(reply);
  if (failed) {
    fprintf(stderr, "atspi_pass: %ld of %ld cells did not answer\n", failed, asked);
    return -1;
  }
  return read;
}

/* Prints the tree below `node` (roles, names and states that matter), cells left out. */
static void dump(AtspiAccessible *node, int depth) {
  GError *error = NULL;
  gchar *role = atspi_accessible_get_role_name(node, &error);
  g_clear_error(&error);
  gchar *name = atspi_accessible_get_name(node, &error);
  g_clear_error(&error);
  AtspiRole r = atspi_accessible_get_role(node, &error);
  g_clear_error(&error);
  gint count = atspi_accessible_get_child_count(node, &error);
  g_clear_error(&error);
  printf("%*s%s \"%s\"%s%s (%d)\n", depth * 2, "", role ? role : "?", name ? name : "",
         has_state(node, ATSPI_STATE_SHOWING) ? " showing" : "",
         has_state(node, ATSPI_STATE_SENSITIVE) ? "" : " insensitive", count);
  g_free(role);
  g_free(name);
  if (holds_cells(r) || depth > 64) return;
  for (gint i = 0; i < count; ++i) {
    AtspiAccessible *child = atspi_accessible_get_child_at_index(node, i, &error);
    g_clear_error(&error);
    if (child) {
      dump(child, depth + 1);
      g_object_unref(child);
    }
  }
}

/* Sets org.a11y.Status.ScreenReaderEnabled on the session bus, as a screen reader does
 * when it starts. */
static gboolean say_screen_reader_runs(int timeout_ms) {
  DBusError error;
  dbus_error_init(&error);
  DBusConnection *session = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
  if (!session) {
    fprintf(stderr, "atspi_pass: no session bus: %s\n", error.message);
    dbus_error_free(&error);
    return FALSE;
  }
  DBusMessage *set =
      dbus_message_new_method_call("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set");
  const char *interface = "org.a11y.Status", *property = "ScreenReaderEnabled";
  dbus_bool_t on = TRUE;
  DBusMessageIter args, value;
  dbus_message_iter_init_append(set, &args);
  dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &interface);
  dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &property);
  dbus_message_iter_open_container(&args, DBUS_TYPE_VARIANT, DBUS_TYPE_BOOLEAN_AS_STRING, &value);
  dbus_message_iter_append_basic(&value, DBUS_TYPE_BOOLEAN, &on);
  dbus_message_iter_close_container(&args, &value);
  DBusMessage *reply = dbus_connection_send_with_reply_and_block(session, set, timeout_ms, &error);
  dbus_message_unref(set);
  if (reply)
    dbus_message_unref(reply);
  else {
    fprintf(stderr, "atspi_pass: the screen-reader flag could not be set: %s\n", error.message);
    dbus_error_free(&error);
  }
  dbus_connection_close(session);
  dbus_connection_unref(session);
  return reply != NULL;
}

static int usage(void) {
  fprintf(stderr,
          "usage: atspi_pass [--limit MS] [--screen-reader] APP "
          "press:TEXT|enabled:TEXT|tables:ROWS:N|read:ROWS:N|dump...\n");
  return 2;
}

int main(int argc, char **argv) {
  long limit_ms = 120000;
  gboolean screen_reader = FALSE;
  int first = 1;
  for (; first < argc && g_str_has_prefix(argv[first], "--"); ++first) {
    if (strcmp(argv[first], "--limit") == 0 && first + 1 < argc)
      limit_ms = strtol(argv[++first], NULL, 10);
    else if (strcmp(argv[first], "--screen-reader") == 0)
      screen_reader = TRUE;
    else
      return usage();
  }
  if (argc < first + 2 || limit_ms <= 0 || limit_ms > G_MAXINT) return usage();
  const char *app_name = argv[first];
  if (screen_reader) {
    if (!say_screen_reader_runs((int)limit_ms)) return 1;
    printf("screen reader on\n");
    fflush(stdout);
  }
  if (atspi_init() < 0) {
    fprintf(stderr, "atspi_pass: no AT-SPI bus\n");
    return 1;
  }
  deadline_us = g_get_monotonic_time() + (gint64)limit_ms * 1000;
  AtspiAccessible *app = NULL;
  while (!(app = find_app(app_name))) {
    if (expired()) {
      fprintf(stderr, "atspi_pass: no application \"%s\" on the bus\n", app_name);
      return 1;
    }
    g_usleep(50 * 1000);
  }

  for (int s = first + 1; s < argc; ++s) {
    const char *step = argv[s];
    deadline_us = g_get_monotonic_time() + (gint64)limit_ms * 1000;
    Walk w = {NULL, NULL, -1, g_ptr_array_new_with_free_func(g_object_unref)};
    glong want_tables = 0;
    gboolean press = g_str_has_prefix(step, "press:");
    if (strcmp(step, "dump") == 0) {
      dump(app, 0);
      continue;
    }
    if (press || g_str_has_prefix(step, "enabled:"))
      w.button_text = strchr(step, ':') + 1;
    else if (g_str_has_prefix(step, "read:") || g_str_has_prefix(step, "tables:")) {
      char *end = NULL;
      w.rows = strtol(strchr(step, ':') + 1, &end, 10);
      if (!end || *end != ':' || w.rows < 0) return usage();
      want_tables = strtol(end + 1, NULL, 10);
      if (want_tables <= 0) return usage();
    } else
      return usage();

    for (;;) {
      g_ptr_array_set_size(w.tables, 0);
      walk(app, &w, 0);
      if (w.button_text ? w.button != NULL : (glong)w.tables->len >= want_tables) break;
      if (expired()) {
        if (w.button_text)
          fprintf(stderr, "atspi_pass: no enabled button \"%s\"\n", w.button_text);
        else
          fprintf(stderr, "atspi_pass: %u of %ld tables of %ld rows\n", w.tables->len, want_tables, w.rows);
        return 1;
      }
      g_usleep(50 * 1000);
    }

    if (w.button_text) {
      GError *error = NULL;
      if (press) {
        AtspiAction *action = atspi_accessible_get_action_iface(w.button);
        if (!action || !atspi_action_do_action(action, 0, &error)) {
          fprintf(stderr, "atspi_pass: \"%s\" could not be pressed: %s\n", w.button_text,
                  error ? error->message : "no action");
          return 1;
        }
        g_object_unref(action);
      }
      gchar *name = atspi_accessible_get_name(w.button, &error);
      g_clear_error(&error);
      printf("%s %s\n", press ? "pressed" : "enabled", name ? name : "");
      g_free(name);
      g_object_unref(w.button);
    } else if (g_str_has_prefix(step, "tables:"))
      printf("%u tables of %ld rows\n", w.tables->len, w.rows);
    else {
      glong cells = 0;
      for (guint t = 0; t < w.tables->len; ++t) {
        glong read = read_cells(g_ptr_array_index(w.tables, t), (int)limit_ms);
        if (read < 0) return 1;
        cells += read;
      }
      printf("read %u tables of %ld rows, %ld cells\n", w.tables->len, w.rows, cells);
    }
    fflush(stdout);
    g_ptr_array_free(w.tables, TRUE);
  }
  g_object_unref(app);
  return 0;
}
