#include <cstdio>

int main()
{
    std::puts("Quorvalind: el motor de cartas esta compilado; la ventana principal todavia no existe.");
    return 0;
}
