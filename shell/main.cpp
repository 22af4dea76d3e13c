#include <cstdio>

int main()
{
    std::puts("Quorvalind: el motor de cartas está compilado; la ventana principal todavía no existe.");
    return 0;
}
