// The patch tool reads any file the user points it at: the signature search must stay
// within the file and report only real matches.

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>

#include "patchtool/Quillpatch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  std::span<const std::uint8_t> image(data, size);
  std::optional<size_t> found = Quillpatch::FindSignature(image);
  if (found) {
    if (*found + Quillpatch::Signature.size() + 1 > size) std::abort();
    if (!Quillpatch::MatchesAt(image, *found, Quillpatch::Signature, Quillpatch::SignatureMask)) std::abort();
    for (size_t p = 0; p < *found; ++p)
      if (Quillpatch::MatchesAt(image, p, Quillpatch::Signature, Quillpatch::SignatureMask)) std::abort();
  }
  return 0;
}
