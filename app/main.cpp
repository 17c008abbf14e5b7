#include <cstdio>
int main() { std::puts("vessa"); return 0; }
