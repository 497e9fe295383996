#pragma once
// The patch tool's dialog (GTK 3): pick the runtime executable with "...", which makes
// the backup copy and enables "Patch"; "Patch" patches it and ends the dialog.

#include <gtk/gtk.h>

#include <optional>
#include <string>

#include "patchtool/PatchFileSystem.h"

namespace Quillpatch {

class TQuillpatchDialog {
 public:
  explicit TQuillpatchDialog(TPatchFileSystem& fs = PosixFileSystem());
  virtual ~TQuillpatchDialog();
  TQuillpatchDialog(const TQuillpatchDialog&) = delete;
  TQuillpatchDialog& operator=(const TQuillpatchDialog&) = delete;

  // Shows the dialog and returns when it has ended.
  void Run();
  // Shows the dialog without waiting.
  void Show();
  bool Ended() const { return HasEnded; }

  // What a chosen file leads to: the path is shown, the backup is made and, if that worked,
  // "Patch" is enabled. Otherwise an error box says why and "Patch" stays disabled.
  void FileChosen(const std::string& path);
  const std::string& ChosenPath() const { return Path; }

  // The open-file dialog of "..." (not shown). The caller destroys it.
  GtkWidget* CreateFileChooser();
  // A message box owned by the dialog: "Error!" with an error icon, or "Done!" with an
  // information icon; `detail` says more when it is not empty. The caller destroys it.
  GtkWidget* CreateMessageBox(bool error, const std::string& detail);

  GtkWidget* Window() const { return Dialog; }
  GtkWidget* PathEdit() const { return PathEntry; }
  GtkWidget* FileLabel() const { return Label; }
  GtkWidget* BrowseButton() const { return Browse; }
  GtkWidget* PatchButton() const { return Patch; }
  GtkWidget* DescriptionLabel() const { return Description; }
  GtkWidget* ExitButton() const { return Exit; }

 protected:
  // Runs the open-file dialog; the chosen file, or nothing when the user cancels.
  virtual std::optional<std::string> RunFileChooser();
  // Shows a message box modally and destroys it.
  virtual void RunMessageBox(GtkWidget* box);

 private:
  static void OnBrowseClicked(GtkButton*, gpointer self);
  static void OnPatchClicked(GtkButton*, gpointer self);
  static void OnExitClicked(GtkButton*, gpointer self);
  static gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer self);
  void BrowseForFile();
  void PatchChosenFile();
  void ShowMessage(bool error, const std::string& detail);
  void End();

  TPatchFileSystem& Fs;
  std::string Path;
  bool HasEnded = false;
  bool Running = false;
  GtkWidget* Dialog = nullptr;
  GtkWidget* PathEntry = nullptr;
  GtkWidget* Label = nullptr;
  GtkWidget* Browse = nullptr;
  GtkWidget* Patch = nullptr;
  GtkWidget* Description = nullptr;
  GtkWidget* Exit = nullptr;
};

// Sets the tool's icon (in several sizes) as the default icon of every window it opens.
void InstallQuillpatchIcon();

// Waits until `window` is shown and drawn, then saves what the display shows of it as a PNG.
bool SaveWindowScreenshot(GtkWidget* window, const std::string& pngPath, std::string& error);

}  // namespace Quillpatch
