/* atspi_pass: an assistive-technology client for the tests, over the AT-SPI bus as a
 * screen reader uses it (libatspi). It finds an application by its name and runs steps
 * on it in order, each waiting (up to a limit) for what it needs:
 *
 *   atspi_pass [--limit MS] [--screen-reader] APP STEP...
 *     --screen-reader   first says on the session bus that a screen reader runs (the
 *                       flag org.a11y.Status.ScreenReaderEnabled that a screen reader
 *                       sets, which starts the accessibility bus); programs started from
 *                       then on switch their accessibility bridge on
 *     press:TEXT        a push button or check box whose name begins with TEXT, showing
 *                       and enabled: its first action (a button's click, a check box's
 *                       toggle)
 *     click:TEXT        the same button or check box clicked with the mouse at its
 *                       middle, as a user clicks it
 *     toggle:TEXT       a check box or radio button whose name begins with TEXT, showing
 *                       and enabled: its action named "toggle", as a screen reader
 *                       switches it (the state changes without a click)
 *     chosen:TEXT       waits until a showing tab bar has chosen a tab whose name
 *                       begins with TEXT (the bar is named after its chosen tab): that
 *                       tab's page shows
 *     choose:TEXT       a tab whose name begins with TEXT, shown on its bar: chooses it
 *                       as a user does and waits until the bar has chosen it
 *     heading:TEXT      waits until a page of a browser (a web document) holds a
 *                       heading whose name begins with TEXT: the page is read
 *     noheading:TEXT    waits until a browser shows a page (a web document), then
 *                       looks through the pages shown once: none may hold a heading
 *                       whose name begins with TEXT (the page is not read)
 *     enabled:TEXT      waits until such a button is showing and enabled
 *     checked:TEXT      waits until such a check box is showing, enabled and checked
 *     unchecked:TEXT    the same, not checked
 *     tables:ROWS:N     waits until N tables have ROWS rows each
 *     read:ROWS:N       the same, then reads every cell of them: the children of each
 *                       table and the name of each cell
 *     unnamed           prints "window "TITLE"" for each window of the application
 *                       that shows, then goes through every page: chooses in turn each
 *                       tab that its tab bar shows, waits until the bar says that it is
 *                       chosen, prints "page "TAB" > "TAB"" and goes on with the tab
 *                       bars that the page shows (tabs inside tabs); a page without
 *                       further bars has every control judged that shows there and
 *                       takes the focus or text (buttons, check and radio boxes, entries
 *                       and text views, spin and combo boxes, lists and tables, tabs).
 *                       Each control without a name prints, once, "unnamed ROLE WHERE
 *                       in "GROUP" on "TAB" > "TAB"": WHERE is "after "LABEL"" when the
 *                       node before it is named LABEL, "K after "LABEL"" when LABEL
 *                       names the K-th node before it, "at K" for the K-th node of a
 *                       group with no named node before it; GROUP is the name of the
 *                       nearest named node above it. Each tab bar ends on the tab it had
 *                       chosen.
 *     dump              prints the application's tree (roles, names, states), cells
 *                       left out
 *     gone:TEXT         waits until no window of the application that shows has a
 *                       name holding TEXT
 *     clicktab:TEXT     a tab whose name begins with TEXT, shown on its bar, clicked
 *                       with the mouse at its middle (which also makes its window the
 *                       active one); waits until the bar has chosen it and the
 *                       window is active
 *     tabround:N        the Tab key, pressed at the X display as a user presses it
 *                       (CTRL+Tab in a text box of several lines that can be written
 *                       in, which takes the Tab key itself), until the focus comes back
 *                       to the first control it went to, at most N times. After each
 *                       press it waits for the object that the application says has
 *                       taken the focus (its event "object:state-changed:focused", as
 *                       a screen reader takes it) or, in a spin box that keeps the
 *                       focus (a date picker steps through its fields), for its
 *                       selection to move, which it must tell as a screen reader
 *                       hears it (its own event "object:text-selection-changed");
 *                       an object that has passed the focus on by then is passed over. Prints "focus ROLE "NAME"" for each
 *                       object that takes the focus, followed by " unshown" when it
 *                       does not show, " outside the tree" when it cannot be reached
 *                       from the application through parents and children, and
 *                       "; also focused: ROLE "NAME", ..." naming the other showing
 *                       objects (neither above nor below it) that say they have the
 *                       focus, as a screen reader that looks for the focus finds them
 *                       (of a table the cells of its first row and of its selected
 *                       rows, where its current cell stands); then "round S stops"
 *     focus:TEXT        waits until the object that last said it took the focus still
 *                       says it has it and has a name that begins with TEXT; prints it
 *                       as "tabround" prints a stop
 *     key:NAME          the key NAME (Return, Tab, space, Escape), pressed at the X
 *                       display as a user presses it, into the window that has the
 *                       keyboard
 *
 * Each step done prints one line on stdout ("screen reader on", "pressed NAME", "clicked
 * NAME", "toggled NAME", "chosen NAME", "chose NAME", "heading NAME", "enabled NAME",
 * "checked NAME", "unchecked NAME", "key NAME",
 * "N tables of ROWS rows", "read N tables of ROWS rows, C cells", "swept P pages, C
 * controls, U unnamed"); a step that does not come about within the limit (default
 * 120000 ms, counted per step and per tab chosen) ends the client with 1 and says why on
 * stderr. Tables are not searched through while looking for buttons: that would make the
 * application build the cells' accessible objects before the pass does.
 */
#include <atspi/atspi.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static gint64 deadline_us;

static gboolean expired(void) { return g_get_monotonic_time() > deadline_us; }

/* The role of a page shown by a browser. */
static gboolean is_document(AtspiRole role) {
  return role == ATSPI_ROLE_DOCUMENT_WEB || role == ATSPI_ROLE_DOCUMENT_FRAME;
}

