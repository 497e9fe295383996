/*
 * Builds the patch tool's window and drives it. "..." runs a file chooser, and FileChosen shows
 * the chosen path, makes the backup copy and enables "Patch" only when that worked. "Patch"
 * patches the file, reports the outcome in a message box and, on success, ends the dialog. Run
 * spins gtk_main until End hides the window and quits the loop; "Exit", the close button and a
 * successful patch all lead to End. The chooser and message boxes run modally through the virtual
 * RunFileChooser and RunMessageBox, so a subclass can replace the user's part.
 */
#include "patchtool/QuillpatchDialog.h"

#include <memory>

#include "patchtool/Quillpatch.h"
#include "patchtool/QuillpatchIcon.h"

namespace Quillpatch {

namespace {

// Used as the title of the main window and of every message box.
constexpr const char* Title = "Quillpatch";
constexpr const char* DescriptionText =
    "Lets the picture commands (show, move and erase picture) of a game run while a message box is "
    "displayed. The file is first copied to the same name with \".bak\" appended.";

// Deleter for strings allocated by GLib, so a TGString frees them with g_free on every return
// path.
struct TGFree {
  void operator()(void* p) const { g_free(p); }
};
using TGString = std::unique_ptr<gchar, TGFree>;

// Text for a GTK label: file names and system messages need not be valid UTF-8.
std::string DisplayText(const std::string& text) {
  // The byte count is passed, so the whole string is checked, and invalid sequences become
  // replacement characters rather than ending the text.
  TGString valid(g_utf8_make_valid(text.c_str(), static_cast<gssize>(text.size())));
  return valid.get();
}

std::string DisplayPath(const std::string& path) {
  // Converts from the file system's name encoding for display only; Path keeps the raw bytes for
  // the file operations.
  TGString name(g_filename_display_name(path.c_str()));
  return name.get();
}

// The file name filters match regardless of case: the runtime's executable is spelled
// "Tassel.EXE" as often as "tassel.exe".
gboolean MatchesName(const GtkFileFilterInfo* info, gpointer wanted) {
  // A file without a display name is hidden by the filter. Only the name is folded, so `wanted`
  // must already be in folded form, as "tassel.exe" is.
  if (!info->display_name) return FALSE;
  TGString name(g_utf8_casefold(info->display_name, -1));
  return g_strcmp0(name.get(), static_cast<const char*>(wanted)) == 0;
}

// Same folding as MatchesName, then a suffix test, so "Game.EXE" passes the ".exe" filter.
gboolean MatchesSuffix(const GtkFileFilterInfo* info, gpointer suffix) {
  if (!info->display_name) return FALSE;
  TGString name(g_utf8_casefold(info->display_name, -1));
  return g_str_has_suffix(name.get(), static_cast<const char*>(suffix));
}

GdkPixbuf* IconPixbuf(int scale) {
  TIconImage icon = QuillpatchIcon(scale);
  // g_bytes_new copies the pixels, so the vector may go with `icon`; the pixbuf holds its own
  // reference to the bytes, so ours is dropped. The row stride of Width * 4 matches TIconImage's
  // packed rows.
  GBytes* bytes = g_bytes_new(icon.Rgba.data(), icon.Rgba.size());
  GdkPixbuf* pixbuf =
      gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, icon.Width, icon.Height, icon.Width * 4);
  g_bytes_unref(bytes);
  // The caller owns the returned pixbuf.
  return pixbuf;
}

}  // namespace

void InstallQuillpatchIcon() {
  GdkPixbuf* icon32 = IconPixbuf(1);
  // The 16-pixel icon is scaled down from the 32-pixel one; the 64-pixel one is drawn at scale 2,
  // with each art pixel doubled.
  GdkPixbuf* icon16 = gdk_pixbuf_scale_simple(icon32, 16, 16, GDK_INTERP_BILINEAR);
  GdkPixbuf* icon64 = IconPixbuf(2);
  GList* icons = nullptr;
  icons = g_list_append(icons, icon16);
  icons = g_list_append(icons, icon32);
  icons = g_list_append(icons, icon64);
  gtk_window_set_default_icon_list(icons);
  // The default icon list keeps its own references, so the list and our references are released
  // here.
  g_list_free_full(icons, g_object_unref);
}

