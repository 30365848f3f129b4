#include <cstdio>
#include <cstring>
int main(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i)
    if (!std::strcmp(argv[i], "--output")) { FILE* f = std::fopen(argv[i + 1], "w"); if (f) { std::fputs("[Video]\nDriver=software.so\n", f); std::fclose(f); } }
  return 0;
}