/* The role of a node whose children are cells or rows, not controls. */
static gboolean holds_cells(AtspiRole role) {
  return role == ATSPI_ROLE_TABLE || role == ATSPI_ROLE_TREE_TABLE || role == ATSPI_ROLE_TREE ||
         role == ATSPI_ROLE_LIST || role == ATSPI_ROLE_LIST_BOX || is_document(role);
}

static gboolean has_state(AtspiAccessible *node, AtspiStateType state) {
  AtspiStateSet *set = atspi_accessible_get_state_set(node);
  gboolean has = set && atspi_state_set_contains(set, state);
  if (set) g_object_unref(set);
  return has;
}

/* The name of `node`, empty when it has none or does not answer; to be freed. */
static gchar *name_of(AtspiAccessible *node) {
  GError *error = NULL;
  gchar *name = atspi_accessible_get_name(node, &error);
  g_clear_error(&error);
  return name ? name : g_strdup("");
}

/* Which controls a step looks for by their names. */
typedef enum {
  FIND_BUTTON,  /* a push button or check box */
  FIND_TOGGLE,  /* a check box or radio button */
  FIND_TAB_BAR, /* a tab bar, named after its chosen tab */
  FIND_TAB,     /* a tab its bar shows */
  FIND_HEADING  /* a heading of a web document */
} Find;

static gboolean tab_shown(AtspiAccessible *tab);
static gboolean click_middle(AtspiAccessible *node);

/* What one walk over the application found. */
typedef struct {
  const char *button_text; /* the name the control looked for begins with, or NULL */
  glong documents;         /* the showing pages of browsers (web documents) walked */
  Find find;               /* what kind of control that is */
  int checked;             /* the check state it must have: 1, 0, or -1 for any */
  AtspiAccessible *button; /* showing and enabled, with a reference */
  glong rows;              /* the row count of the tables counted, or -1 */
  GPtrArray *tables;       /* tables of that many rows, with references */
} Walk;

/* Whether `node` (of role `role`) is the control that walk `w` looks for. */
static gboolean is_wanted(const Walk *w, AtspiAccessible *node, AtspiRole role) {
  if (w->find == FIND_HEADING || w->find == FIND_TAB) {
    if (role != (w->find == FIND_HEADING ? ATSPI_ROLE_HEADING : ATSPI_ROLE_PAGE_TAB)) return FALSE;
    gchar *name = name_of(node);
    /* A heading is read wherever it stands in its page, in view or not; a tab that its
       bar hides has no extent. */
    gboolean wanted = g_str_has_prefix(name, w->button_text) && (w->find == FIND_HEADING || tab_shown(node));
    g_free(name);
    return wanted;
  }
  const gboolean kind = w->find == FIND_TAB_BAR  ? role == ATSPI_ROLE_PAGE_TAB_LIST
                        : w->find == FIND_TOGGLE ? role == ATSPI_ROLE_CHECK_BOX || role == ATSPI_ROLE_RADIO_BUTTON
                                                 : role == ATSPI_ROLE_PUSH_BUTTON || role == ATSPI_ROLE_CHECK_BOX;
  if (!kind) return FALSE;
  gchar *name = name_of(node);
  gboolean wanted = g_str_has_prefix(name, w->button_text) && has_state(node, ATSPI_STATE_SHOWING) &&
                    has_state(node, ATSPI_STATE_ENABLED) && has_state(node, ATSPI_STATE_SENSITIVE);
  g_free(name);
  return wanted && (w->checked < 0 || has_state(node, ATSPI_STATE_CHECKED) == w->checked);
}

