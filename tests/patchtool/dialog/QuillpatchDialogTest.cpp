// The patch tool's dialog on a real (virtual) X display: run under xvfb-run.

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "patchtool/PatchTestSupport.h"
#include "patchtool/QuillpatchDialog.h"

using namespace PatchTest;

namespace {

// Modal and OwnedByDialog record how the box was configured; OwnedByDialog is true when the box is
// transient for the dialog's window.
struct TShownMessage {
  GtkMessageType Type;
  std::string Title;
  std::string Text;
  std::string Detail;
  bool Modal;
  bool OwnedByDialog;
};

// The dialog with its two modal loops replaced: the file chooser answers with a prepared
// file, and message boxes are recorded (after being built by the dialog) instead of waiting.
class TTestDialog : public Quillpatch::TQuillpatchDialog {
 public:
  using TQuillpatchDialog::TQuillpatchDialog;
  // Left as nullopt, the chooser acts as if cancelled.
  std::optional<std::string> NextChoice;
  int ChooserRuns = 0;
  std::vector<TShownMessage> Messages;

 protected:
  std::optional<std::string> RunFileChooser() override {
    ++ChooserRuns;
    return NextChoice;
  }
  // g_object_get returns newly allocated strings, which are copied and then freed; the box is
  // destroyed here because no modal loop runs.
  void RunMessageBox(GtkWidget* box) override {
    GtkMessageType type = GTK_MESSAGE_OTHER;
    gchar* text = nullptr;
    gchar* detail = nullptr;
    g_object_get(box, "message-type", &type, "text", &text, "secondary-text", &detail, nullptr);
    Messages.push_back({type, gtk_window_get_title(GTK_WINDOW(box)), text ? text : "", detail ? detail : "",
                        static_cast<bool>(gtk_window_get_modal(GTK_WINDOW(box))),
                        gtk_window_get_transient_for(GTK_WINDOW(box)) == GTK_WINDOW(Window())});
    g_free(text);
    g_free(detail);
    gtk_widget_destroy(box);
  }
};

// Syncs with the display, then drains pending events in five rounds, 5 ms apart, so events that
// arrive late from the X server are still handled.
void ProcessEvents() {
  gdk_display_sync(gdk_display_get_default());
  for (int round = 0; round < 5; ++round) {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    g_usleep(5000);
  }
}

// Presses and releases the left mouse button over the middle of `widget`, through the
// display, so that the toolkit decides (as for a user) whether the button reacts.
void Click(GtkWidget* widget) {
  // Events go to the toplevel's window, so the widget's centre is translated into toplevel
  // coordinates.
  GtkWidget* toplevel = gtk_widget_get_toplevel(widget);
  GtkAllocation allocation;
  gtk_widget_get_allocation(widget, &allocation);
  int x = 0, y = 0;
  ASSERT_TRUE(gtk_widget_translate_coordinates(widget, toplevel, allocation.width / 2, allocation.height / 2,
                                               &x, &y));
  GdkWindow* window = gtk_widget_get_window(toplevel);
  // Press and release are sent separately, with events processed after each, so the button sees a
  // complete click.
  ASSERT_TRUE(gdk_test_simulate_button(window, x, y, 1, GdkModifierType(0), GDK_BUTTON_PRESS));
  ProcessEvents();
  ASSERT_TRUE(gdk_test_simulate_button(window, x, y, 1, GdkModifierType(0), GDK_BUTTON_RELEASE));
  ProcessEvents();
}

// Copies the label into a std::string for comparison.
std::string ButtonText(GtkWidget* button) {
  return gtk_button_get_label(GTK_BUTTON(button));
}

class QuillpatchDialog : public ::testing::Test {
 protected:
  TScratchDir Scratch;
  std::string Exe = Scratch.Path("Tassel.EXE");
  // A 64 KiB image with one signature at 30000; SetUp writes it before every test.
  TBytes Original = MakeImage(65536, {{30000, SignatureWith(0x80, 0x01)}});
  void SetUp() override { WriteFile(Exe, Original); }
};

TEST_F(QuillpatchDialog, ShowsItsControlsAndPatchesOnlyAfterAFileIsChosen) {
  TTestDialog dialog;
  std::string error;
  // Shows the window and waits until it is on the display.
  ASSERT_TRUE(Quillpatch::SaveWindowScreenshot(dialog.Window(),
                                               TASSEL_BINARY_DIR "/patchtool-dialog-empty.png", error))
      << error;
  // The screenshot call above has already put the window on the display, so its controls can be
  // checked as drawn.
  EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(dialog.Window())), "Quillpatch");
  EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(dialog.FileLabel())), "File to patch:");
  EXPECT_EQ(ButtonText(dialog.BrowseButton()), "...");
  EXPECT_EQ(ButtonText(dialog.PatchButton()), "Patch");
  EXPECT_EQ(ButtonText(dialog.ExitButton()), "Exit");
  const std::string description = gtk_label_get_text(GTK_LABEL(dialog.DescriptionLabel()));
  for (const char* word : {"picture", "show", "move", "erase", "message box"})
    EXPECT_NE(description.find(word), std::string::npos) << word;
  EXPECT_FALSE(gtk_editable_get_editable(GTK_EDITABLE(dialog.PathEdit())));
  EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(dialog.PathEdit())), "");
  for (GtkWidget* control : {dialog.FileLabel(), dialog.PathEdit(), dialog.BrowseButton(),
                             dialog.PatchButton(), dialog.DescriptionLabel(), dialog.ExitButton()})
    EXPECT_TRUE(gtk_widget_is_drawable(control));
  EXPECT_TRUE(gtk_widget_is_sensitive(dialog.BrowseButton()));
  // Patch stays disabled until a file has been chosen.
  EXPECT_FALSE(gtk_widget_is_sensitive(dialog.PatchButton()));

  // A click on the disabled "Patch" does nothing.
  Click(dialog.PatchButton());
  // A disabled button does not react to a real click, so no message is shown and the file is
  // unchanged.
  EXPECT_TRUE(dialog.Messages.empty());
  EXPECT_EQ(ReadFile(Exe), Original);

  // Cancelling the file chooser changes nothing.
  Click(dialog.BrowseButton());
  // NextChoice is still empty, so the chooser returns as if cancelled, and Patch stays disabled.
  EXPECT_EQ(dialog.ChooserRuns, 1);
  EXPECT_FALSE(gtk_widget_is_sensitive(dialog.PatchButton()));

  // Choosing the file makes the backup and enables "Patch".
  dialog.NextChoice = Exe;
  Click(dialog.BrowseButton());
  EXPECT_EQ(dialog.ChooserRuns, 2);
  EXPECT_EQ(gtk_entry_get_text(GTK_ENTRY(dialog.PathEdit())), Exe);
  EXPECT_TRUE(gtk_widget_is_sensitive(dialog.PatchButton()));
  // The backup is made as soon as the file is chosen, before any patch.
  EXPECT_EQ(ReadFile(Exe + ".bak"), Original);
  EXPECT_TRUE(dialog.Messages.empty());
  ASSERT_TRUE(
      Quillpatch::SaveWindowScreenshot(dialog.Window(), TASSEL_BINARY_DIR "/patchtool-dialog.png", error))
      << error;

  Click(dialog.PatchButton());
  ASSERT_EQ(dialog.Messages.size(), 1u);
  EXPECT_EQ(dialog.Messages[0].Type, GTK_MESSAGE_INFO);
  EXPECT_EQ(dialog.Messages[0].Title, "Quillpatch");
  EXPECT_EQ(dialog.Messages[0].Text, "Done!");
  EXPECT_TRUE(dialog.Messages[0].Modal);
  EXPECT_TRUE(dialog.Messages[0].OwnedByDialog);
  // A successful patch shows a single modal message owned by the dialog and then ends the dialog.
  EXPECT_TRUE(dialog.Ended());
  EXPECT_EQ(ReadFile(Exe), Patched(Original, 30000));
  EXPECT_EQ(ReadFile(Exe + ".bak"), Original);
}

