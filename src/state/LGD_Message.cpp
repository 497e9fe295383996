/*
 * Implements the pool's removal of its front line, and the window's filling from the pool, where
 * an empty line ends a page of text.
 */
#include "state/LGD_Message.h"

std::string TLcfMessagePool::Pop() {
  if (Lines.empty()) return {};
  std::string line = std::move(Lines.front());
  Lines.pop_front();
  return line;
}

bool IMessageWindow::TakeFromPool(TLcfMessagePool& pool) {
  while (pool.Count() > 0 && LineCount() < 4) {
    std::string line = pool.Pop();
    if (!line.empty()) {
      AddLine(line);
    } else if (LineCount() > 0) {
      break;
    }
  }
  return LineCount() > 0;
}
