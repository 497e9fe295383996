#pragma once
// The forms of the blit row loop a benchmark measures: every form this processor has,
// or only the one --blit=<form> names (plain, sse, avx2, avx512; the flag is taken out
// of the arguments before the benchmark library sees them).

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "graphics/GlintRows.h"

inline std::vector<TGlintRowForm> BenchForms(int& argc, char** argv) {
  std::vector<TGlintRowForm> forms;
  for (TGlintRowForm form : GlintRowForms)
    if (GlintRowFormAvailable(form)) forms.push_back(form);
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--blit=", 7) != 0) {
      argv[kept++] = argv[i];
      continue;
    }
    TGlintRowForm form;
    if (!GlintParseRowForm(argv[i] + 7, form)) {
      std::fprintf(stderr, "%s: unknown form (plain, sse, avx2 or avx512)\n", argv[i]);
      std::exit(2);
    }
    if (!GlintRowFormAvailable(form)) {
      std::fprintf(stderr, "%s: this processor lacks that form\n", argv[i]);
      std::exit(2);
    }
    forms = {form};
  }
  argc = kept;
  argv[argc] = nullptr;
  return forms;
}

// Runs a benchmark body with one form in use, then puts the form before it back.
template <class F>
void WithForm(TGlintRowForm form, F body) {
  const TGlintRowForm before = GlintRowFormInUse();
  GlintUseRowForm(form);
  body();
  GlintUseRowForm(before);
}
