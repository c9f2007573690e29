// The desktop program: a thin host around the game library.
#include <cstdio>

int main() {
    std::puts("quovana: the game is being built");
    return 0;
}
