#include <cstdio>

int main() {
  std::puts("Tassel " TASSEL_VERSION);
  return 0;
}
