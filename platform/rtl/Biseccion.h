#pragma once
// Bisection of a bracket: the one halving loop of the searches for a moment.

namespace Biseccion {

// Halves the bracket between a and b (either may be the larger) until
// terminado(a, b); at each halving, conservaA(m) true puts the midpoint in
// a's place, false in b's. a and b are left as the last bracket.
template <class T, class Terminado, class ConservaA>
void Bisecar(T& a, T& b, Terminado terminado, ConservaA conservaA) {
    while (!terminado(a, b)) {
        const T m = (a + b) / 2;
        if (conservaA(m))
            a = m;
        else
            b = m;
    }
}

// Ends when the bracket (in days, a before b) is no wider than tol seconds.
template <class T>
auto HastaSegundos(T tol) {
    return [tol](T a, T b) { return !((b - a) * 86400 > tol); };
}

// Ends after n halvings.
inline auto Veces(int n) {
    return [n](auto, auto) mutable { return n-- <= 0; };
}

// The sign change of f between a and b, fa = f(a): the bracket keeps one
// end on each side of zero and the midpoint of the last one is returned.
// The value at b is never needed.
template <class T, class V, class F, class Terminado>
T RaizPorSigno(T a, T b, V fa, F f, Terminado terminado) {
    Bisecar(a, b, terminado, [&](T m) {
        const V fm = f(m);
        if (fa * fm > 0) {
            fa = fm;
            return true;
        }
        return false;
    });
    return (a + b) / 2;
}

}  // namespace Biseccion
