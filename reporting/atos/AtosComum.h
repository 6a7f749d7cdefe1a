#pragma once
// Values the legal-acts queries and builders share: the modality texts of dispensations and
// inexigibilities, the works-value threshold of the works situations and the first year of the
// contract publications sent on their own.
#include <QString>
#include <QStringList>

namespace atos {

// MODLIC.DESCMODLEI / CADLIC.LICIT of the direct purchases. The first three are the classic
// ones; the electronic inexigibility joins them where the four are named.
inline const QStringList kModalidadesCompraDireta{QStringLiteral("DISPENSA"), QStringLiteral("INEXIGIBILIDADE"),
                                                  QStringLiteral("DISPENSA ELETRÔNICA"),
                                                  QStringLiteral("INEXIGIBILIDADE ELETRÔNICA")};
inline QStringList ModalidadesCompraDireta(int quantas = 4)
{
    return kModalidadesCompraDireta.mid(0, quantas);
}

// A works situation is reported when its contract's value plus the amendments launched up to the
// situation's date reach this amount (greater than or equal).
inline constexpr int kValorMinimoObra = 330000;

// Contract publications are sent as new publications from this year of publication on.
inline constexpr int kAnoInicialPublicacaoContrato = 2025;

// The months as the works-situation list names them (1 = "Janeiro").
inline const QStringList kMeses{QStringLiteral("Janeiro"),  QStringLiteral("Fevereiro"), QStringLiteral("Março"),
                                QStringLiteral("Abril"),    QStringLiteral("Maio"),      QStringLiteral("Junho"),
                                QStringLiteral("Julho"),    QStringLiteral("Agosto"),    QStringLiteral("Setembro"),
                                QStringLiteral("Outubro"),  QStringLiteral("Novembro"),  QStringLiteral("Dezembro")};

} // namespace atos
