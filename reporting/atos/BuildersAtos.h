#pragma once
// The builders of the legal-acts runs, by class name. The controller's member table
// (MembrosAtos.cpp) names the builder of each run ("TEtalvorJsonContrato"); a run finds it here,
// creates it once with the base constructor, and hands it the settings its member asks for (the
// planning options, the accreditation and apostille flags, the supplier code) through the
// builder's public fields of the same names.
//
// Registering a builder is one line in the registration function of its family, with the
// builder's include above it:
//
//     // reporting/atos/BuildersLicitacao.cpp (bids) or BuildersContratos.cpp (contracts):
//     #include "reporting/atos/EtalvorJsonContrato.h"
//     void RegistraBuildersContratos()
//     {
//         VM_REGISTRA_BUILDER_ATOS(TEtalvorJsonContrato);
//     }
//
// A builder only needs the public fields its members set (bool FAteModalidade, bool FDesdobro,
// bool FCredenciamento, bool FApostilamento, QString FCodif): a member that sets a field its
// builder lacks fails its run with a std::logic_error naming both. A run whose builder is not
// registered fails the same way ("Builder <name> não registrado").
#include "reporting/core/EtalvorJsonPadrao.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class TCadCli;
class TFluxoZOMP;

// The settings a run gives its builder besides the base fields; unset ones are left alone.
struct TAjustesBuilderAtos {
    std::optional<bool> FAteModalidade;
    std::optional<bool> FDesdobro;
    std::optional<bool> FCredenciamento;
    std::optional<bool> FApostilamento;
    std::optional<QString> FCodif;
};

struct TFabricaBuilderAtos {
    std::function<std::unique_ptr<TEtalvorJsonPadrao>(Connection*, TCadCli*, TFluxoZOMP*)> cria;
    std::function<void(TEtalvorJsonPadrao&, const TAjustesBuilderAtos&)> ajusta;
};

namespace atos::detalhe {
[[noreturn]] void SemCampo(const QString& builder, const char* campo);

template <class B, class V>
void Ajusta(B& b, const std::optional<V>& valor, const QString& nome, const char* campo, auto&& define)
{
    if (!valor)
        return;
    if constexpr (requires { define(b, *valor); })
        define(b, *valor);
    else
        SemCampo(nome, campo);
}
} // namespace atos::detalhe

// The factory of builder class B, registered under aNome.
template <class B>
TFabricaBuilderAtos FabricaBuilderAtos(const QString& aNome)
{
    using atos::detalhe::Ajusta;
    TFabricaBuilderAtos f;
    f.cria = [](Connection* c, TCadCli* cli, TFluxoZOMP* fluxo) -> std::unique_ptr<TEtalvorJsonPadrao> {
        return std::make_unique<B>(c, cli, fluxo);
    };
    f.ajusta = [aNome](TEtalvorJsonPadrao& base, const TAjustesBuilderAtos& a) {
        B& b = static_cast<B&>(base);
        Ajusta(b, a.FAteModalidade, aNome, "FAteModalidade", [](auto& x, bool v) -> decltype(x.FAteModalidade = v, void()) { x.FAteModalidade = v; });
        Ajusta(b, a.FDesdobro, aNome, "FDesdobro", [](auto& x, bool v) -> decltype(x.FDesdobro = v, void()) { x.FDesdobro = v; });
        Ajusta(b, a.FCredenciamento, aNome, "FCredenciamento",
               [](auto& x, bool v) -> decltype(x.FCredenciamento = v, void()) { x.FCredenciamento = v; });
        Ajusta(b, a.FApostilamento, aNome, "FApostilamento",
               [](auto& x, bool v) -> decltype(x.FApostilamento = v, void()) { x.FApostilamento = v; });
        Ajusta(b, a.FCodif, aNome, "FCodif",
               [](auto& x, const QString& v) -> decltype(x.FCodif = v, void()) { x.FCodif = v; });
    };
    return f;
}

// Adds (or replaces) the builder of a name.
void RegistraBuilderAtos(const QString& aNome, TFabricaBuilderAtos aFabrica);
// The builder registered under a name; nothing when there is none.
std::optional<TFabricaBuilderAtos> BuilderAtos(const QString& aNome);
// Registers the builders of both families (once; later calls do nothing). The controller calls it
// when it is made.
void RegistraBuildersAtos();

// The registration functions of the two families (BuildersLicitacao.cpp, BuildersContratos.cpp).
void RegistraBuildersLicitacao();
void RegistraBuildersContratos();

#define VM_REGISTRA_BUILDER_ATOS(Classe) \
    RegistraBuilderAtos(QStringLiteral(#Classe), FabricaBuilderAtos<Classe>(QStringLiteral(#Classe)))