TQuillpatchDialog::TQuillpatchDialog(TPatchFileSystem& fs) : Fs(fs) {
  // Set before the window is built, so the dialog and every box it opens use it.
  InstallQuillpatchIcon();

  Dialog = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  // Takes a reference of the dialog's own, so the window object stays valid until the destructor,
  // even after gtk_widget_destroy.
  g_object_ref_sink(Dialog);
  gtk_window_set_title(GTK_WINDOW(Dialog), Title);
  gtk_window_set_resizable(GTK_WINDOW(Dialog), FALSE);
  gtk_window_set_position(GTK_WINDOW(Dialog), GTK_WIN_POS_CENTER);
  gtk_container_set_border_width(GTK_CONTAINER(Dialog), 12);
  // Closing the window only ends the dialog; see OnDelete.
  g_signal_connect(Dialog, "delete-event", G_CALLBACK(OnDelete), this);

  GtkWidget* grid = gtk_grid_new();
  gtk_grid_set_row_spacing(GTK_GRID(grid), 6);
  gtk_grid_set_column_spacing(GTK_GRID(grid), 6);
  gtk_container_add(GTK_CONTAINER(Dialog), grid);

  Label = gtk_label_new("File to patch:");
  gtk_label_set_xalign(GTK_LABEL(Label), 0.0f);
  gtk_grid_attach(GTK_GRID(grid), Label, 0, 0, 2, 1);

  PathEntry = gtk_entry_new();
  // The path is never typed: it comes only through FileChosen, which also makes the backup.
  gtk_editable_set_editable(GTK_EDITABLE(PathEntry), FALSE);
  gtk_entry_set_width_chars(GTK_ENTRY(PathEntry), 44);
  gtk_widget_set_hexpand(PathEntry, TRUE);
  // Ties the label to the entry for keyboard focus and assistive technology.
  gtk_label_set_mnemonic_widget(GTK_LABEL(Label), PathEntry);
  gtk_grid_attach(GTK_GRID(grid), PathEntry, 0, 1, 1, 1);

  Browse = gtk_button_new_with_label("...");
  gtk_widget_set_tooltip_text(Browse, "Choose the file to patch");
  g_signal_connect(Browse, "clicked", G_CALLBACK(OnBrowseClicked), this);
  gtk_grid_attach(GTK_GRID(grid), Browse, 1, 1, 1, 1);

  Description = gtk_label_new(DescriptionText);
  gtk_label_set_line_wrap(GTK_LABEL(Description), TRUE);
  gtk_label_set_max_width_chars(GTK_LABEL(Description), 52);
  gtk_label_set_xalign(GTK_LABEL(Description), 0.0f);
  gtk_widget_set_margin_top(Description, 6);
  gtk_widget_set_margin_bottom(Description, 6);
  gtk_grid_attach(GTK_GRID(grid), Description, 0, 2, 2, 1);

  GtkWidget* buttons = gtk_button_box_new(GTK_ORIENTATION_HORIZONTAL);
  gtk_button_box_set_layout(GTK_BUTTON_BOX(buttons), GTK_BUTTONBOX_END);
  gtk_box_set_spacing(GTK_BOX(buttons), 6);
  Patch = gtk_button_new_with_label("Patch");
  // Stays disabled until FileChosen has a backup in place.
  gtk_widget_set_sensitive(Patch, FALSE);
  g_signal_connect(Patch, "clicked", G_CALLBACK(OnPatchClicked), this);
  Exit = gtk_button_new_with_label("Exit");
  g_signal_connect(Exit, "clicked", G_CALLBACK(OnExitClicked), this);
  gtk_container_add(GTK_CONTAINER(buttons), Patch);
  gtk_container_add(GTK_CONTAINER(buttons), Exit);
  gtk_grid_attach(GTK_GRID(grid), buttons, 0, 3, 2, 1);

  // Shows the contents only; the window itself appears when Show or Run is called.
  gtk_widget_show_all(grid);
  gtk_widget_grab_focus(Browse);
}

TQuillpatchDialog::~TQuillpatchDialog() {
  // Destroys the window, then drops the reference taken by g_object_ref_sink.
  gtk_widget_destroy(Dialog);
  g_object_unref(Dialog);
}

void TQuillpatchDialog::Show() {
  gtk_widget_show(Dialog);
}

void TQuillpatchDialog::Run() {
  Show();
  // If End already ran, no gtk_main_quit would follow, so the loop is not entered.
  if (HasEnded) return;
  Running = true;
  gtk_main();
  Running = false;
}

void TQuillpatchDialog::End() {
  // Ends once; later calls do nothing.
  if (HasEnded) return;
  HasEnded = true;
  // Hidden, not destroyed: the window lives until the destructor.
  gtk_widget_hide(Dialog);
  // The loop is quit only while Run is inside it; a dialog that was only shown is just hidden.
  if (Running) gtk_main_quit();
}

// The GTK handlers get the dialog as user data and forward to its members.
void TQuillpatchDialog::OnBrowseClicked(GtkButton*, gpointer self) {
  static_cast<TQuillpatchDialog*>(self)->BrowseForFile();
}

