#include "AvisosSesion.h"

TSuscripcionSesion::TSuscripcionSesion(TSuscripcionSesion&& otra) noexcept
    : lista_(std::move(otra.lista_)), id_(otra.id_) {
    otra.lista_.reset();
}

TSuscripcionSesion& TSuscripcionSesion::operator=(TSuscripcionSesion&& otra) noexcept {
    if (this != &otra) {
        Terminar();
        lista_ = std::move(otra.lista_);
        id_ = otra.id_;
        otra.lista_.reset();
    }
    return *this;
}

void TSuscripcionSesion::Terminar() {
    if (auto lista = lista_.lock())
        std::erase_if(*lista, [this](const auto& s) { return s.first == id_; });
    lista_.reset();
}

TSuscripcionSesion TAvisosSesion::Suscribir(TAvisoSesion aviso) const {
    TSuscripcionSesion s;
    s.id_ = ++siguiente_;
    s.lista_ = lista_;
    lista_->emplace_back(s.id_, std::move(aviso));
    return s;
}

void TAvisosSesion::Avisar(TCambioSesion cambio) const {
    // A subscriber may end its own or another's subscription meanwhile: each
    // is looked up again before it is told.
    std::vector<int> ids;
    for (const auto& s : *lista_) ids.push_back(s.first);
    for (int id : ids) {
        TAvisoSesion aviso;
        for (const auto& s : *lista_)
            if (s.first == id) aviso = s.second;
        if (aviso) aviso(cambio);
    }
}