static void walk(AtspiAccessible *node, Walk *w, int depth, gboolean in_page) {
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
  if (is_document(role) && has_state(node, ATSPI_STATE_SHOWING)) ++w->documents;
  /* A heading is looked for inside the pages, all of whose lists and tables hold text. */
  const gboolean page = in_page || is_document(role);
  if (holds_cells(role) && !(w->find == FIND_HEADING && page)) return;
  if (w->button_text && !w->button && is_wanted(w, node, role)) w->button = g_object_ref(node);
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
      walk(child, w, depth + 1, page);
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
    gchar *app_name = name_of(app);
    if (g_ascii_strcasecmp(app_name, name) == 0) found = g_object_ref(app);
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

/* The roles of the controls that a user reaches and a screen reader names. */
static gboolean is_control(AtspiRole role) {
  switch (role) {
    case ATSPI_ROLE_PUSH_BUTTON:
    case ATSPI_ROLE_TOGGLE_BUTTON:
    case ATSPI_ROLE_CHECK_BOX:
    case ATSPI_ROLE_RADIO_BUTTON:
    case ATSPI_ROLE_ENTRY:
    case ATSPI_ROLE_TEXT:
    case ATSPI_ROLE_PASSWORD_TEXT:
    case ATSPI_ROLE_SPIN_BUTTON:
    case ATSPI_ROLE_DATE_EDITOR:
    case ATSPI_ROLE_COMBO_BOX:
    case ATSPI_ROLE_LIST:
    case ATSPI_ROLE_LIST_BOX:
    case ATSPI_ROLE_TABLE:
    case ATSPI_ROLE_TREE:
    case ATSPI_ROLE_TREE_TABLE:
    case ATSPI_ROLE_SLIDER:
    case ATSPI_ROLE_PAGE_TAB:
      return TRUE;
    default:
      return FALSE;
  }
}

/* The number of children of `node`, 0 when it does not answer. */
static gint child_count(AtspiAccessible *node) {
  GError *error = NULL;
  const gint count = atspi_accessible_get_child_count(node, &error);
  if (!error) return count;
  g_clear_error(&error);
  return 0;
}

/* Child `i` of `node` with a reference, or NULL when it does not answer. */
static AtspiAccessible *child_at(AtspiAccessible *node, gint i) {
  GError *error = NULL;
  AtspiAccessible *child = atspi_accessible_get_child_at_index(node, i, &error);
  if (error && child) g_object_unref(child);
  const gboolean failed = error != NULL;
  g_clear_error(&error);
  return failed ? NULL : child;
}

/* What tells one node of the application from another: its bus name and object path. */
static gchar *key_of(AtspiAccessible *node) {
  AtspiObject *object = ATSPI_OBJECT(node);
  return g_strconcat(object->app->bus_name, object->path, NULL);
}

/* One going through every page, for the step "unnamed". */
typedef struct {
  gboolean judging;   /* this walk judges the controls (else it only looks for a tab bar) */
  GHashTable *judged; /* the keys of the controls judged: each is reported once */
  GPtrArray *open;    /* the keys of the tab bars whose tabs are being gone through */
  GPtrArray *place;   /* the names of the tabs chosen, the outermost first */
  glong pages, controls, unnamed;
  gint64 limit_us;
} Sweep;

static gboolean is_open(const Sweep *s, const char *key) {
  for (guint i = 0; i < s->open->len; ++i)
    if (strcmp(g_ptr_array_index(s->open, i), key) == 0) return TRUE;
  return FALSE;
}

/* The pages chosen, as "TAB" > "TAB"; to be freed. */
static gchar *place_of(const Sweep *s) {
  GString *place = g_string_new(s->place->len ? "" : "no page");
  for (guint i = 0; i < s->place->len; ++i)
    g_string_append_printf(place, "%s\"%s\"", i ? " > " : "", (const char *)g_ptr_array_index(s->place, i));
  return g_string_free(place, FALSE);
}

/* Where a node stands among the nodes of its group: the nearest named one before it and
 * how many nodes back it is, or its place in the group. */
typedef struct {
  const char *after; /* empty when no node before it is named */
  int steps;         /* how many nodes back that is, or the node's place (1 the first) */
} Where;

static void report_unnamed(const Sweep *s, AtspiAccessible *node, Where where, const char *within) {
  GError *error = NULL;
  gchar *role = atspi_accessible_get_role_name(node, &error);
  g_clear_error(&error);
  gchar *place = place_of(s);
  gchar *at = !*where.after      ? g_strdup_printf("at %d", where.steps)
              : where.steps == 1 ? g_strdup_printf("after \"%s\"", where.after)
                                 : g_strdup_printf("%d after \"%s\"", where.steps, where.after);
  printf("unnamed %s %s in \"%s\" on %s\n", role ? role : "?", at, within, place);
  g_free(at);
  fflush(stdout);
  g_free(place);
  g_free(role);
}

/* Walks the showing nodes below `node`: `within` is the name of the nearest named node
 * above it, `where` where it stands in its group. A judging walk judges each
 * control once; every walk keeps in `*bar` the outermost showing tab bar that is not being
 * gone through (`*bar_depth` its depth). Returns the node's name, to be freed. */
static gchar *judge(Sweep *s, AtspiAccessible *node, const char *within, Where where, int depth, AtspiAccessible **bar,
                    int *bar_depth) {
  GError *error = NULL;
  AtspiRole role = atspi_accessible_get_role(node, &error);
  gchar *name = error ? NULL : atspi_accessible_get_name(node, &error);
  if (error || !name) {
    /* A node that has gone since its group was listed: nothing to judge. */
    g_clear_error(&error);
    g_free(name);
    return g_strdup("");
  }
  if (depth > 64 || !has_state(node, ATSPI_STATE_SHOWING)) return name;
  if (s->judging && is_control(role) &&
      (has_state(node, ATSPI_STATE_FOCUSABLE) || has_state(node, ATSPI_STATE_EDITABLE)) &&
      g_hash_table_add(s->judged, key_of(node))) {
    ++s->controls;
    if (!*name) {
      ++s->unnamed;
      report_unnamed(s, node, where, within);
    }
  }
  if (role == ATSPI_ROLE_PAGE_TAB_LIST && (!*bar || depth < *bar_depth)) {
    gchar *key = key_of(node);
    if (!is_open(s, key)) {
      if (*bar) g_object_unref(*bar);
      *bar = g_object_ref(node);
      *bar_depth = depth;
    }
    g_free(key);
  }
  if (holds_cells(role)) return name;
  const char *inner = *name && !is_control(role) && role != ATSPI_ROLE_PAGE_TAB_LIST ? name : within;
  gchar *before = g_strdup("");
  int steps = 0;
  const gint count = child_count(node);
  for (gint i = 0; i < count; ++i) {
    AtspiAccessible *child = child_at(node, i);
    if (!child) continue;
    const Where child_where = {before, ++steps};
    gchar *child_name = judge(s, child, inner, child_where, depth + 1, bar, bar_depth);
    if (*child_name) {
      g_free(before);
      before = child_name;
      steps = 0;
    } else
      g_free(child_name);
    g_object_unref(child);
  }
  g_free(before);
  return name;
}

/* Whether the tab bar shows `tab` (a tab it hides has no extent). */
static gboolean tab_shown(AtspiAccessible *tab) {
  AtspiComponent *component = atspi_accessible_get_component_iface(tab);
  if (!component) return FALSE;
  GError *error = NULL;
  AtspiRect *extents = atspi_component_get_extents(component, ATSPI_COORD_TYPE_SCREEN, &error);
  g_clear_error(&error);
  g_object_unref(component);
  const gboolean shown = extents && extents->width > 0 && extents->height > 0;
  g_free(extents);
  return shown;
}

/* Chooses `tab` (named `name`) of `bar` (by its action, or by `by` when that is not NULL)
 * and waits, up to `limit_us`, until the bar says so: its name is that of the tab it has
 * chosen, and the application answers only once the page shows. */
static gboolean choose_tab(gint64 limit_us, AtspiAccessible *bar, AtspiAccessible *tab, const char *name,
                           gboolean (*by)(AtspiAccessible *)) {
  GError *error = NULL;
  if (by && !by(tab)) {
    fprintf(stderr, "atspi_pass: the tab \"%s\" could not be clicked\n", name);
    return FALSE;
  }
  AtspiAction *action = by ? NULL : atspi_accessible_get_action_iface(tab);
  if (!by && (!action || !atspi_action_do_action(action, 0, &error))) {
    fprintf(stderr, "atspi_pass: the tab \"%s\" could not be chosen: %s\n", name, error ? error->message : "no action");
    g_clear_error(&error);
    if (action) g_object_unref(action);
    return FALSE;
  }
  if (action) g_object_unref(action);
  deadline_us = g_get_monotonic_time() + limit_us;
  for (;;) {
    gchar *chosen = name_of(bar);
    const gboolean done = strcmp(chosen, name) == 0;
    g_free(chosen);
    if (done) return TRUE;
    if (expired()) {
      fprintf(stderr, "atspi_pass: the tab \"%s\" was not chosen\n", name);
      return FALSE;
    }
    g_usleep(50 * 1000);
  }
}

/* The window that holds `node`, with a reference. */
static AtspiAccessible *window_of(AtspiAccessible *node) {
  GError *error = NULL;
  AtspiAccessible *at = g_object_ref(node);
  for (int depth = 0; depth < 64; ++depth) {
    AtspiAccessible *parent = atspi_accessible_get_parent(at, &error);
    g_clear_error(&error);
    const gboolean top = !parent || atspi_accessible_get_role(parent, &error) == ATSPI_ROLE_APPLICATION;
    g_clear_error(&error);
    if (top) {
      if (parent) g_object_unref(parent);
      return at;
    }
    g_object_unref(at);
    at = parent;
  }
  return at;
}

/* Whether a window of the application that shows has a name holding `text`. */
static gboolean window_shown(AtspiAccessible *app, const char *text) {
  gboolean shown = FALSE;
  const gint count = child_count(app);
  for (gint i = 0; i < count && !shown; ++i) {
    AtspiAccessible *window = child_at(app, i);
    if (!window) continue;
    gchar *name = name_of(window);
    shown = strstr(name, text) && has_state(window, ATSPI_STATE_SHOWING);
    g_free(name);
    g_object_unref(window);
  }
  return shown;
}

/* Prints "window "TITLE"" for each window of the application that shows. */
static void print_windows(AtspiAccessible *app) {
  const gint count = child_count(app);
  for (gint i = 0; i < count; ++i) {
    AtspiAccessible *window = child_at(app, i);
    if (!window) continue;
    if (has_state(window, ATSPI_STATE_SHOWING)) {
      gchar *name = name_of(window);
      printf("window \"%s\"\n", name);
      g_free(name);
    }
    g_object_unref(window);
  }
}

/* Judges the controls of every page that can be reached from the pages chosen now: the
 * outermost tab bar not yet gone through has each of its tabs chosen in turn, and the
 * pages without a further tab bar are judged. The bar ends on the tab it had. */
static gboolean sweep(Sweep *s, AtspiAccessible *app) {
  AtspiAccessible *bar = NULL;
  int bar_depth = 0;
  s->judging = FALSE;
  g_free(judge(s, app, "", (Where){"", 1}, 0, &bar, &bar_depth));
  if (!bar) {
    s->judging = TRUE;
    g_free(judge(s, app, "", (Where){"", 1}, 0, &bar, &bar_depth));
    return TRUE;
  }
  g_ptr_array_add(s->open, key_of(bar));
  gchar *first = name_of(bar);
  AtspiAccessible *first_tab = NULL;
  gboolean ok = TRUE;
  GError *error = NULL;
  const gint count = child_count(bar);
  for (gint i = 0; i < count && ok; ++i) {
    AtspiAccessible *tab = child_at(bar, i);
    if (!tab) continue;
    if (atspi_accessible_get_role(tab, &error) == ATSPI_ROLE_PAGE_TAB && tab_shown(tab)) {
      gchar *name = name_of(tab);
      if (!first_tab && strcmp(name, first) == 0) first_tab = g_object_ref(tab);
      ok = choose_tab(s->limit_us, bar, tab, name, NULL);
      g_ptr_array_add(s->place, name);
      if (ok) {
        ++s->pages;
        gchar *place = place_of(s);
        printf("page %s\n", place);
        g_free(place);
        ok = sweep(s, app);
      }
      g_ptr_array_remove_index(s->place, s->place->len - 1);
    }
    g_clear_error(&error);
    g_object_unref(tab);
  }
  if (ok && first_tab) ok = choose_tab(s->limit_us, bar, first_tab, first, NULL);
  if (first_tab) g_object_unref(first_tab);
  g_free(first);
  g_ptr_array_remove_index(s->open, s->open->len - 1);
  g_object_unref(bar);
  return ok;
}

/* Prints the tree below `node` (roles, names and states that matter), cells left out. */
static void dump(AtspiAccessible *node, int depth) {
  GError *error = NULL;
  gchar *role = atspi_accessible_get_role_name(node, &error);
  g_clear_error(&error);
  gchar *name = name_of(node);
  AtspiRole r = atspi_accessible_get_role(node, &error);
  g_clear_error(&error);
  gint count = atspi_accessible_get_child_count(node, &error);
  g_clear_error(&error);
  printf("%*s%s \"%s\"%s%s (%d)\n", depth * 2, "", role ? role : "?", name,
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

/* A click of the first mouse button at the middle of `node`, through the registry's
 * device events (a click on the X display, as the user's). */
static gboolean click_middle(AtspiAccessible *node) {
  AtspiComponent *component = atspi_accessible_get_component_iface(node);
  if (!component) return FALSE;
  GError *error = NULL;
  AtspiRect *extents = atspi_component_get_extents(component, ATSPI_COORD_TYPE_SCREEN, &error);
  g_object_unref(component);
  gboolean clicked =
      extents && !error &&
      atspi_generate_mouse_event(extents->x + extents->width / 2, extents->y + extents->height / 2, "b1c", &error);
  if (error) fprintf(stderr, "atspi_pass: %s\n", error->message);
  g_clear_error(&error);
  g_free(extents);
  return clicked;
}

/* Runs the action of `node` named `wanted` (in any case: Qt names it "Toggle"), as a
 * screen reader runs it. */
static gboolean do_named_action(AtspiAccessible *node, const char *wanted) {
  AtspiAction *action = atspi_accessible_get_action_iface(node);
  if (!action) return FALSE;
  GError *error = NULL;
  gboolean done = FALSE;
  const gint count = atspi_action_get_n_actions(action, &error);
  GString *offered = g_string_new(NULL);
  for (gint i = 0; i < count && !error && !done; ++i) {
    gchar *name = atspi_action_get_action_name(action, i, &error);
    if (name && g_ascii_strcasecmp(name, wanted) == 0) done = atspi_action_do_action(action, i, &error);
    if (name) g_string_append_printf(offered, " \"%s\"", name);
    g_free(name);
  }
  if (error) fprintf(stderr, "atspi_pass: %s\n", error->message);
  /* What the control offered instead: a disabled Qt control offers no action at all. */
  else if (!done) fprintf(stderr, "atspi_pass: actions offered:%s\n", offered->len ? offered->str : " none");
  g_string_free(offered, TRUE);
  g_clear_error(&error);
  g_object_unref(action);
  return done;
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

/* The objects that said they took the focus (detail 1 of "object:state-changed:focused"),
 * oldest first, with references: as a screen reader learns where the focus is. */
static GQueue focus_taken = G_QUEUE_INIT;

static void on_focus(const AtspiEvent *event) {
  if (event->detail1 == 1 && event->source) g_queue_push_tail(&focus_taken, g_object_ref(event->source));
}

/* The objects that told that their selection moved, oldest first, with references. */
static GQueue selection_moved = G_QUEUE_INIT;

static void on_selection_moved(const AtspiEvent *event) {
  if (event->source) g_queue_push_tail(&selection_moved, g_object_ref(event->source));
}

/* Whether `node` is among the objects of selection_moved. */
static gboolean told_selection_move(AtspiAccessible *node) {
  gchar *key = key_of(node);
  gboolean told = FALSE;
  for (GList *l = selection_moved.head; l && !told; l = l->next) {
    gchar *other = key_of(l->data);
    told = strcmp(key, other) == 0;
    g_free(other);
  }
  g_free(key);
  return told;
}

/* Whether `node` can be reached from the application through parents and children:
 * each node up to the application is the child of its parent at its index. */
static gboolean in_tree(AtspiAccessible *node) {
  GError *error = NULL;
  AtspiAccessible *at = g_object_ref(node);
  gboolean reached = FALSE;
  for (int depth = 0; depth < 64 && at; ++depth) {
    const AtspiRole role = atspi_accessible_get_role(at, &error);
    if (error || role == ATSPI_ROLE_APPLICATION) {
      reached = !error;
      break;
    }
    AtspiAccessible *parent = atspi_accessible_get_parent(at, &error);
    const gint index = error ? -1 : atspi_accessible_get_index_in_parent(at, &error);
    AtspiAccessible *child = parent && index >= 0 && !error ? child_at(parent, index) : NULL;
    gchar *key = key_of(at), *child_key = child ? key_of(child) : NULL;
    const gboolean linked = child_key && strcmp(key, child_key) == 0;
    g_free(key);
    g_free(child_key);
    if (child) g_object_unref(child);
    g_object_unref(at);
    at = linked ? parent : NULL;
    if (!linked && parent) g_object_unref(parent);
  }
  if (at) g_object_unref(at);
  g_clear_error(&error);
  return reached;
}

/* Where the selection of a spin box stands, or -1 when it has none to tell. */
static glong selection_of(AtspiAccessible *node) {
  AtspiText *text = atspi_accessible_get_text_iface(node);
  if (!text) return -1;
  GError *error = NULL;
  AtspiRange *range = atspi_text_get_selection(text, 0, &error);
  const glong at = range && !error ? range->start_offset * 4096 + range->end_offset : -1;
  g_free(range);
  g_clear_error(&error);
  g_object_unref(text);
  return at;
}

/* A press of the Tab key at the X display, CTRL held when `ctrl`. */
static gboolean press_tab(gboolean ctrl) {
  GError *error = NULL;
  enum { kControlMask = 1 << 2, kTab = 0xff09 };
  gboolean pressed = (!ctrl || atspi_generate_keyboard_event(kControlMask, NULL, ATSPI_KEY_LOCKMODIFIERS, &error)) &&
                     atspi_generate_keyboard_event(kTab, NULL, ATSPI_KEY_SYM, &error);
  if (ctrl) pressed = atspi_generate_keyboard_event(kControlMask, NULL, ATSPI_KEY_UNLOCKMODIFIERS, &error) && pressed;
  if (error) fprintf(stderr, "atspi_pass: the Tab key: %s\n", error->message);
  g_clear_error(&error);
  return pressed;
}

/* Whether `node` is `stop` or below it. */
static gboolean within(AtspiAccessible *node, const char *stop) {
  GError *error = NULL;
  AtspiAccessible *at = g_object_ref(node);
  gboolean inside = FALSE;
  for (int depth = 0; depth < 64 && at && !inside; ++depth) {
    gchar *key = key_of(at);
    inside = strcmp(key, stop) == 0;
    g_free(key);
    AtspiAccessible *parent = atspi_accessible_get_parent(at, &error);
    g_clear_error(&error);
    g_object_unref(at);
    at = parent;
  }
  if (at) g_object_unref(at);
  return inside;
}

/* Appends `node` to `others`, as "ROLE "NAME"", when it says it has the focus and is
 * neither `stop`, nor above it (the table of a cell), nor below it (the chosen tab of a tab
 * bar). */
static void claim_if_focused(AtspiAccessible *node, AtspiAccessible *stop, const char *stop_key, GString *others) {
  gchar *key = key_of(node);
  const gboolean other = has_state(node, ATSPI_STATE_FOCUSED) && !within(node, stop_key) && !within(stop, key);
  g_free(key);
  if (!other) return;
  GError *error = NULL;
  gchar *role_name = atspi_accessible_get_role_name(node, &error);
  g_clear_error(&error);
  gchar *name = name_of(node);
  g_string_append_printf(others, "%s%s \"%s\"", others->len ? ", " : "", role_name ? role_name : "?", name);
  g_free(role_name);
  g_free(name);
}

/* The cells of `table` that a screen reader finds said to have the focus, judged as
 * claim_if_focused judges. Not every cell is asked (a table of thousands of rows, at every
 * stop): the cells of its first row and of its first selected rows, where its current
 * cell stands (a table takes its first cell as the current one when it takes the focus,
 * and a click or a key selects the row it makes current). */
static void cell_claims(AtspiAccessible *table, AtspiAccessible *stop, const char *stop_key, GString *others) {
  AtspiTable *cells = atspi_accessible_get_table_iface(table);
  if (!cells) return;
  enum { kSelectedRowsAsked = 8 };
  GError *error = NULL;
  const gint rows = atspi_table_get_n_rows(cells, &error);
  const gint columns = error ? 0 : atspi_table_get_n_columns(cells, &error);
  GArray *selected = error || rows <= 0 ? NULL : atspi_table_get_selected_rows(cells, &error);
  g_clear_error(&error);
  GArray *asked = g_array_new(FALSE, FALSE, sizeof(gint));
  const gint first = 0;
  if (rows > 0) g_array_append_val(asked, first);
  for (guint i = 0; selected && i < selected->len && asked->len <= kSelectedRowsAsked; ++i)
    if (g_array_index(selected, gint, i) != 0) g_array_append_val(asked, g_array_index(selected, gint, i));
  for (guint r = 0; r < asked->len; ++r)
    for (gint column = 0; column < columns; ++column) {
      AtspiAccessible *cell = atspi_table_get_accessible_at(cells, g_array_index(asked, gint, r), column, &error);
      g_clear_error(&error);
      if (!cell) continue;
      claim_if_focused(cell, stop, stop_key, others);
      g_object_unref(cell);
    }
  g_array_free(asked, TRUE);
  if (selected) g_array_free(selected, TRUE);
  g_object_unref(cells);
}

/* Appends to `others` each showing node below `node` that says it has the focus and is
 * neither `stop`, nor above it, nor below it (see claim_if_focused); of a table the cells
 * that cell_claims asks. */
static void other_claims(AtspiAccessible *node, AtspiAccessible *stop, const char *stop_key, GString *others,
                         int depth) {
  GError *error = NULL;
  const AtspiRole role = atspi_accessible_get_role(node, &error);
  if (error || depth > 64 || (depth > 1 && !has_state(node, ATSPI_STATE_SHOWING))) {
    g_clear_error(&error);
    return;
  }
  claim_if_focused(node, stop, stop_key, others);
  if (role == ATSPI_ROLE_TABLE) cell_claims(node, stop, stop_key, others);
  if (holds_cells(role)) return;
  const gint count = child_count(node);
  for (gint i = 0; i < count; ++i) {
    AtspiAccessible *child = child_at(node, i);
    if (!child) continue;
    other_claims(child, stop, stop_key, others, depth + 1);
    g_object_unref(child);
  }
}

static void print_focus(AtspiAccessible *app, AtspiAccessible *node) {
  GError *error = NULL;
  gchar *role = atspi_accessible_get_role_name(node, &error);
  g_clear_error(&error);
  gchar *name = name_of(node), *key = key_of(node);
  GString *others = g_string_new(NULL);
  other_claims(app, node, key, others, 0);
  printf("focus %s \"%s\"%s%s%s%s\n", role ? role : "?", name, has_state(node, ATSPI_STATE_SHOWING) ? "" : " unshown",
         in_tree(node) ? "" : " outside the tree", others->len ? "; also focused: " : "", others->str);
  fflush(stdout);
  g_string_free(others, TRUE);
  g_free(key);
  g_free(role);
  g_free(name);
}

/* Takes in the events the application sent before it answers a question asked now: the
 * bus keeps the order of what one sender sends. */
static void events_so_far(AtspiAccessible *app) {
  GError *error = NULL;
  atspi_accessible_get_child_count(app, &error);
  g_clear_error(&error);
  while (g_main_context_iteration(NULL, FALSE)) {
  }
}

/* Where the last round left the focus, with a reference. */
static AtspiAccessible *focus_left;

/* The step "tabround:N" on `app`. */
static gboolean tab_round(AtspiAccessible *app, glong presses, gint64 limit_us) {
  AtspiAccessible *first = NULL, *now = NULL;
  /* A round may begin inside the spin box where the last one ended. */
  if (focus_left && has_state(focus_left, ATSPI_STATE_FOCUSED)) now = g_object_ref(focus_left);
  g_clear_object(&focus_left);
  glong stops = 0;
  gboolean ok = FALSE;
  GError *error = NULL;
  for (glong press = 0; press < presses; ++press) {
    const AtspiRole role = now ? atspi_accessible_get_role(now, &error) : ATSPI_ROLE_INVALID;
    g_clear_error(&error);
    /* A text box that takes the Tab key is left with CTRL held. */
    const gboolean ctrl = now && has_state(now, ATSPI_STATE_MULTI_LINE) && has_state(now, ATSPI_STATE_EDITABLE);
    const glong selection = role == ATSPI_ROLE_SPIN_BUTTON ? selection_of(now) : -1;
    /* Only what the press brings counts. */
    events_so_far(app);
    g_queue_clear_full(&focus_taken, g_object_unref);
    g_queue_clear_full(&selection_moved, g_object_unref);
    if (!press_tab(ctrl)) break;
    deadline_us = g_get_monotonic_time() + limit_us;
    AtspiAccessible *taken = NULL;
    gboolean moved = FALSE;
    while (!taken && !moved && !expired()) {
      while (g_main_context_iteration(NULL, FALSE)) {
      }
      /* An object that has passed the focus on since it took it is not where the focus is
         (a press may move it more than once: a page control passes it to its page). */
      while (!taken && !g_queue_is_empty(&focus_taken)) {
        AtspiAccessible *next = g_queue_pop_head(&focus_taken);
        if (has_state(next, ATSPI_STATE_FOCUSED))
          taken = next;
        else
          g_object_unref(next);
      }
      /* The spin box has gone on to its next field: the focus stays. */
      if (!taken && selection >= 0 && selection_of(now) != selection && has_state(now, ATSPI_STATE_FOCUSED))
        moved = TRUE;
      if (!taken && !moved) g_usleep(10 * 1000);
    }
    if (moved) {
      /* The events it sent before it answered where its selection is. */
      events_so_far(app);
      if (told_selection_move(now)) continue;
      gchar *name = name_of(now);
      fprintf(stderr, "atspi_pass: \"%s\" went on to another field and told nothing of it\n", name);
      g_free(name);
      break;
    }
    if (!taken) {
      gchar *name = now ? name_of(now) : g_strdup("");
      fprintf(stderr, "atspi_pass: no object said it has the focus after the Tab key%s%s%s\n", now ? " from \"" : "",
              name, now ? "\"" : "");
      g_free(name);
      break;
    }
    if (now) g_object_unref(now);
    now = taken;
    if (first) {
      gchar *first_key = key_of(first), *key = key_of(now);
      const gboolean round = strcmp(first_key, key) == 0;
      g_free(first_key);
      g_free(key);
      if (round) {
        ok = TRUE;
        break;
      }
    } else
      first = g_object_ref(now);
    ++stops;
    print_focus(app, now);
  }
  if (ok)
    printf("round %ld stops\n", stops);
  else if (now && !expired())
    fprintf(stderr, "atspi_pass: the focus did not come round within %ld presses\n", presses);
  fflush(stdout);
  if (first) g_object_unref(first);
  focus_left = now;
  return ok;
}

/* The step "focus:TEXT" on `app`: waits until the object that last said it took the focus
 * still says it has it and is named TEXT or a name beginning with it, and prints it as the
 * step "tabround" prints a stop. */
static gboolean await_focus(AtspiAccessible *app, const char *text) {
  AtspiAccessible *last = NULL;
  gboolean found = FALSE;
  while (!found) {
    while (g_main_context_iteration(NULL, FALSE)) {
    }
    while (!g_queue_is_empty(&focus_taken)) {
      if (last) g_object_unref(last);
      last = g_queue_pop_head(&focus_taken);
    }
    if (last && has_state(last, ATSPI_STATE_FOCUSED)) {
      gchar *name = name_of(last);
      found = g_str_has_prefix(name, text);
      g_free(name);
    }
    if (found) break;
    if (expired()) {
      gchar *name = last ? name_of(last) : NULL;
      fprintf(stderr, "atspi_pass: the focus did not come to \"%s\"; %s%s%s\n", text,
              last ? "the last object that took it: \"" : "no object took it", last ? name : "", last ? "\"" : "");
      g_free(name);
      break;
    }
    g_usleep(20 * 1000);
  }
  if (found) print_focus(app, last);
  if (last) g_object_unref(last);
  return found;
}

/* The keys of the step "key:NAME", by their X key names. */
static const struct {
  const char *name;
  guint keysym;
} kKeys[] = {{"Return", 0xff0d}, {"Tab", 0xff09}, {"space", 0x20}, {"Escape", 0xff1b}};

/* A press of the key named `name` at the X display; FALSE for a key not in kKeys. */
static gboolean press_key(const char *name) {
  for (size_t i = 0; i < G_N_ELEMENTS(kKeys); ++i) {
    if (strcmp(kKeys[i].name, name) != 0) continue;
    GError *error = NULL;
    const gboolean pressed = atspi_generate_keyboard_event(kKeys[i].keysym, NULL, ATSPI_KEY_SYM, &error);
    if (error) fprintf(stderr, "atspi_pass: the key %s: %s\n", name, error->message);
    g_clear_error(&error);
    return pressed;
  }
  fprintf(stderr, "atspi_pass: no key named %s\n", name);
  return FALSE;
}

static int usage(void) {
  fprintf(stderr,
          "usage: atspi_pass [--limit MS] [--screen-reader] APP "
          "press:TEXT|click:TEXT|toggle:TEXT|chosen:TEXT|choose:TEXT|heading:TEXT|enabled:TEXT|checked:TEXT|"
          "noheading:TEXT|unchecked:TEXT|tables:ROWS:N|read:ROWS:N|unnamed|dump|gone:TEXT|clicktab:TEXT|"
          "tabround:N|focus:TEXT|key:NAME...\n");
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
  /* A question waits for the application's answer as long as a step may wait: one that
     gave up early (after 0.8 s by default) would take a busy application's control for
     one without a name. */
  atspi_set_timeout((gint)limit_ms, (gint)limit_ms);
  /* The application learns which events a client listens to when it starts: the
     listener is there before it comes. */
  AtspiEventListener *focus_listener = atspi_event_listener_new_simple(on_focus, NULL);
  GError *listen_error = NULL;
  if (!atspi_event_listener_register(focus_listener, "object:state-changed:focused", &listen_error)) {
    fprintf(stderr, "atspi_pass: focus events: %s\n", listen_error ? listen_error->message : "refused");
    return 1;
  }
  AtspiEventListener *selection_listener = atspi_event_listener_new_simple(on_selection_moved, NULL);
  if (!atspi_event_listener_register(selection_listener, "object:text-selection-changed", &listen_error)) {
    fprintf(stderr, "atspi_pass: selection events: %s\n", listen_error ? listen_error->message : "refused");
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
    if (strcmp(step, "dump") == 0) {
      dump(app, 0);
      continue;
    }
    if (g_str_has_prefix(step, "gone:")) {
      const char *text = step + strlen("gone:");
      while (window_shown(app, text)) {
        if (expired()) {
          fprintf(stderr, "atspi_pass: a window \"%s\" still shows\n", text);
          return 1;
        }
        g_usleep(50 * 1000);
      }
      printf("gone %s\n", text);
      fflush(stdout);
      continue;
    }
    if (g_str_has_prefix(step, "focus:")) {
      if (!await_focus(app, step + strlen("focus:"))) return 1;
      continue;
    }
    if (g_str_has_prefix(step, "key:")) {
      if (!press_key(step + strlen("key:"))) return 1;
      printf("key %s\n", step + strlen("key:"));
      fflush(stdout);
      continue;
    }
    if (g_str_has_prefix(step, "tabround:")) {
      const glong presses = strtol(step + strlen("tabround:"), NULL, 10);
      if (presses <= 0) return usage();
      if (!tab_round(app, presses, (gint64)limit_ms * 1000)) return 1;
      continue;
    }
    if (strcmp(step, "unnamed") == 0) {
      Sweep s = {FALSE,
                 g_hash_table_new_full(g_str_hash, g_str_equal, g_free, NULL),
                 g_ptr_array_new_with_free_func(g_free),
                 g_ptr_array_new_with_free_func(g_free),
                 0,
                 0,
                 0,
                 (gint64)limit_ms * 1000};
      print_windows(app);
      const gboolean ok = sweep(&s, app);
      if (ok) printf("swept %ld pages, %ld controls, %ld unnamed\n", s.pages, s.controls, s.unnamed);
      fflush(stdout);
      g_hash_table_destroy(s.judged);
      g_ptr_array_free(s.open, TRUE);
      g_ptr_array_free(s.place, TRUE);
      if (!ok) return 1;
      continue;
    }
    Walk w = {NULL, 0, FIND_BUTTON, -1, NULL, -1, g_ptr_array_new_with_free_func(g_object_unref)};
    glong want_tables = 0;
    gboolean press = g_str_has_prefix(step, "press:");
    gboolean click = g_str_has_prefix(step, "click:");
    gboolean toggle = g_str_has_prefix(step, "toggle:");
    gboolean chosen = g_str_has_prefix(step, "chosen:");
    gboolean clicktab = g_str_has_prefix(step, "clicktab:");
    gboolean choose = g_str_has_prefix(step, "choose:") || clicktab;
    gboolean heading = g_str_has_prefix(step, "heading:");
    gboolean noheading = g_str_has_prefix(step, "noheading:");
    if (g_str_has_prefix(step, "checked:"))
      w.checked = 1;
    else if (g_str_has_prefix(step, "unchecked:"))
      w.checked = 0;
    w.find = toggle                 ? FIND_TOGGLE
             : chosen               ? FIND_TAB_BAR
             : choose               ? FIND_TAB
             : heading || noheading ? FIND_HEADING
                                    : FIND_BUTTON;
    if (press || click || toggle || chosen || choose || heading || noheading || w.checked >= 0 ||
        g_str_has_prefix(step, "enabled:"))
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
      w.documents = 0;
      walk(app, &w, 0, FALSE);
      if (noheading ? w.documents > 0 : w.button_text ? w.button != NULL : (glong)w.tables->len >= want_tables) break;
      if (expired()) {
        if (noheading)
          fprintf(stderr, "atspi_pass: no browser shows a page\n");
        else if (w.button_text)
          fprintf(stderr, "atspi_pass: no %s \"%s\"%s\n",
                  w.find == FIND_TAB_BAR   ? "tab bar that has chosen"
                  : w.find == FIND_TAB     ? "shown tab"
                  : w.find == FIND_HEADING ? "heading in a page that begins with"
                  : w.find == FIND_TOGGLE  ? "enabled check box or radio button"
                                           : "enabled button",
                  w.button_text,
                  w.checked < 0 ? ""
                  : w.checked   ? ", checked"
                                : ", not checked");
        else
          fprintf(stderr, "atspi_pass: %u of %ld tables of %ld rows\n", w.tables->len, want_tables, w.rows);
        return 1;
      }
      g_usleep(50 * 1000);
    }

    if (noheading) {
      if (w.button) {
        gchar *name = name_of(w.button);
        fprintf(stderr, "atspi_pass: a page is read: its heading \"%s\"\n", name);
        g_free(name);
        return 1;
      }
      printf("no heading %s in %ld pages\n", w.button_text, w.documents);
    } else if (w.button_text) {
      GError *error = NULL;
      /* The name as the button was found: after a press the program may be busy. */
      gchar *name = name_of(w.button);
      if (press) {
        AtspiAction *action = atspi_accessible_get_action_iface(w.button);
        if (!action || !atspi_action_do_action(action, 0, &error)) {
          fprintf(stderr, "atspi_pass: \"%s\" could not be pressed: %s\n", w.button_text,
                  error ? error->message : "no action");
          return 1;
        }
        g_object_unref(action);
      } else if (click && !click_middle(w.button)) {
        fprintf(stderr, "atspi_pass: \"%s\" could not be clicked\n", w.button_text);
        return 1;
      } else if (toggle && !do_named_action(w.button, "toggle")) {
        fprintf(stderr, "atspi_pass: \"%s\" could not be toggled\n", w.button_text);
        return 1;
      } else if (choose) {
        AtspiAccessible *bar = atspi_accessible_get_parent(w.button, &error);
        g_clear_error(&error);
        const gboolean chose =
            bar && choose_tab((gint64)limit_ms * 1000, bar, w.button, name, clicktab ? click_middle : NULL);
        if (bar) g_object_unref(bar);
        if (!chose) return 1;
        /* The click makes the tab's window the active one: the keys go there from then on. */
        AtspiAccessible *window = clicktab ? window_of(w.button) : NULL;
        while (window && !has_state(window, ATSPI_STATE_ACTIVE)) {
          if (expired()) {
            fprintf(stderr, "atspi_pass: the window of the tab \"%s\" did not become active\n", name);
            return 1;
          }
          g_usleep(50 * 1000);
        }
        if (window) g_object_unref(window);
      }
      printf("%s %s\n",
             press           ? "pressed"
             : click         ? "clicked"
             : toggle        ? "toggled"
             : chosen        ? "chosen"
             : clicktab      ? "clicked tab"
             : choose        ? "chose"
             : heading       ? "heading"
             : w.checked < 0 ? "enabled"
             : w.checked     ? "checked"
                             : "unchecked",
             name);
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
