#pragma once
// What the schedule tests share: a central data module whose machine identifier is fixed, a
// recorder of the scheduled run's notices, and writing and reading keys of the installation file.
#include "data/Caminhos.h"
#include "data/Tdm.h"
#include "platform/rtl/IniFile.h"
#include "reporting/execucao/EnvioAgendado.h"

#include <QStringList>

#include <stdexcept>

namespace agenda_teste {

inline const QString kMaquina = QStringLiteral("MAQUINA-SERVIDOR-1");

class TdmMaquina : public Tdm {
public:
    QString maquina = kMaquina;
    QString GetMachineGuid() override { return maquina; }
};

// Every notice as one line: "carregando|<title>", "oculta|<title>", "balao|<title>|<text>", "icone".
class AvisosTeste : public IAvisosAgendamento {
public:
    QStringList linhas;
    void MostraCarregando(bool visivel, const QString& titulo) override
    {
        linhas.append((visivel ? QStringLiteral("carregando|") : QStringLiteral("oculta|")) + titulo);
    }
    void Balao(const QString& titulo, const QString& texto) override
    {
        linhas.append(QStringLiteral("balao|") + titulo + u'|' + texto);
    }
    void MostraIconeBandeja() override { linhas.append(QStringLiteral("icone")); }
    QStringList Baloes() const { return linhas.filter(QStringLiteral("balao|")); }
};

// A scheduler whose ticks are watched without a database: a run it starts stops at once (its
// database cannot be had) and is only counted in `iniciou`.
struct TickSemBase {
    AvisosTeste avisos;
    TEnvioAgendado envio{&avisos};
    bool iniciou = false;
    explicit TickSemBase(const QDateTime& agora)
    {
        envio.Base = [this]() -> ConnectionParams {
            iniciou = true;
            throw std::runtime_error("sem base nesta prova");
        };
        Em(agora);
    }
    void Em(const QDateTime& agora)
    {
        envio.Agora = [agora] { return agora; };
    }
};

inline void GravaChave(const QString& secao, const QString& chave, const QString& valor)
{
    IniFile(ArquivoIniInstalacao()).WriteString(secao, chave, valor);
}

inline QString LeChave(const QString& secao, const QString& chave)
{
    return IniFile(ArquivoIniInstalacao()).ReadString(secao, chave, QStringLiteral("<ausente>"));
}

// This computer as the installation server bound to the schedule, with the given lists.
inline void Agenda(const QString& semana, const QString& hora)
{
    GravaChave(QStringLiteral("ZOMP"), QStringLiteral("Tipo"), QStringLiteral("SERVIDOR"));
    GravaChave(kSecaoAgenda, kChaveComputador, kMaquina);
    GravaChave(kSecaoAgenda, kChaveSemana, semana);
    GravaChave(kSecaoAgenda, kChaveHora, hora);
}

// Monday 2 March 2026 (a Monday) plus `dias`, at hh:mm.
inline QDateTime Momento(int dias, int hh, int mm)
{
    return QDateTime(QDate(2026, 3, 2).addDays(dias), QTime(hh, mm, 17));
}

} // namespace agenda_teste