void TQuillpatchDialog::OnPatchClicked(GtkButton*, gpointer self) {
  static_cast<TQuillpatchDialog*>(self)->PatchChosenFile();
}

void TQuillpatchDialog::OnExitClicked(GtkButton*, gpointer self) {
  static_cast<TQuillpatchDialog*>(self)->End();
}

gboolean TQuillpatchDialog::OnDelete(GtkWidget*, GdkEvent*, gpointer self) {
  static_cast<TQuillpatchDialog*>(self)->End();
  return TRUE;  // the window is destroyed with the dialog object
}

GtkWidget* TQuillpatchDialog::CreateFileChooser() {
  GtkWidget* chooser =
      gtk_file_chooser_dialog_new("Open Tassel.EXE", GTK_WINDOW(Dialog), GTK_FILE_CHOOSER_ACTION_OPEN,
                                  "_Cancel", GTK_RESPONSE_CANCEL, "_Open", GTK_RESPONSE_ACCEPT, nullptr);
  GtkFileChooser* files = GTK_FILE_CHOOSER(chooser);
  // Local files only, so gtk_file_chooser_get_filename yields a path PatchFile can open.
  gtk_file_chooser_set_local_only(files, TRUE);
  gtk_file_chooser_set_select_multiple(files, FALSE);

  GtkFileFilter* runtime = gtk_file_filter_new();
  gtk_file_filter_set_name(runtime, "Tassel.EXE");
  // The filter data are string literals, so no destroy function is given.
  gtk_file_filter_add_custom(runtime, GTK_FILE_FILTER_DISPLAY_NAME, MatchesName,
                             const_cast<char*>("tassel.exe"), nullptr);
  GtkFileFilter* applications = gtk_file_filter_new();
  gtk_file_filter_set_name(applications, "Applications (*.exe)");
  gtk_file_filter_add_custom(applications, GTK_FILE_FILTER_DISPLAY_NAME, MatchesSuffix,
                             const_cast<char*>(".exe"), nullptr);
  GtkFileFilter* all = gtk_file_filter_new();
  gtk_file_filter_set_name(all, "All files (*.*)");
  gtk_file_filter_add_pattern(all, "*");
  gtk_file_chooser_add_filter(files, runtime);
  gtk_file_chooser_add_filter(files, applications);
  gtk_file_chooser_add_filter(files, all);
  // The runtime filter is selected first; the other two widen the list to any .exe or any file.
  gtk_file_chooser_set_filter(files, runtime);

  // The path shown in the dialog is where the chooser starts.
  if (!Path.empty()) gtk_file_chooser_set_filename(files, Path.c_str());
  return chooser;
}

std::optional<std::string> TQuillpatchDialog::RunFileChooser() {
  GtkWidget* chooser = CreateFileChooser();
  std::optional<std::string> chosen;
  // gtk_dialog_run blocks in a nested main loop; any answer but Open, including closing the
  // chooser, yields nothing.
  if (gtk_dialog_run(GTK_DIALOG(chooser)) == GTK_RESPONSE_ACCEPT) {
    TGString name(gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(chooser)));
    // A selection without a local file name also yields nothing.
    if (name) chosen = name.get();
  }
  // Destroyed on every outcome, so each "..." click builds a new chooser.
  gtk_widget_destroy(chooser);
  return chosen;
}

void TQuillpatchDialog::BrowseForFile() {
  std::optional<std::string> chosen = RunFileChooser();
  if (chosen) FileChosen(*chosen);
}

void TQuillpatchDialog::FileChosen(const std::string& path) {
  // Path is kept even when the backup fails, so the entry shows it and the next chooser starts
  // there.
  Path = path;
  gtk_entry_set_text(GTK_ENTRY(PathEntry), DisplayPath(path).c_str());
  TBackupResult backup = MakeBackup(path, Fs);
  // KeptExisting counts as success, so a file whose backup already exists enables "Patch" too.
  gtk_widget_set_sensitive(Patch, backup.Ok());
  // The box is modal, so this returns only after the user dismisses it.
  if (!backup.Ok()) ShowMessage(true, backup.Message + ".\n\nWithout a backup copy the file is not patched.");
}

void TQuillpatchDialog::PatchChosenFile() {
  // Only a file whose backup exists is patched, whatever emitted the click.
  if (Path.empty() || !gtk_widget_get_sensitive(Patch)) return;
  TPatchResult result = PatchFile(Path, Fs);
  // On failure the dialog stays open with "Patch" still enabled, so the user may try again.
  if (!result.Ok) {
    ShowMessage(true, result.Error);
    return;
  }
  // No detail text: the "Done!" box shows only its headline before the dialog ends.
  ShowMessage(false, {});
  End();
}

