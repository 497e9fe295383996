// Map tree loader on arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "base/Errors.h"
#include "database/LD_MapTree.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TLcfMapTree tree;
  try {
    TLcfReadStream stream(data, size);
    // The signature check runs first, so LoadTree only sees inputs that start with the map tree
    // signature. Anything else raises the error and ends here.
    CheckSignature(stream, kMapTreeSignature, "not a map tree");
    tree.LoadTree(stream);
    auto music = [](const TLcfMapTreeItem& item) { return static_cast<int>(item.MusicType); };
    // FindSetting is asked for each loaded item's ID, with MusicType as the setting it reads.
    for (size_t i = 0; i < tree.Count(); ++i) tree.FindSetting(tree.ItemAt(i)->ID, music);
    TLcfWriteStream out;
    tree.SaveTree(out);
  } catch (const EGameError&) {
  }
  return 0;
}