TEST_F(QuillpatchDialog, FailedPatchShowsErrorAndStaysOpen) {
  TTestDialog dialog;
  // Show and FileChosen bypass the chooser; gtk_button_clicked emits the signal directly, with no
  // pointer events involved.
  dialog.Show();
  const TBytes patched = Patched(Original, 30000);
  // Written after SetUp, so the chosen file holds no signature.
  WriteFile(Exe, patched);  // already patched: no signature left
  dialog.FileChosen(Exe);
  ASSERT_TRUE(gtk_widget_is_sensitive(dialog.PatchButton()));
  gtk_button_clicked(GTK_BUTTON(dialog.PatchButton()));
  ASSERT_EQ(dialog.Messages.size(), 1u);
  EXPECT_EQ(dialog.Messages[0].Type, GTK_MESSAGE_ERROR);
  EXPECT_EQ(dialog.Messages[0].Title, "Quillpatch");
  EXPECT_EQ(dialog.Messages[0].Text, "Error!");
  EXPECT_NE(dialog.Messages[0].Detail.find("signature was not found"), std::string::npos);
  EXPECT_FALSE(dialog.Ended());
  EXPECT_EQ(ReadFile(Exe), patched);
}

TEST_F(QuillpatchDialog, FailedBackupKeepsPatchDisabledAndSaysWhy) {
  TFaultyFileSystem fs;
  fs.Call = TFaultCall::Write;
  fs.Error = ENOSPC;
  // The first Write fails with ENOSPC, so the backup made by FileChosen fails.
  TTestDialog dialog(fs);
  dialog.Show();
  dialog.FileChosen(Exe);
  EXPECT_FALSE(gtk_widget_is_sensitive(dialog.PatchButton()));
  ASSERT_EQ(dialog.Messages.size(), 1u);
  EXPECT_EQ(dialog.Messages[0].Type, GTK_MESSAGE_ERROR);
  EXPECT_EQ(dialog.Messages[0].Text, "Error!");
  EXPECT_NE(dialog.Messages[0].Detail.find("No space left"), std::string::npos) << dialog.Messages[0].Detail;
  EXPECT_FALSE(std::filesystem::exists(Exe + ".bak"));

  // Even a click the toolkit would not deliver does not patch without a backup.
  gtk_button_clicked(GTK_BUTTON(dialog.PatchButton()));
  // The forced click adds no message and leaves the file unchanged.
  EXPECT_EQ(dialog.Messages.size(), 1u);
  EXPECT_EQ(ReadFile(Exe), Original);
}