GtkWidget* TQuillpatchDialog::CreateMessageBox(bool error, const std::string& detail) {
  // The "%s" formats keep any '%' in the texts from being read as conversions; the box is
  // destroyed with the dialog if that goes first.
  GtkWidget* box = gtk_message_dialog_new(
      GTK_WINDOW(Dialog), static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
      error ? GTK_MESSAGE_ERROR : GTK_MESSAGE_INFO, GTK_BUTTONS_OK, "%s", error ? "Error!" : "Done!");
  gtk_window_set_title(GTK_WINDOW(box), Title);
  // GTK 3 dropped the icon from message boxes by default; these carry one, as users expect.
  GtkWidget* icon =
      gtk_image_new_from_icon_name(error ? "dialog-error" : "dialog-information", GTK_ICON_SIZE_DIALOG);
  gtk_widget_set_valign(icon, GTK_ALIGN_START);
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gtk_message_dialog_set_image(GTK_MESSAGE_DIALOG(box), icon);
  G_GNUC_END_IGNORE_DEPRECATIONS
  gtk_widget_show(icon);
  // Setting an image makes the box untyped; the type tells assistive technology what it is.
  g_object_set(box, "message-type", error ? GTK_MESSAGE_ERROR : GTK_MESSAGE_INFO, nullptr);
  if (!detail.empty())
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(box), "%s", DisplayText(detail).c_str());
  return box;
}

void TQuillpatchDialog::RunMessageBox(GtkWidget* box) {
  // The response is ignored, since the box has only OK.
  gtk_dialog_run(GTK_DIALOG(box));
  gtk_widget_destroy(box);
}

void TQuillpatchDialog::ShowMessage(bool error, const std::string& detail) {
  RunMessageBox(CreateMessageBox(error, detail));
}

namespace {
struct TDrawWait {
  // Set by NoteDrawn once the window has painted.
  bool Drawn = false;
};

gboolean NoteDrawn(GtkWidget*, cairo_t*, gpointer wait) {
  static_cast<TDrawWait*>(wait)->Drawn = true;
  // Connected after the default handler, so it runs once painting is done; FALSE leaves the
  // emission to go on as usual.
  return FALSE;
}
}  // namespace

bool SaveWindowScreenshot(GtkWidget* window, const std::string& pngPath, std::string& error) {
  // Show the settled look, not a state transition halfway through.
  g_object_set(gtk_widget_get_settings(window), "gtk-enable-animations", FALSE, nullptr);
  TDrawWait wait;
  gulong handler = g_signal_connect_after(window, "draw", G_CALLBACK(NoteDrawn), &wait);
  gtk_widget_show(window);
  // Queued so that a window that is already visible paints again.
  gtk_widget_queue_draw(window);
  // Give the display a few seconds at most to map and paint the window.
  const gint64 deadline = g_get_monotonic_time() + 5 * G_USEC_PER_SEC;
  while ((!wait.Drawn || !gtk_widget_get_mapped(window)) && g_get_monotonic_time() < deadline) {
    // Non-blocking iterations; when nothing is pending the loop sleeps 10 ms rather than spinning,
    // until drawn and mapped or 5 s have passed.
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(10000);
  }
  // Disconnected before `wait` goes out of scope, so a later draw cannot write to it.
  g_signal_handler_disconnect(window, handler);
  // Drains whatever is still pending so the capture sees the latest state.
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  // Only a missing draw fails here; a window drawn but not yet mapped at the deadline goes on to
  // the capture.
  if (!wait.Drawn) {
    error = "the window was not drawn";
    return false;
  }
  // Waits until the display has handled every request, so the pixels read back include the
  // painting.
  gdk_display_sync(gtk_widget_get_display(window));
  GdkWindow* gdkWindow = gtk_widget_get_window(window);
  // Reads the window's whole area back from the display at its current size.
  GdkPixbuf* shot = gdk_pixbuf_get_from_window(gdkWindow, 0, 0, gdk_window_get_width(gdkWindow),
                                               gdk_window_get_height(gdkWindow));
  if (!shot) {
    error = "the window's picture could not be read";
    return false;
  }
  GError* saveError = nullptr;
  // The nullptr ends gdk_pixbuf_save's list of option pairs.
  bool saved = gdk_pixbuf_save(shot, pngPath.c_str(), "png", &saveError, nullptr);
  g_object_unref(shot);
  if (!saved) {
    // GLib's message when there is one; the error is freed here because only its text is kept.
    error = saveError ? saveError->message : "cannot save the picture";
    if (saveError) g_error_free(saveError);
  }
  return saved;
}

}  // namespace Quillpatch
