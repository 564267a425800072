#include <cstdio>
int main() { std::puts("coilgate"); return 0; }