TEST_F(QuillpatchDialog, ExitAfterChoosingKeepsTheBackupAndTheFile) {
  TTestDialog dialog;
  dialog.Show();
  dialog.FileChosen(Exe);
  // Exit ends the dialog and hides its window, keeping the backup that was made on choosing.
  gtk_button_clicked(GTK_BUTTON(dialog.ExitButton()));
  EXPECT_TRUE(dialog.Ended());
  EXPECT_FALSE(gtk_widget_get_visible(dialog.Window()));
  EXPECT_EQ(ReadFile(Exe), Original);
  EXPECT_EQ(ReadFile(Exe + ".bak"), Original);
}

TEST_F(QuillpatchDialog, FileChooserHasTheTitleFiltersAndStartingFile) {
  TTestDialog dialog;
  // Called before CreateFileChooser so that the chooser can start at this file.
  dialog.FileChosen(Exe);
  GtkWidget* chooser = dialog.CreateFileChooser();
  EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(chooser)), "Open Tassel.EXE");
  EXPECT_EQ(gtk_file_chooser_get_action(GTK_FILE_CHOOSER(chooser)), GTK_FILE_CHOOSER_ACTION_OPEN);
  EXPECT_EQ(gtk_window_get_transient_for(GTK_WINDOW(chooser)), GTK_WINDOW(dialog.Window()));

  GSList* filters = gtk_file_chooser_list_filters(GTK_FILE_CHOOSER(chooser));
  ASSERT_EQ(g_slist_length(filters), 3u);
  std::vector<GtkFileFilter*> list;
  for (GSList* f = filters; f; f = f->next) list.push_back(GTK_FILE_FILTER(f->data));
  g_slist_free(filters);
  EXPECT_STREQ(gtk_file_filter_get_name(list[0]), "Tassel.EXE");
  EXPECT_STREQ(gtk_file_filter_get_name(list[1]), "Applications (*.exe)");
  EXPECT_STREQ(gtk_file_filter_get_name(list[2]), "All files (*.*)");
  // The first filter, named after the runtime file, is the one selected when the chooser opens.
  EXPECT_EQ(gtk_file_chooser_get_filter(GTK_FILE_CHOOSER(chooser)), list[0]);

  // Both the display name and the file name are filled in, so filters that test either of them can
  // be checked.
  auto accepts = [](GtkFileFilter* filter, const char* name) {
    GtkFileFilterInfo info{};
    info.contains = GtkFileFilterFlags(GTK_FILE_FILTER_DISPLAY_NAME | GTK_FILE_FILTER_FILENAME);
    info.display_name = name;
    info.filename = name;
    return static_cast<bool>(gtk_file_filter_filter(filter, &info));
  };
  struct TCase {
    const char* Name;
    bool Runtime, Application;
  };
  // The runtime filter matches the name in any letter case but rejects the .bak; the application
  // filter accepts any .exe name.
  for (const TCase& c : {TCase{"Tassel.EXE", true, true}, TCase{"tassel.exe", true, true},
                         TCase{"TASSEL.Exe", true, true}, TCase{"Tassel.EXE.bak", false, false},
                         TCase{"Other.EXE", false, true}, TCase{"readme.txt", false, false}}) {
    EXPECT_EQ(accepts(list[0], c.Name), c.Runtime) << c.Name;
    EXPECT_EQ(accepts(list[1], c.Name), c.Application) << c.Name;
    EXPECT_TRUE(accepts(list[2], c.Name)) << c.Name;
  }

  // The chooser starts at the file shown in the dialog.
  gtk_widget_show(chooser);
  ProcessEvents();
  gchar* start = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(chooser));
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(std::string(start), Exe);
  g_free(start);
  gtk_widget_destroy(chooser);
}

TEST_F(QuillpatchDialog, MessageBoxesAndIcon) {
  TTestDialog dialog;
  struct TCase {
    bool Error;
    GtkMessageType Type;
    const char* Text;
    const char* Icon;
  };
  for (const TCase& c : {TCase{true, GTK_MESSAGE_ERROR, "Error!", "dialog-error"},
                         TCase{false, GTK_MESSAGE_INFO, "Done!", "dialog-information"}}) {
    GtkWidget* box = dialog.CreateMessageBox(c.Error, "");
    GtkMessageType type = GTK_MESSAGE_OTHER;
    gchar* text = nullptr;
    GtkWidget* image = nullptr;
    // The image is returned with a new reference, released after its icon has been checked.
    g_object_get(box, "message-type", &type, "text", &text, "image", &image, nullptr);
    EXPECT_EQ(type, c.Type);
    EXPECT_STREQ(text, c.Text);
    ASSERT_TRUE(GTK_IS_IMAGE(image));
    const gchar* iconName = nullptr;
    gtk_image_get_icon_name(GTK_IMAGE(image), &iconName, nullptr);
    EXPECT_STREQ(iconName, c.Icon);
    EXPECT_TRUE(gtk_widget_get_visible(image));
    g_object_unref(image);
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(box)), "Quillpatch");
    EXPECT_TRUE(gtk_window_get_modal(GTK_WINDOW(box)));
    g_free(text);
    gtk_widget_destroy(box);
  }

  // A picture of an error box, to look at.
  GtkWidget* box = dialog.CreateMessageBox(true, "cannot write to \"Tassel.EXE\": No space left on device");
  std::string error;
  EXPECT_TRUE(Quillpatch::SaveWindowScreenshot(box, TASSEL_BINARY_DIR "/patchtool-error-box.png", error))
      << error;
  gtk_widget_destroy(box);

  // Expects three default icons of 16, 32 and 64 pixels in that order; the 32-pixel one must have
  // alpha. Only the list is freed.
  GList* icons = gtk_window_get_default_icon_list();
  std::vector<int> sizes;
  for (GList* i = icons; i; i = i->next) sizes.push_back(gdk_pixbuf_get_width(GDK_PIXBUF(i->data)));
  ASSERT_EQ(sizes, (std::vector<int>{16, 32, 64}));
  EXPECT_TRUE(gdk_pixbuf_get_has_alpha(GDK_PIXBUF(icons->next->data)));
  EXPECT_TRUE(gdk_pixbuf_save(GDK_PIXBUF(g_list_last(icons)->data), TASSEL_BINARY_DIR "/patchtool-icon.png",
                              "png", nullptr, nullptr));
  g_list_free(icons);
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Synthetic clicks reach widgets only through the core pointer; settings stay in memory.
  g_setenv("GDK_CORE_DEVICE_EVENTS", "1", TRUE);
  g_setenv("GSETTINGS_BACKEND", "memory", TRUE);
  // Fails with a hint rather than crashing when no display is present.
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "no display: run this test under xvfb-run\n");
    return 1;
  }
  return RUN_ALL_TESTS();
}
